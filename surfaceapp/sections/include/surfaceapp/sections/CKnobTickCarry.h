// CKnobTickCarry: the carry of unaccelerated knob turns that a kind of
// section shares across the whole process: turns of a knob over a value
// table of `size` entries, `divisor` ticks moving it over the whole table,
// become whole steps, and the ticks' leftover is carried to the next turn
// (of any knob that shares the carry).
#pragma once

#include <cstdint>
#include <mutex>

class CKnobTickCarry {
public:
    // The steps for `delta` ticks, within the 16-bit range a step request
    // carries; 0 (carry untouched) for a divisor below 1.
    int32_t Steps(int32_t size, int32_t delta, int32_t divisor);
    int32_t Carry();
    void Reset();

private:
    std::mutex mutex_;
    int32_t carry_ = 0;
};
