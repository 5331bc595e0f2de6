// CFilteredOutput: what all smoothing states of the process share: the
// filter parameters, the weight kernel, the list of registered states, and
// the one filter lock that guards them and every field of every state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"

class CFilteredControlStateBase;

namespace CFilteredOutput {

struct tParameters {
    bool enabled = true;           // false: the output thread ticks no state
    uint32_t type = 0;             // 0 moving average, 1 Gaussian-weighted sum, else the last output again
    int32_t size = 8;              // values of every ring and weights of the kernel; below 1 is taken as 8
    uint32_t periodMs = 8;         // between two passes of the output thread
    bool timingSuspended = false;  // true: the output thread does not wait between passes
};

// The largest ring and kernel: a larger size is taken as this.
constexpr int32_t kMaxSize = 4096;

// The filter lock (recursive, process-wide): taken after the global
// application lock and the control interceptor and deferred-output locks.
KyLock& Lock();

tParameters Parameters();
const tParameters& ParametersLocked() KY_REQUIRES(Lock());
// Stores the parameters (a size above kMaxSize as kMaxSize). A new size
// reaches the rings and the kernel when the kernel is built next.
void SetParameters(const tParameters& parameters);
// The output thread's start: timing no longer suspended.
void ResumeTiming();

// Builds the kernel from the size parameter (a size below 1 is stored as
// 8 first) and resizes every registered state's ring to it, in order.
void BuildKernel();
std::vector<float> Kernel();
// The kernel's weights while the lock is held (empty before it is built).
const std::vector<float>& KernelLocked() KY_REQUIRES(Lock());
// The ring size of a state made now: the kernel's size once it is built,
// else the size parameter (8 when below 1).
int32_t RingSize() KY_REQUIRES(Lock());

// Ticks every registered state in order of registration, when filtering is
// enabled; all under the lock.
void TickAll();
size_t RegisteredCount();

// For CFilteredControlStateBase: a state stands at most once in the list.
void Register(CFilteredControlStateBase* state) KY_REQUIRES(Lock());
void Unregister(CFilteredControlStateBase* state);

}  // namespace CFilteredOutput
