/*
 * Smooths the position sent to a control by averaging recent inputs held in a ring. SetInput()
 * only stores the wanted value; the output thread calls Tick(), which mixes it into the ring and
 * sends the result to the target. The filter lock guards the state, and Tick() expects its caller
 * to hold it already.
 */
#include "surfaceapp/controls/CFilteredControlState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "surfaceapp/controls/CFilteredOutputThread.h"
#include "surfaceapp/controls/CQVSurfaceControl.h"

namespace {

// acc + 0.5 truncated toward zero, held to the range of a signed 32-bit
// number (0 for what is not a number).
int32_t RoundedOutput(float acc)
{
    // For example, 2.5 gives 3 and -2.5 gives -2. The work is done in double because a float can't
    // hold the largest 32-bit number exactly, and converting an out-of-range value to an integer
    // is undefined.
    const double value = std::trunc(static_cast<double>(acc) + 0.5);
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

CFilteredControlStateBase::~CFilteredControlStateBase()
{
    CFilteredOutput::Unregister(this);
}

void CFilteredControlStateBase::SetEnabled(bool enabled)
{
    KyScopedLock held(CFilteredOutput::Lock());
    enabled_ = enabled;
}

// The lock spans sizing and registering, so no kernel rebuild can slip in between and leave the
// ring at an old size. Instance() and Unregister() style calls take the same lock, so its holder
// must be able to enter it again.
CFilteredControlState::CFilteredControlState(CQVSurfaceControl* target) : target_(target)
{
    KyScopedLock held(CFilteredOutput::Lock());
    history_.assign(static_cast<size_t>(CFilteredOutput::RingSize()), 0);
    CFilteredOutputThread::Instance();
    CFilteredOutput::Register(this);
}

CFilteredControlState::~CFilteredControlState()
{
    // First out of the list (waiting for a pass of the output thread under
    // way), then the ring goes with the members.
    CFilteredOutput::Unregister(this);
}

void CFilteredControlState::SetEnabled(bool enabled)
{
    KyScopedLock held(CFilteredOutput::Lock());
    // On the change to enabled, the ring is filled with the current input, so smoothing starts
    // from there and not from stale entries. Enabling twice leaves the ring alone.
    if (!enabled_ && enabled) {
        std::fill(history_.begin(), history_.end(), input_);
        output_ = input_;
    }
    enabled_ = enabled;
}

void CFilteredControlState::Resize(int32_t size)
{
    if (size < 1 || size > CFilteredOutput::kMaxSize)
        return;
    KyScopedLock held(CFilteredOutput::Lock());
    history_.resize(static_cast<size_t>(size), 0);
    // A ring full of the last output lets the average carry on from the value already sent, where
    // the zeros added by a larger size would pull it down.
    if (enabled_)
        std::fill(history_.begin(), history_.end(), output_);
}

void CFilteredControlState::Tick()
{
    if (!enabled_)
        return;
    ++ticks_;
    const int32_t value = input_;
    // Once the output has reached the input, nothing is sent, though the tick count has still
    // moved on.
    if (value == output_)
        return;
    const uint32_t n = static_cast<uint32_t>(history_.size());
    const uint32_t k = ticks_ % n;
    history_[k] = value;
    switch (CFilteredOutput::ParametersLocked().type) {
        case 0: {
            uint32_t sum = 0;  // wraps as the 32-bit sum does
            for (int32_t entry : history_)
                sum += static_cast<uint32_t>(entry);
            // With a ring of four entries at 100 and a new input of 200, the sum is 500 and the
            // output 125; three more ticks bring it to 200. The casts keep the division signed.
            output_ = static_cast<int32_t>(sum) / static_cast<int32_t>(n);
            break;
        }
        case 1: {
            const std::vector<float>& weights = CFilteredOutput::KernelLocked();
            // The smaller count keeps both reads in range should ring and kernel differ in length.
            const uint32_t terms = std::min(n, static_cast<uint32_t>(weights.size()));
            float acc = 0;
            for (uint32_t j = 0; j < terms; ++j)
                acc += static_cast<float>(history_[(k + j) % n]) * weights[j];
            output_ = RoundedOutput(acc);
            break;
        }
        default:
            break;  // the last output again
    }
    target_->SetPosition(static_cast<uint16_t>(output_));
}

void CFilteredControlState::SetInput(int32_t value)
{
    KyScopedLock held(CFilteredOutput::Lock());
    input_ = value;
}

CFilteredControlState::tSnapshot CFilteredControlState::Snapshot()
{
    KyScopedLock held(CFilteredOutput::Lock());
    return {enabled_, input_, output_, ticks_, history_};
}

void CFilteredControlState::SetHistory(const std::vector<int32_t>& values)
{
    KyScopedLock held(CFilteredOutput::Lock());
    // The ring keeps its size: surplus values are ignored and absent ones become 0.
    for (size_t i = 0; i < history_.size(); ++i)
        history_[i] = i < values.size() ? values[i] : 0;
}
