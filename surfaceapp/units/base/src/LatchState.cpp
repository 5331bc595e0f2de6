#include "surfaceapp/units/base/LatchState.h"

KyTime LatchState::MonotonicNow()
{
    KyTime now;
    KyTime::Now(now);
    return now;
}

bool LatchState::WithinTapTime() const
{
    const KyTime now = clock_();
    if (now.forever)
        return false;
    const int64_t elapsed = pressTime_.forever ? 0 : now.microseconds - pressTime_.microseconds;
    return elapsed < kTapMicroseconds;
}

bool LatchState::Update(int event)
{
    const uint32_t old = state_;
    const auto stamp = [this](uint32_t next) {
        pressTime_ = clock_();
        return next;
    };
    uint32_t next = old;
    switch (old) {
        case kOff:
            if (event == kFirstDown)
                next = stamp(kFirstHeld);
            else if (event == kSecondDown)
                next = stamp(kSecondHeld);
            break;
        case kFirstHeld:
            if (event == kSecondDown)
                next = kLatched;
            else if (event == kFirstUp)
                next = WithinTapTime() ? kLatched : kOff;
            break;
        case kSecondHeld:
            if (event == kFirstDown)
                next = kLatched;
            else if (event == kSecondUp)
                next = WithinTapTime() ? kLatched : kOff;
            break;
        case kLatched:
            if (event == kFirstDown)
                next = kFirstHeld;
            else if (event == kSecondDown)
                next = kSecondHeld;
            break;
        default:
            next = kOff;
            break;
    }
    state_ = next;
    return (old != kOff) != (next != kOff);
}
