// KyObjList<T>: a locked list of shared items with a null item for lookups
// that find nothing and a hook run after each change. Items are matched for
// removal by their key, ListKey(item).
#pragma once

#include "platform/KyLock.h"
#include "surfaceapp/runtime/KyLinkSendScope.h"

#include <algorithm>
#include <memory>
#include <vector>

template <typename T>
class KyObjList {
public:
    explicit KyObjList(std::shared_ptr<T> nullItem) : nullItem_(std::move(nullItem)) { items_.reserve(8); }
    virtual ~KyObjList() = default;
    KyObjList(const KyObjList&) = delete;
    KyObjList& operator=(const KyObjList&) = delete;

    // Appends item unless that object is listed already; no Changed().
    void Add(const std::shared_ptr<T>& item)
    {
        if (!item)
            return;
        KyScopedLock held(Locked());
        if (std::find(items_.begin(), items_.end(), item) == items_.end())
            items_.push_back(item);
    }
    // Removes every entry with item's key.
    void Remove(const std::shared_ptr<T>& item, bool notify)
    {
        if (item) {
            KyScopedLock held(Locked());
            const auto key = ListKey(*item);
            std::erase_if(items_, [&](const std::shared_ptr<T>& entry) { return ListKey(*entry) == key; });
        }
        if (notify)
            Changed();
    }
    void Clear()
    {
        {
            KyScopedLock held(Locked());
            items_.clear();
        }
        Changed();
    }
    int Count() const
    {
        KyScopedLock held(Locked());
        return int(items_.size());
    }
    // The entry at index, or the null item outside the list.
    std::shared_ptr<T> GetAt(int index) const
    {
        KyScopedLock held(Locked());
        return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)] : nullItem_;
    }
    void CopyUnderLock(std::vector<std::shared_ptr<T>>& out) const
    {
        KyScopedLock held(Locked());
        out = items_;
    }
    const std::shared_ptr<T>& GetNull() const { return nullItem_; }
    // Recursive: a caller may hold it across several operations. Never
    // taken inside a unit link's send (checked in debug builds).
    KyLock& GetLock() const KY_RETURN_CAPABILITY(lock_) { return Locked(); }

    virtual void Changed() {}

protected:
    // The lock, checked: what every operation takes.
    KyLock& Locked() const KY_RETURN_CAPABILITY(lock_) { return KyCheckOutsideLinkSend(lock_); }

    mutable KyLock lock_{"KyObjList"};
    std::vector<std::shared_ptr<T>> items_ KY_GUARDED_BY(lock_);
    const std::shared_ptr<T> nullItem_;
};
