// The patching of application channels, hardware ports and mixer buses.
#include "VAIArguments.h"
#include "VAIExports.h"
#include "VAIProcess.h"

namespace {

constexpr int32_t kLastPort = kVAIHardwarePorts - 1;
constexpr int32_t kLastBus = kVAITalkbackBus;

// Stores the two routing entries of one port, or reads them.
int32_t RoutePort(int32_t port, int32_t bus, int32_t other, int32_t (VAISharedState::*buses)[kVAIHardwarePorts],
                  int32_t (VAISharedState::*others)[kVAIHardwarePorts])
{
    // Only port is used as an index, so it has to be 0 or more; bus and other are merely stored,
    // and -1 passes for both. All three are checked before the mutex is taken, so a refused call
    // changes neither entry.
    if (!VAIInRange(port, 0, kLastPort) || !VAIInRange(bus, -1, kLastBus) || !VAIInRange(other, -1, kLastPort))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    (locked.State().*buses)[port] = bus;
    (locked.State().*others)[port] = other;
    // Set while the mutex is still held, after both entries are stored, so whoever sees the flag
    // and then takes the mutex finds the new pair.
    locked.SignalRouting();
    return kVAIOk;
}

// Both entries are read under one hold of the mutex, so they belong to the same RoutePort call. On
// a failure neither out value is written.
int32_t ReadPort(int32_t port, int32_t* bus, int32_t* other, int32_t (VAISharedState::*buses)[kVAIHardwarePorts],
                 int32_t (VAISharedState::*others)[kVAIHardwarePorts])
{
    if (!VAIInRange(port, 0, kLastPort) || bus == nullptr || other == nullptr)
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    *bus = (locked.State().*buses)[port];
    *other = (locked.State().*others)[port];
    return kVAIOk;
}

}  // namespace

int32_t VAIRouteKyOut(int32_t channel, int32_t bus, int32_t hardwareOutput)
{
    return RoutePort(channel, bus, hardwareOutput, &VAISharedState::kyOutBus, &VAISharedState::kyOutHardware);
}

int32_t VAIGetKyOutRouting(int32_t channel, int32_t* bus, int32_t* hardwareOutput)
{
    return ReadPort(channel, bus, hardwareOutput, &VAISharedState::kyOutBus, &VAISharedState::kyOutHardware);
}

int32_t VAIRouteKyIn(int32_t hardwareInput, int32_t bus, int32_t channel)
{
    // The table is indexed by the hardware input, so an input has one bus and one channel at a
    // time, while several inputs may name the same channel.
    return RoutePort(hardwareInput, bus, channel, &VAISharedState::hardwareInBus, &VAISharedState::hardwareInKyIn);
}

int32_t VAIGetKyInRouting(int32_t hardwareInput, int32_t* bus, int32_t* channel)
{
    return ReadPort(hardwareInput, bus, channel, &VAISharedState::hardwareInBus, &VAISharedState::hardwareInKyIn);
}

int32_t VAIRouteMixerOut(int32_t bus, int32_t hardwareOutput)
{
    // Here the bus is the index, so -1 is refused for it but accepted for the output.
    if (!VAIInRange(bus, 0, kVAISpeakerChannels - 1) || !VAIInRange(hardwareOutput, -1, kLastPort))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    locked.State().mixerOutHardware[bus] = hardwareOutput;
    locked.SignalRouting();
    return kVAIOk;
}

int32_t VAIGetMixerOutRouting(int32_t bus, int32_t* hardwareOutput)
{
    if (!VAIInRange(bus, 0, kVAISpeakerChannels - 1))
        return kVAIBadArgument;
    // The null check of hardwareOutput is left to VAIReadLocked, which makes it before locking;
    // bus has to be checked here because the lambda indexes with it.
    return VAIReadLocked(hardwareOutput, [bus](const VAISharedState& s) { return s.mixerOutHardware[bus]; });
}

int32_t VAIGetHwChStatus(int32_t port, int32_t input, uint8_t* inUse)
{
    if (!VAIInRange(port, 0, kLastPort))
        return kVAIBadArgument;
    return VAIReadLocked(inUse, [port, input](const VAISharedState& s) {
        // Any value of input is accepted and only picks the table; port is the one index.
        return VAIFlag(input) ? s.hardwareInputInUse[port] : s.hardwareOutputInUse[port];
    });
}
