// Fixtures of the batched-send manager tests: a manager made fresh for each
// test (and gone after it), and a periodic update thread without a thread of
// its own whose cycles the test runs by hand.
#pragma once

#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyPeriodicUpdateThread.h"

// Declared first in a fixture, so that it goes last: the primitives of the
// test leave the manager before the manager goes.
struct FreshBatchSendManager {
    FreshBatchSendManager() { KyBatchSendManager::Destroy(); }
    ~FreshBatchSendManager() { KyBatchSendManager::Destroy(); }
    KyBatchSendManager& operator*() const { return *KyBatchSendManager::GetInstance(); }
    KyBatchSendManager* operator->() const { return KyBatchSendManager::GetInstance(); }
};

// The surface side's cycle, run by hand.
class HandCycles {
public:
    static constexpr int32_t kPriority = 1005;

    HandCycles() { thread_.StartForSurface(); }
    void Run()
    {
        KyTime now;
        KyTime::Now(now);
        thread_.RunCycles(now);
    }
    KyPeriodicUpdateThread& Thread() { return thread_; }

private:
    KyPeriodicUpdateThread thread_{kPriority, false};
};
