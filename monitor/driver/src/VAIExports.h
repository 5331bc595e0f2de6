// The monitor-control functions that libAurvane.so exports by name, and the
// driver's own operations on the same shared state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/driver/VAIRecords.h"

#define VAI_BOUND(name, parameters) __attribute__((visibility("default"))) int32_t name parameters;
#define VAI_OPENING VAI_BOUND
#define VAI_UNBOUND VAI_BOUND
extern "C" {
#include "monitor/driver/VAIFunctions.def"
}
#undef VAI_BOUND
#undef VAI_OPENING
#undef VAI_UNBOUND

// What the driver itself writes into the state (not exported). Each does
// nothing when the interface is not open in this process.
namespace VAIDriver {

// The hardware's facts, under an unbounded wait for the state mutex.
void StoreGeneralInfo(const std::string& textA, const std::string& textB, int32_t wordA, int32_t wordB,
                      double sampleRate, int32_t inputCount, int32_t hardwareOutputCount);
// Whether hardware port 0..55 (an input or an output) is in use.
void SetHwPortInUse(int32_t port, bool input, uint8_t value);
// The mix engine's load, stored only when the mutex is free at once.
void StoreEngineLoad(double percent);

}  // namespace VAIDriver
