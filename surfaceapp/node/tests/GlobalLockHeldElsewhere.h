// GlobalLockHeldElsewhere: another thread takes the global application lock
// and holds it until this object goes, so a test can see what a caller does
// when it cannot have the lock.
#pragma once

#include <thread>

#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyAppLock.h"

class GlobalLockHeldElsewhere {
public:
    GlobalLockHeldElsewhere()
        : holder_([this] {
              KyScopedLock held(KyGlobalAppLock());
              taken_.Set();
              release_.Wait(-1);
          })
    {
        taken_.Wait(-1);
    }
    ~GlobalLockHeldElsewhere() { Release(); }
    GlobalLockHeldElsewhere(const GlobalLockHeldElsewhere&) = delete;
    GlobalLockHeldElsewhere& operator=(const GlobalLockHeldElsewhere&) = delete;

    // Lets the lock go and waits for the holding thread to end.
    void Release()
    {
        release_.Set();
        if (holder_.joinable())
            holder_.join();
    }

private:
    KyEvent taken_{0, 0};
    KyEvent release_{0, 0};
    std::thread holder_;
};
