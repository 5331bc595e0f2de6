// CNodeEventSignal: a signal of four integers (group or strip, code, a, b)
// whose listeners are called in connection order on the raising thread;
// CNodeEventConnection ends one listener's connection when it is closed or
// dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KyLock.h"

struct CNodeEvent {
    int32_t group = 0;  // or the strip, for strip events
    int32_t code = 0;
    int32_t a = 0;
    int32_t b = 0;
    bool operator==(const CNodeEvent&) const = default;
};

class CNodeEventConnection {
public:
    CNodeEventConnection() = default;
    explicit CNodeEventConnection(std::shared_ptr<std::atomic<bool>> live) : live_(std::move(live)) {}
    ~CNodeEventConnection() { Close(); }
    CNodeEventConnection(CNodeEventConnection&&) noexcept = default;
    CNodeEventConnection& operator=(CNodeEventConnection&& other) noexcept
    {
        Close();
        live_ = std::move(other.live_);
        return *this;
    }
    CNodeEventConnection(const CNodeEventConnection&) = delete;
    CNodeEventConnection& operator=(const CNodeEventConnection&) = delete;

    bool Connected() const { return live_ != nullptr; }
    // The listener is not called by a raise that begins after this.
    void Close()
    {
        if (live_ != nullptr)
            live_->store(false);
        live_.reset();
    }

private:
    std::shared_ptr<std::atomic<bool>> live_;
};

class CNodeEventSignal {
public:
    using Listener = std::function<void(int32_t, int32_t, int32_t, int32_t)>;

    CNodeEventSignal() : lock_("node event listeners") {}
    CNodeEventConnection Connect(Listener listener);
    // Calls every connected listener in connection order, with no lock of
    // the signal held.
    void Fire(const CNodeEvent& event);

private:
    struct Slot {
        Listener listener;
        std::shared_ptr<std::atomic<bool>> live;
    };
    KyLock lock_;
    std::vector<Slot> slots_ KY_GUARDED_BY(lock_);
};
