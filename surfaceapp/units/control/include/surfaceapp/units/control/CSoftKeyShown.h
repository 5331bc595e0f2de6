// CSoftKeyShown: what a soft key on a screen shows besides its text: its
// icon, whether the icon shows, the arrangement of icon and text, and
// whether the key is lit. Set on any thread, read while drawing.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"

class CSoftKeyShown {
public:
    // Display modes.
    static constexpr int32_t kIconAndText = 0;
    static constexpr int32_t kTextOnly = 1;
    static constexpr int32_t kIconOnly = 2;

    explicit CSoftKeyShown(int32_t displayMode) : displayMode_(displayMode) {}

    void SetIcon(const std::string& path);
    std::string GetIcon() const;
    void ShowIcon(bool shown) { iconShown_ = shown; }
    bool IsIconShown() const { return iconShown_; }
    void SetDisplayMode(int32_t mode) { displayMode_ = mode; }
    int32_t GetDisplayMode() const { return displayMode_; }
    void SetLit(bool lit) { lit_ = lit; }
    bool IsLit() const { return lit_; }

protected:
    ~CSoftKeyShown() = default;

private:
    mutable KyLock iconLock_{"soft-key icon"};
    std::string icon_ KY_GUARDED_BY(iconLock_);
    std::atomic<bool> iconShown_{false};
    std::atomic<int32_t> displayMode_;
    std::atomic<bool> lit_{false};
};
