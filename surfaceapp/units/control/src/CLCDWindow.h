// CLCDWindow: the control unit's 800x480 touch-screen window, a screen
// window of the kit: its host record on the unit's link, the unit's screen
// touches turned into pointer input for the views, the soft-key
// interceptor it installs on the control unit personality while it
// updates, the first strip it shows, and its flush, which sends the changed
// areas to the unit's bitmap 0 in RGB565 and shows them on its screen.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CLCDSoftKeyHost.h"
#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/units/base/CFaderUnitStripPage.h"

class CLCDWindow : public CQDWindow, public std::enable_shared_from_this<CLCDWindow> {
public:
    static constexpr float kWidth = 800;
    static constexpr float kHeight = 480;
    // Window flag: the window's dirty rectangles are flushed to the unit.
    static constexpr uint32_t kFlushToHardware = 1u << 30;
    static constexpr uint32_t kDefaultFlags = 0xC0000002;
    // The unit's screen-touch messages.
    static constexpr uint32_t kTouchDown = 15;
    static constexpr uint32_t kTouchMove = 16;
    static constexpr uint32_t kTouchUp = 17;
    // Pointer inputs kept for the views at most; later ones are dropped
    // until the views take them.
    static constexpr size_t kMaxPointerInputs = 256;
    // The physical soft keys 0 to 11, then the page keys.
    static constexpr int32_t kSoftKeyCount = 12;
    static constexpr int32_t kPageUpKey = 12;
    static constexpr int32_t kPageDownKey = 13;

    struct tHostWindow {
        std::string name;
        tDrawRect frame;
        uint32_t flags = 0;
        uint32_t connectionNumber = 0;
    };
    enum tPointerKind : int32_t { kPointerDown = 0, kPointerMove = 1, kPointerUp = 2 };
    struct tPointerInput {
        tPointerKind kind;
        uint32_t x;
        uint32_t y;
        bool operator==(const tPointerInput&) const = default;
    };

    // The control unit personality (may be empty). Make it shared: the
    // interceptor it installs holds the window weakly.
    explicit CLCDWindow(std::shared_ptr<CLCDSoftKeyHost> personality);
    ~CLCDWindow() override;
    CLCDWindow(const CLCDWindow&) = delete;
    CLCDWindow& operator=(const CLCDWindow&) = delete;

    // Creates the host window "LCDWindow" for the link of that number and
    // starts update processing. False (and nothing changed) while a host
    // window exists.
    bool CreateDefault(uint32_t connectionNumber);
    std::optional<tHostWindow> GetHostWindow();
    // The client area: 0 without a host window.
    int32_t GetClientWidth();
    int32_t GetClientHeight();
    // Update processing: while it runs the personality asks this window's
    // interceptor first; stopping it puts the personality's default back.
    void StartUpdateProcessing();
    void StopUpdateProcessing();
    bool IsUpdating();
    // Stops update processing and closes the screen window.
    void Close();

    // The unit's link: subscribes the window to its screen touches; an
    // empty pointer unsubscribes and drops the link.
    void SetConnection(std::shared_ptr<DeravuHWConnection> connection);
    std::shared_ptr<DeravuHWConnection> GetConnection();
    // Set once the unit's bitmaps were reset and initialised.
    void SetBitmapsInitialised(bool initialised);
    bool AreBitmapsInitialised();
    // Lets go of the unit: drops the window's signal connections.
    void LetGoOfUnit();

    // The global number of the first of the four strips the window shows.
    void SetFirstChannelNumber(int16_t first);
    int16_t GetFirstChannelNumber();

    // A screen touch of the unit (message, modifier mask, x, y): down, move
    // and up become pointer input; other messages are ignored.
    void OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y);
    // The pointer inputs not yet taken, in order, the list cleared.
    std::vector<tPointerInput> TakePointerInputs();

    // The interceptor the window installs: soft keys 0 to 11 go to the
    // current soft-key page (none yet: not taken); the page keys are taken
    // whatever their value; higher keys are not.
    bool OnSoftKey(int32_t key, int32_t value, bool shift);

protected:
    // Nothing for an empty list or before the unit's bitmaps are set up.
    // Draws what changed meanwhile first (its own flush comes before this
    // list's); then each area, clipped to the screen, goes while a link is
    // attached: kinds 1 and 2 as RGB565 chunks into bitmap 0, kinds 1 and 3
    // as a copy of the area from bitmap 0 to the screen.
    void Flush(const std::vector<CQDDirtyRect>& list) override;

private:
    void Unsubscribe();

    const std::shared_ptr<CLCDSoftKeyHost> personality_;
    KyLock lock_;  // every field below; a leaf (never held while calling out)
    std::shared_ptr<DeravuHWConnection> connection_ KY_GUARDED_BY(lock_);
    DeravuHWConnection::ScreenTouchConnection touch_ KY_GUARDED_BY(lock_);
    bool bitmapsInitialised_ KY_GUARDED_BY(lock_) = false;
    std::optional<tHostWindow> host_ KY_GUARDED_BY(lock_);
    bool updating_ KY_GUARDED_BY(lock_) = false;
    int16_t firstChannel_ KY_GUARDED_BY(lock_) = 0;
    std::deque<tPointerInput> pointer_ KY_GUARDED_BY(lock_);
};
