// CSoftKeyBankLock: the scoped guard of every soft-key bank operation. It
// holds the global application lock (recursive, so guards nest in one
// thread) and, in edit mode, keeps the entry's first command set detached
// while it lives, so that the key being edited lets go of its bindings.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/KyLock.h"

class CQVAppSetControlEntry;
class CQVCommandSet;

class CSoftKeyBankLock {
public:
    static constexpr uint32_t kRead = 0;
    static constexpr uint32_t kEdit = 1;

    // An empty entry only takes the lock.
    explicit CSoftKeyBankLock(std::shared_ptr<CQVAppSetControlEntry> entry = nullptr, uint32_t mode = kRead);
    ~CSoftKeyBankLock();
    CSoftKeyBankLock(const CSoftKeyBankLock&) = delete;
    CSoftKeyBankLock& operator=(const CSoftKeyBankLock&) = delete;

    // Whether the guard detached the entry's set (and attaches it at its end).
    bool Suspended() const { return suspended_; }

private:
    KyScopedLock held_;
    std::shared_ptr<CQVAppSetControlEntry> entry_;
    uint32_t mode_;
    std::shared_ptr<CQVCommandSet> set_;
    bool suspended_ = false;
};
