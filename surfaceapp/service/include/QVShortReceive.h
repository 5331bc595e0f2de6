// QVShortReceive: sets the calling thread's short-receive time-out for remote
// calls for the length of a scope and restores the one it had, unless the
// settings fix the time-outs.
#pragma once

#include <cstdint>

#include "framework/TransportTimeouts.h"

class QVShortReceive {
public:
    explicit QVShortReceive(uint32_t milliseconds)
        : saved_(KyDOF::GetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout)), set_(!KyDOF::TimeoutsLocked())
    {
        if (set_)
            KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, milliseconds);
    }
    ~QVShortReceive()
    {
        if (set_)
            KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, saved_);
    }
    QVShortReceive(const QVShortReceive&) = delete;
    QVShortReceive& operator=(const QVShortReceive&) = delete;

private:
    const uint32_t saved_;
    const bool set_;
};
