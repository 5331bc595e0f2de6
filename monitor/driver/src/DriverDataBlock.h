// DriverDataBlock: the 256-byte named block in which the master publishes
// the hardware's facts (under the info mutex) and every buffer switch
// (without it), at fixed offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "monitor/asiohost/IASIO.h"

struct DriverDataBlock {
    ASIOTime time;  // of the latest switch
    int32_t bufferIndex;
    int32_t directProcess;
    int32_t inputCount;
    int32_t outputCount;
    int32_t minimumSize;
    int32_t maximumSize;
    int32_t preferredSize;
    int32_t granularity;
    int32_t reserved1;
    double sampleRate;
    int32_t inputLatency;
    int32_t outputLatency;
    int32_t reserved2;
    int32_t clockIndex;
    int32_t clockChannel;
    int32_t clockGroup;
    int32_t clockIsCurrent;
    char clockName[32];
    int32_t reserved3;
};
static_assert(sizeof(DriverDataBlock) == 256);
static_assert(offsetof(DriverDataBlock, bufferIndex) == 148);
static_assert(offsetof(DriverDataBlock, directProcess) == 152);
static_assert(offsetof(DriverDataBlock, inputCount) == 156);
static_assert(offsetof(DriverDataBlock, granularity) == 176);
static_assert(offsetof(DriverDataBlock, sampleRate) == 184);
static_assert(offsetof(DriverDataBlock, inputLatency) == 192);
static_assert(offsetof(DriverDataBlock, clockIndex) == 204);
static_assert(offsetof(DriverDataBlock, clockName) == 220);

// The fixed fields are the bytes from inputCount to the end of the name.
constexpr std::size_t kDriverFactsOffset = offsetof(DriverDataBlock, inputCount);
constexpr std::size_t kDriverFactsSize = offsetof(DriverDataBlock, reserved3) - kDriverFactsOffset;

// The named objects of the hand-over.
constexpr const char* kDriverDataBlockName = "D02814E7-9A71-4543-8DAD-FF9EEF0504FA";
constexpr const char* kDriverAudioBlockName = "B37E6A8A-AB5D-4fa0-A63F-4B9342C8F482";

// The per-switch fields, written by the master and read by the clients
// after the pulse, word by word as relaxed atomics.
void DriverPublishSwitch(DriverDataBlock& block, const ASIOTime& time, int32_t index, int32_t directProcess);
void DriverReadSwitch(const DriverDataBlock& block, int32_t& index, int32_t& directProcess);
