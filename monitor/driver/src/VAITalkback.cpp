// Talkback: its record, its gains per destination and its switch.
#include <cstring>

#include "VAIArguments.h"
#include "VAIExports.h"
#include "VAIProcess.h"

// Stores the record and derives from it the gain and the dim and cut flags of each destination,
// all under one lock.
int32_t VAICreateTalkback(const VAITalkbackRecord* record)
{
    if (record == nullptr)
        return kVAIBadArgument;
    VAITalkbackRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    // The caller's name may fill the whole field, so the copy is ended by force.
    copy.name[sizeof copy.name - 1] = '\0';
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    state.talkback = copy;
    for (int destination = 0; destination < kVAIDestinations; ++destination) {
        // With level 0.5 and sends 1, 0, 1 the gains become 0.5, 0 and 0.5.
        state.talkbackGain[destination] = copy.sends[destination] != 0 ? copy.level : 0.0F;
        VAIDestinationRecord& record = state.destinations[destination];
        // Mode 1 dims and mode 2 cuts; any other value clears both flags.
        record.dimWhileTalkback = copy.modes[destination] == 1 ? 1 : 0;
        record.cutWhileTalkback = copy.modes[destination] == 2 ? 1 : 0;
    }
    locked.Notify(kVAIChangeTalkback, 0, false);
    // While talkback is off the new gains need no data signal; VAISetTalkback gives one when it is
    // switched on.
    if (state.talkbackOn != 0)
        locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetTalkbackInfo(VAITalkbackRecord* record)
{
    return VAIReadLocked(record, [](const VAISharedState& s) { return s.talkback; });
}

int32_t VAISetTalkback(int32_t on)
{
    VAILocked locked;
    if (!locked)
        return locked.Code();
    locked.State().talkbackOn = VAIFlag(on) ? 1 : 0;
    locked.Notify(kVAIChangeTalkbackOn, 0, false);
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetTalkback(uint8_t* on)
{
    return VAIReadLocked(on, [](const VAISharedState& s) { return s.talkbackOn; });
}
