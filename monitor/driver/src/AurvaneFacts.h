// AurvaneFacts: what one driver object knows of the hardware behind it (its
// own in the master, copied from the data block in a client), and the
// role that does its audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/asiohost/IASIO.h"

constexpr int32_t kAurvaneChannels = 56;

struct AurvaneFacts {
    int32_t minimumSize = 0;
    int32_t maximumSize = 0;
    int32_t preferredSize = 0;
    int32_t granularity = 0;
    int32_t inputCount = 0;
    int32_t outputCount = 0;
    int32_t inputLatency = 0;
    int32_t outputLatency = 0;
    double sampleRate = 44100.0;
    ASIOClockSource clock{};
    // The channels createBuffers activated, in order.
    std::vector<int32_t> activeOutputs;
    std::vector<int32_t> activeInputs;
};

class AurvaneRole {
public:
    virtual ~AurvaneRole() = default;
    // False with the reason in error.
    virtual bool Init(std::string& error) = 0;
    virtual ASIOError CreateBuffers(ASIOBufferInfo* infos, int32_t count, ASIOCallbacks* callbacks) = 0;
    virtual ASIOError DisposeBuffers() = 0;
    virtual ASIOError Start() = 0;
    virtual ASIOError Stop() = 0;
    virtual ASIOError GetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) = 0;
};

// The roles, by the host process's program name.
bool AurvaneIsMasterHost(const std::string& programName);
// The base name of this process's program (/proc/self/exe), "unknown"
// when it cannot be read.
std::string AurvaneProgramName();
