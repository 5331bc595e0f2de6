/*
 * Holds what all filtered controls share: the parameters, the kernel of weights and the list of
 * registered states. BuildKernel() turns the size parameter into weights and resizes each state's
 * ring to match, and TickAll() runs one pass over the states. Functions that take no lock
 * themselves, such as Register(), RingSize() and those ending in Locked, need the caller to hold
 * it.
 */
#include "surfaceapp/controls/CFilteredOutput.h"

#include <algorithm>
#include <cmath>

#include "surfaceapp/controls/CFilteredControlState.h"

namespace {

constexpr int32_t kDefaultSize = 8;

struct tShared {
    CFilteredOutput::tParameters parameters KY_GUARDED_BY(CFilteredOutput::Lock());
    std::vector<float> kernel KY_GUARDED_BY(CFilteredOutput::Lock());
    std::vector<CFilteredControlStateBase*> states KY_GUARDED_BY(CFilteredOutput::Lock());
};

// Made on first use and never destroyed: states may go after static
// destruction has begun.
tShared& Shared()
{
    static tShared* const shared = new tShared;
    return *shared;
}

// The weights of a kernel of n entries (n at least 1), adding up to 1.
std::vector<float> GaussianWeights(int32_t n)
{
    const double centre = (n - 1) * 0.5;
    // The division is between integers, so q is 0 for n below 20 and at least 1 from there on.
    // With n = 8, centre is 3.5 and sigma 3.5 / 3.5 = 1, a narrow bell; with n = 20, b is 1, the
    // divisor is held at 1 and sigma equals the centre, 9.5, which is much flatter.
    const double q = static_cast<double>(n / 20);
    const double b = q * q < 1 ? q * q : 1;
    const double sigma = centre / std::max((1 - b) * 3.5, 1.0);
    if (sigma <= 0)
        return {1.0f};  // one entry: the value itself
    std::vector<float> weights(static_cast<size_t>(n));
    float sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double x = i - centre;
        weights[static_cast<size_t>(i)] =
            static_cast<float>(std::exp(-(x * x) / (2 * sigma * sigma)) / (sigma * std::sqrt(6.28318530718)));
        sum += weights[static_cast<size_t>(i)];
    }
    // Scaling by the actual sum makes the weights add up to 1, so a ring of equal entries keeps
    // its value.
    const float scale = 1.0f / sum;
    for (float& weight : weights)
        weight *= scale;
    return weights;
}

}  // namespace

namespace CFilteredOutput {

// Never destroyed, for the same reason as the shared state: a state that unregisters late still
// needs it.
KyLock& Lock()
{
    static KyLock* const lock = new KyLock("filter lock");
    return *lock;
}

tParameters Parameters()
{
    KyScopedLock held(Lock());
    return Shared().parameters;
}

const tParameters& ParametersLocked()
{
    return Shared().parameters;
}

void SetParameters(const tParameters& parameters)
{
    KyScopedLock held(Lock());
    Shared().parameters = parameters;
    // Only the upper bound is applied here; a size below 1 is replaced when the kernel is built.
    // The kernel and the rings stay as they are until BuildKernel() runs.
    Shared().parameters.size = std::min(parameters.size, kMaxSize);
}

void ResumeTiming()
{
    KyScopedLock held(Lock());
    Shared().parameters.timingSuspended = false;
}

void BuildKernel()
{
    KyScopedLock held(Lock());
    tShared& shared = Shared();
    if (shared.parameters.size < 1)
        shared.parameters.size = kDefaultSize;
    shared.kernel = GaussianWeights(shared.parameters.size);
    const int32_t size = static_cast<int32_t>(shared.kernel.size());
    // Done under the same lock as the new kernel, so no pass sees weights and rings of different
    // lengths.
    for (size_t i = 0; i < shared.states.size(); ++i)
        shared.states[i]->Resize(size);
}

std::vector<float> Kernel()
{
    KyScopedLock held(Lock());
    return Shared().kernel;
}

const std::vector<float>& KernelLocked()
{
    return Shared().kernel;
}

int32_t RingSize()
{
    const tShared& shared = Shared();
    // A built kernel outranks the parameter, which may have changed since. With 8 weights built
    // and the size then set to 16, new states still get a ring of 8 until the next build.
    if (!shared.kernel.empty())
        return static_cast<int32_t>(shared.kernel.size());
    return shared.parameters.size < 1 ? kDefaultSize : shared.parameters.size;
}

void TickAll()
{
    KyScopedLock held(Lock());
    tShared& shared = Shared();
    if (!shared.parameters.enabled)
        return;
    // By index: a target's output could, in principle, make or drop a state.
    for (size_t i = 0; i < shared.states.size(); ++i)
        shared.states[i]->Tick();
}

size_t RegisteredCount()
{
    KyScopedLock held(Lock());
    return Shared().states.size();
}

void Register(CFilteredControlStateBase* state)
{
    auto& states = Shared().states;
    // A state registered twice would be ticked twice in each pass, so a repeat is ignored.
    if (std::find(states.begin(), states.end(), state) == states.end())
        states.push_back(state);
}

void Unregister(CFilteredControlStateBase* state)
{
    // Taking the lock makes another thread wait until a running pass ends, after which that state
    // is no longer ticked.
    KyScopedLock held(Lock());
    auto& states = Shared().states;
    const auto found = std::find(states.begin(), states.end(), state);
    if (found != states.end())
        states.erase(found);
}

}  // namespace CFilteredOutput
