// The hardware's facts, the engine's load, and what the driver writes of
// them; the open, close and callback functions.
#include <cstring>

#include "VAIArguments.h"
#include "VAIExports.h"
#include "VAIProcess.h"

namespace {

// Wider than what can be registered: type 10 passes this range check, but SetRegistered still
// refuses it because it has no record.
constexpr int32_t kLastChangeType = 16;

// Cuts the text to fit and ends it with a zero. A text of 259 bytes is kept whole; one of 260 or
// more keeps its first 259.
void CopyText(char (&field)[260], const std::string& text)
{
    const size_t length = text.size() < sizeof field ? text.size() : sizeof field - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Keeps a stored count between 0 and kVAIHardwarePorts: -3 becomes 0, and one port too many
// becomes kVAIHardwarePorts.
int32_t ClampCount(int32_t count)
{
    return count < 0 ? 0 : count > kVAIHardwarePorts ? kVAIHardwarePorts : count;
}

// A change type a slot can register for: 0 to 9 and 11.
bool Registrable(int32_t type)
{
    return VAINotificationRecordOf(type) >= 0;
}

// Sets this process's own column of the type's record and leaves the other slot's registration
// alone. The lock comes first, so a failure to lock is reported before a type without a record is.
int32_t SetRegistered(int32_t type, uint8_t registered)
{
    VAILocked locked;
    if (!locked)
        return locked.Code();
    if (!Registrable(type))
        return kVAIBadArgument;
    locked.State().notifications[VAINotificationRecordOf(type)][VAIProcess::Instance().OwnSlot()].registered =
        registered;
    return kVAIOk;
}

}  // namespace

int32_t VAIOpen(int32_t withCallbacks)
{
    return VAIProcess::Instance().Open(VAIFlag(withCallbacks));
}

int32_t VAIClose()
{
    return VAIProcess::Instance().Close();
}

// One callback serves all types of the process and is not replaced once stored. A different one is
// refused before the type is looked at, so it gets kVAIOtherCallback even with a bad type.
int32_t VAIRegisterCallback(int32_t type, VAICallback callback)
{
    VAIProcess& process = VAIProcess::Instance();
    const VAICallback stored = process.StoredCallback();
    if (callback != nullptr && stored != nullptr && stored != callback)
        return kVAIOtherCallback;
    if (type < 0 || type > kLastChangeType || callback == nullptr)
        return kVAIBadArgument;
    // Kept even when the type turns out not to be one a slot can hear.
    if (!process.StoreCallback(callback))
        return kVAIOtherCallback;
    return SetRegistered(type, 1);
}

// Clears only the type's flag. The stored callback stays, so a different one is still refused
// afterwards.
int32_t VAIUnRegisterCallback(int32_t type)
{
    if (type < 0 || type > kLastChangeType)
        return kVAIBadArgument;
    return SetRegistered(type, 0);
}

int32_t VAIGetGeneralInfo(VAIGeneralInfo* info)
{
    if (info == nullptr)
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    const VAISharedState& state = locked.State();
    // strnlen stops at the field's end, so a field without a closing zero is not read past its
    // size.
    info->textA.assign(state.generalTextA, strnlen(state.generalTextA, sizeof state.generalTextA));
    info->textB.assign(state.generalTextB, strnlen(state.generalTextB, sizeof state.generalTextB));
    info->sampleRate = state.sampleRate;
    info->hardwareOutputCount = state.hardwareOutputCount;
    info->inputCount = state.inputCount;
    info->wordA = state.generalWordA;
    info->wordB = state.generalWordB;
    return kVAIOk;
}

int32_t VAIGetCpuUsage(double* percent)
{
    return VAIReadLocked(percent, [](const VAISharedState& s) { return s.engineLoad; });
}

int32_t VAIGetMeter()
{
    return kVAINoMeters;
}

int32_t VAIGetSettings()
{
    return kVAIOk;
}

// Stores all the facts under one lock, so a reader never gets the texts of one call with the
// counts of another. No client is notified; it sees the new values when it next asks.
void VAIDriver::StoreGeneralInfo(const std::string& textA, const std::string& textB, int32_t wordA, int32_t wordB,
                                 double sampleRate, int32_t inputCount, int32_t hardwareOutputCount)
{
    VAILocked locked;
    if (!locked)
        return;
    VAISharedState& state = locked.State();
    CopyText(state.generalTextA, textA);
    CopyText(state.generalTextB, textB);
    state.generalWordA = wordA;
    state.generalWordB = wordB;
    state.sampleRate = sampleRate;
    state.inputCount = ClampCount(inputCount);
    state.hardwareOutputCount = ClampCount(hardwareOutputCount);
}

void VAIDriver::SetHwPortInUse(int32_t port, bool input, uint8_t value)
{
    // The port indexes the shared table, so one outside it is ignored.
    if (!VAIInRange(port, 0, kVAIHardwarePorts - 1))
        return;
    VAILocked locked;
    if (!locked)
        return;
    (input ? locked.State().hardwareInputInUse : locked.State().hardwareOutputInUse)[port] = value;
}

// Never waits for the mutex: when it is busy this value is dropped, and the load stored before
// stays until a later call gets through.
void VAIDriver::StoreEngineLoad(double percent)
{
    VAIProcess& process = VAIProcess::Instance();
    VAISharedBlock* block = nullptr;
    if (!process.TryLock(block))
        return;
    block->State().engineLoad = percent;
    process.Unlock(*block);
}
