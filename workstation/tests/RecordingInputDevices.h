// Test support: a keyboard device and a mouse device that record what the
// injectors send them (each key request with the clock's time), and a
// keyboard whose lock-key states the test sets.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/KyTickClock.h"
#include "workstation/WSKeyboardDevice.h"
#include "workstation/WSMouseDevice.h"

class RecordingKeyboard : public KeyboardDevice {
public:
    struct tSent {
        uint8_t scanCode;
        uint8_t flags;
        int64_t at;  // microseconds of the clock
        bool operator==(const tSent&) const = default;
    };

    explicit RecordingKeyboard(std::shared_ptr<KyTickClock> clock) : clock_(std::move(clock)) {}

    void Send(const WSKeyRequest& request) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        sent_.push_back({request.ScanCode(), request.Flags(), clock_->NowMicroseconds()});
        reservedBytesZero_ = reservedBytesZero_ && request.bytes[2] == 0 && request.bytes[7] == 0;
        changed_.notify_all();
    }
    bool ToggleState(uint32_t virtualKey, bool& on) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        on = toggles_[virtualKey];
        return true;
    }

    void SetToggle(uint32_t virtualKey, bool on)
    {
        std::lock_guard<std::mutex> hold(lock_);
        toggles_[virtualKey] = on;
    }
    std::vector<tSent> Sent()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return sent_;
    }
    // What was sent once count requests are there (10 s at most).
    std::vector<tSent> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(10), [&] { return sent_.size() >= count; });
        return sent_;
    }
    bool ReservedBytesZero()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return reservedBytesZero_;
    }

private:
    std::shared_ptr<KyTickClock> clock_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<tSent> sent_;
    std::map<uint32_t, bool> toggles_;
    bool reservedBytesZero_ = true;
};

class RecordingMouse : public MouseDevice {
public:
    void Send(const WSMouseInput& input) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        sent_.push_back(input);
        changed_.notify_all();
    }
    std::vector<WSMouseInput> Sent()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return sent_;
    }
    std::vector<WSMouseInput> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(10), [&] { return sent_.size() >= count; });
        return sent_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<WSMouseInput> sent_;
};
