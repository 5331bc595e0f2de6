// UnitScreenWindow: a unit model's screen window as the unit keeps it: the
// pointer, copied under a leaf lock and used after it is let go. The OLED
// steps the transport and colour units take alike: made with the unit's
// display type, restarted by an information reply, stopped and closed at
// teardown.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/units/base/COLedWindow.h"

template <typename Window>
class UnitScreenWindow {
public:
    explicit UnitScreenWindow(const char* lockName) : lock_(lockName) {}

    std::shared_ptr<Window> Get() const
    {
        KyScopedLock held(lock_);
        return window_;
    }
    // Keeps window; the one before is handed back, to be let go after the lock.
    std::shared_ptr<Window> Replace(std::shared_ptr<Window> window)
    {
        KyScopedLock held(lock_);
        return std::exchange(window_, std::move(window));
    }
    std::shared_ptr<Window> Take() { return Replace(nullptr); }

private:
    mutable KyLock lock_;  // a leaf
    std::shared_ptr<Window> window_ KY_GUARDED_BY(lock_);
};

namespace UnitOLedWindow {

// The unit's display type, held to 0..1.
inline int32_t DisplayType(uint32_t displayType)
{
    return static_cast<int32_t>(std::min<uint32_t>(displayType, 1));
}

// A new window takes the display type and is created for the link.
inline void Create(COLedWindow& window, uint32_t displayType, uint32_t connectionNumber)
{
    window.SetDisplayType(DisplayType(displayType));
    window.CreateDefault(connectionNumber);
}

// After an information reply: the display type, every page marked for
// sending, updating started.
inline void Restart(COLedWindow& window, uint32_t displayType)
{
    window.SetDisplayType(DisplayType(displayType));
    for (const std::shared_ptr<COLedView>& page : window.GetPages())
        page->ResetChannelItems();
    window.startUpdateProcessing();
}

// Teardown: nothing for no window.
inline void Close(const std::shared_ptr<COLedWindow>& window)
{
    if (window == nullptr)
        return;
    window->stopUpdateProcessing();
    window->Close();
}

}  // namespace UnitOLedWindow
