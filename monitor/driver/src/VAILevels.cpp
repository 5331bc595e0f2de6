// The levels and switches: per destination, dim and fixed levels, trims,
// individual cuts and the phase.
#include "VAIArguments.h"
#include "VAIExports.h"
#include "VAIProcess.h"

namespace {

constexpr int32_t kLastDestination = kVAIDestinations - 1;
constexpr int32_t kLastSpeaker = kVAISpeakerChannels - 1;

// Sets one destination's byte flag and tells of it.
int32_t SetDestinationFlag(int32_t destination, int32_t on, uint8_t VAIDestinationRecord::*flag, VAIChangeType change)
{
    // Checked before the lock, because the number indexes the shared array of destinations.
    if (!VAIInRange(destination, 0, kLastDestination))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    // Any value that VAIFlag takes as on is stored as 1, so readers get just 0 or 1.
    locked.State().destinations[destination].*flag = VAIFlag(on) ? 1 : 0;
    locked.Notify(change, destination);
    locked.SignalData();
    return kVAIOk;
}

// The member pointer picks which flag is read, so dim and cut share the range check and the locked
// read.
int32_t GetDestinationFlag(int32_t destination, uint8_t* on, uint8_t VAIDestinationRecord::*flag)
{
    if (!VAIInRange(destination, 0, kLastDestination))
        return kVAIBadArgument;
    return VAIReadLocked(on, [&](const VAISharedState& s) { return s.destinations[destination].*flag; });
}

}  // namespace

int32_t VAISetLevel(int32_t destination, float level)
{
    if (!VAIInRange(destination, 0, kLastDestination))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    // While the fixed level is on, destination 0 has to stay at it, so its level is refused and
    // nothing is stored or told. The other destinations can still be set.
    if (destination == 0 && state.fixedOn != 0)
        return kVAILevelFixed;
    state.destinations[destination].level = level;
    locked.Notify(kVAIChangeLevel, destination);
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetLevel(int32_t destination, float* level)
{
    if (!VAIInRange(destination, 0, kLastDestination))
        return kVAIBadArgument;
    return VAIReadLocked(level, [destination](const VAISharedState& s) { return s.destinations[destination].level; });
}

// Only the flag changes; the level stays as stored. The mix engine multiplies the two when it
// works out its targets: a level of 0.8 with a dim level of 0.25 plays at 0.2.
int32_t VAISetDim(int32_t destination, int32_t on)
{
    return SetDestinationFlag(destination, on, &VAIDestinationRecord::dim, kVAIChangeDim);
}

int32_t VAIGetDim(int32_t destination, uint8_t* on)
{
    return GetDestinationFlag(destination, on, &VAIDestinationRecord::dim);
}

// Cut wins over dim in the mix engine, and the stored level survives it, so taking the cut off
// brings back the old loudness.
int32_t VAISetCut(int32_t destination, int32_t on)
{
    return SetDestinationFlag(destination, on, &VAIDestinationRecord::cut, kVAIChangeCut);
}

int32_t VAIGetCut(int32_t destination, uint8_t* on)
{
    return GetDestinationFlag(destination, on, &VAIDestinationRecord::cut);
}

// One dim level serves all destinations, so the change carries 0 as its argument. It is stored
// even when none is dimmed and counts once one is.
int32_t VAISetDimLevel(float level)
{
    VAILocked locked;
    if (!locked)
        return locked.Code();
    locked.State().dimLevel = level;
    locked.Notify(kVAIChangeDimLevel, 0);
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetDimLevel(float* level)
{
    return VAIReadLocked(level, [](const VAISharedState& s) { return s.dimLevel; });
}

int32_t VAISetFixedLevel(float level)
{
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    state.fixedLevel = level;
    // With the fixed level on, destination 0 follows it at once. With it off, the new value just
    // waits for VAISetFixed.
    if (state.fixedOn != 0) {
        state.destinations[0].level = level;
        const int own = VAIProcess::Instance().OwnSlot();
        // Only the other slot hears of the changed level here; with own slot 0 that is slot 1. The
        // own slot hears of the fixed level alone, through the Notify below.
        locked.NotifySlot(own == 0 ? 1 : 0, kVAIChangeLevel, 0);
    }
    locked.Notify(kVAIChangeFixedLevel, 0);
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetFixedLevel(float* level)
{
    return VAIReadLocked(level, [](const VAISharedState& s) { return s.fixedLevel; });
}

// Turning it on overwrites destination 0's level with the fixed one. The old level is not kept, so
// turning it off leaves destination 0 at the fixed level until someone sets another.
int32_t VAISetFixed(int32_t on)
{
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    state.fixedOn = VAIFlag(on) ? 1 : 0;
    if (state.fixedOn != 0) {
        state.destinations[0].level = state.fixedLevel;
        locked.Notify(kVAIChangeLevel, 0);
        locked.SignalData();
    }
    return kVAIOk;
}

int32_t VAIGetFixed(uint8_t* on)
{
    return VAIReadLocked(on, [](const VAISharedState& s) { return s.fixedOn; });
}

// Sets a factor of the speaker's gain in the mix. Unlike a level, a trim is not told to the client
// slots.
int32_t VAISetTrim(int32_t channel, float trim)
{
    if (!VAIInRange(channel, 0, kLastSpeaker))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    locked.State().speakers[channel].trim = trim;
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetTrim(int32_t channel, float* trim)
{
    if (!VAIInRange(channel, 0, kLastSpeaker))
        return kVAIBadArgument;
    return VAIReadLocked(trim, [channel](const VAISharedState& s) { return s.speakers[channel].trim; });
}

int32_t VAISetICut(int32_t channel, int32_t on)
{
    if (!VAIInRange(channel, 0, kLastSpeaker))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    // Kept as a factor and not as a flag, so the mix engine can multiply it in without a branch: 0
    // silences the speaker, 1 leaves it as it is.
    locked.State().speakers[channel].individualCutGain = VAIFlag(on) ? 0.0F : 1.0F;
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetICut(int32_t channel, uint8_t* on)
{
    if (!VAIInRange(channel, 0, kLastSpeaker))
        return kVAIBadArgument;
    return VAIReadLocked(on, [channel](const VAISharedState& s) {
        // Anything but exactly 1 reads as cut.
        return static_cast<uint8_t>(s.speakers[channel].individualCutGain != 1.0F ? 1 : 0);
    });
}

int32_t VAISetReversePh(int32_t on)
{
    VAILocked locked;
    if (!locked)
        return locked.Code();
    // A factor again: -1 turns the sign of the output channels the mix engine applies it to, and 1
    // leaves them alone.
    locked.State().phaseFactor = VAIFlag(on) ? -1.0F : 1.0F;
    locked.SignalData();
    return kVAIOk;
}

// Turns the factor back into a flag: exactly 1 reads as off, any other value as on.
int32_t VAIGetReversePh(uint8_t* on)
{
    return VAIReadLocked(on,
                         [](const VAISharedState& s) { return static_cast<uint8_t>(s.phaseFactor != 1.0F ? 1 : 0); });
}
