// SharedDrivenClock: a KyTickClock that a component may own while the test
// drives the same DrivenTickClock.
#pragma once

#include <memory>
#include <utility>

#include "platform/tests/DrivenTickClock.h"

class SharedDrivenClock : public KyTickClock {
public:
    explicit SharedDrivenClock(std::shared_ptr<DrivenTickClock> clock) : clock_(std::move(clock)) {}
    int64_t NowMicroseconds() override { return clock_->NowMicroseconds(); }
    bool SleepUntil(int64_t deadline) override { return clock_->SleepUntil(deadline); }
    void Interrupt() override { clock_->Interrupt(); }

private:
    std::shared_ptr<DrivenTickClock> clock_;
};
