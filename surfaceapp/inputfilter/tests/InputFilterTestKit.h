// A desktop and an injector that record what the input filter asks of them.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/KyCondWait.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/inputfilter/CInputDesktop.h"

namespace InputFilterTestKit {

// Every call as one line, e.g. "key down 0x41 ext 0 toggle 0"; any thread.
class RecordingInjector : public CInjector {
public:
    void SyncToggleKeysState(uint8_t caps, uint8_t num, uint8_t scroll) override
    {
        Add("toggles " + std::to_string(caps) + std::to_string(num) + std::to_string(scroll));
    }
    void InjectMouseEvent(uint32_t dx, uint32_t dy, uint32_t flags, uint32_t data) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "mouse %d %d 0x%04x %d", static_cast<int32_t>(dx), static_cast<int32_t>(dy),
                      flags, static_cast<int32_t>(data));
        Add(line);
    }
    void SetMouseDoubleClickSpeed(uint32_t) override {}
    void InjectKeyEvent(bool up, uint32_t virtualKey, uint32_t flags, uint32_t extra) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "key %s 0x%02X ext %u toggle %u", up ? "up" : "down", virtualKey, flags,
                      extra);
        Add(line);
    }
    void SendKeyMethod4() override {}
    void InjectKeySequence(const std::vector<CKeyRecord>& keys) override
    {
        std::string line = "sequence";
        for (const CKeyRecord& key : keys) {
            char one[32];
            std::snprintf(one, sizeof one, " %s0x%02X", (key.flags & CKeyRecord::kRelease) != 0 ? "-" : "+",
                          key.virtualKey);
            line += one;
        }
        Add(line);
    }
    bool IsNullInjector() const override { return false; }

    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> held(mutex_);
        return calls_;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> held(mutex_);
        calls_.clear();
    }
    // Waits until the line has been recorded, at most timeoutMs.
    bool WaitFor(const std::string& line, int32_t timeoutMs) const
    {
        std::unique_lock<std::mutex> held(mutex_);
        return KyWaitMilliseconds(changed_, held, timeoutMs,
                                  [&] { return std::find(calls_.begin(), calls_.end(), line) != calls_.end(); });
    }

private:
    void Add(const std::string& line)
    {
        {
            std::lock_guard<std::mutex> held(mutex_);
            calls_.push_back(line);
        }
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> calls_;
};

class RecordingDesktop : public InputFilter::CInputDesktop {
public:
    void SetGrabbed(bool grabbed) override { calls.push_back(grabbed ? "grab" : "release"); }
    void PassKey(uint32_t keycode, bool press) override
    {
        calls.push_back("pass key " + std::to_string(keycode) + (press ? " down" : " up"));
    }
    void PassButton(uint32_t button, bool press) override
    {
        calls.push_back("pass button " + std::to_string(button) + (press ? " down" : " up"));
    }
    InputFilter::tLockStates LockStates() override { return locks; }
    InputFilter::tModifierStates ModifierStates() override { return modifiers; }

    std::vector<std::string> calls;
    InputFilter::tLockStates locks;
    InputFilter::tModifierStates modifiers;
};

}  // namespace InputFilterTestKit
