// KySignal: a list of slots raised together, in the order of their groups
// (then of connection). A slot stays connected while its connection is
// held; slots are called after the signal's lock is let go, so a slot may
// connect or raise again.
#pragma once

#include "platform/KyLock.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <typename... Args>
class KySignal {
public:
    using Slot = std::function<void(Args...)>;
    using Connection = std::shared_ptr<Slot>;

    // An empty slot is not connected (an empty connection is returned).
    Connection Connect(Slot slot, int group = 0)
    {
        if (!slot)
            return {};
        auto kept = std::make_shared<Slot>(std::move(slot));
        KyScopedLock held(lock_);
        std::erase_if(slots_, [](const Entry& e) { return e.slot.expired(); });
        const auto at =
            std::upper_bound(slots_.begin(), slots_.end(), group, [](int g, const Entry& e) { return g < e.group; });
        slots_.insert(at, Entry{group, kept});
        return kept;
    }

    void operator()(Args... args)
    {
        std::vector<Connection> live;
        {
            KyScopedLock held(lock_);
            for (const Entry& entry : slots_)
                if (Connection slot = entry.slot.lock())
                    live.push_back(std::move(slot));
        }
        for (const Connection& slot : live)
            (*slot)(args...);
    }

private:
    struct Entry {
        int group;
        std::weak_ptr<Slot> slot;
    };
    KyLock lock_{"KySignal"};
    std::vector<Entry> slots_ KY_GUARDED_BY(lock_);
};
