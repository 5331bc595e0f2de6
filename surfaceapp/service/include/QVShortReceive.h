// QVShortReceive: sets the calling thread's short-receive time-out for remote
// calls for the length of a scope and restores the one it had, unless the
// settings fix the time-outs.
#pragma once

#include <cstdint>

#include "framework/TransportTimeouts.h"

class QVShortReceive {
public:
    // While the settings fix the time-outs the thread's override stays, and
    // restoring it changes nothing either.
    explicit QVShortReceive(uint32_t milliseconds)
        : saved_(KyDOF::SetThreadTimeout(KyDOF::kShortReceiveTimeout, milliseconds))
    {}
    ~QVShortReceive() { KyDOF::SetThreadTimeout(KyDOF::kShortReceiveTimeout, saved_); }
    QVShortReceive(const QVShortReceive&) = delete;
    QVShortReceive& operator=(const QVShortReceive&) = delete;

private:
    const uint32_t saved_;
};
