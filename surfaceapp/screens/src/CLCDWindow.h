// CLCDWindow: the control unit's 800x480 touch screen, a screen window of
// the kit: its frame (side columns, top strip, page menu) and four pages,
// one shown at a time; the unit's touches turned into the views' mouse
// input (with Shift while the surface's or the computer's is held); the
// soft-key hook it installs on the personality while it updates; node
// events re-reading the views; and its flush, which sends the changed
// areas to the unit's bitmap 0 in RGB565 and shows them on its screen.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/units/control/CLCDSoftKeyHost.h"
#include "surfaceapp/units/control/ControlUnitScreen.h"

class CLCDFixedMenuView;
class CLCDFixedSoftKeyLabelsView;
class CSoftKeyOperationView;
class CLCDFixedSideView;
class CLCDFixedTopView;
class CTrackScreenView;
class CUnitPersonality;

class CLCDWindow : public CQDWindow, public ControlUnitScreen, public std::enable_shared_from_this<CLCDWindow> {
public:
    static constexpr float kWidth = 800;
    static constexpr float kHeight = 480;
    static constexpr uint32_t kDefaultFlags = 0xC0000002;
    // The unit's screen-touch messages.
    static constexpr uint32_t kTouchDown = 15;
    static constexpr uint32_t kTouchMove = 16;
    static constexpr uint32_t kTouchUp = 17;
    // The physical soft keys 0 to 11, then the page keys.
    static constexpr int32_t kSoftKeyCount = 12;
    static constexpr int32_t kPageUpKey = 12;
    static constexpr int32_t kPageDownKey = 13;

    // The pages, numbered as the menu buttons that select them.
    enum tLCDPage : uint16_t { kPageTracks = 0, kPageSoftKeys = 1, kPageSurround = 2, kPageSetup = 3 };
    static constexpr int kPageCount = 4;

    // The frame's and the pages' rectangles.
    static constexpr tDrawRect kLeftSideRect{0, 0, 70, 480};
    static constexpr tDrawRect kRightSideRect{730, 0, 70, 480};
    static constexpr tDrawRect kTopRect{70, 0, 660, 62};
    static constexpr tDrawRect kMenuRect{74, 356, 432, 44};
    static constexpr tDrawRect kTrackScreenRect{70, 68, 660, 344};
    static constexpr tDrawRect kSoftKeyPageRect{70, 68, 660, 344};
    static constexpr tDrawRect kSetupPageRect{0, 0, 800, 410};
    static constexpr tDrawRect kSurroundPageRect{70, 68, 660, 350};
    static constexpr tDrawRect kLabelStripRect{70, 412, 660, 68};
    // What a change among the pages but set-up marks: twice the page's
    // height from y 68, cut at the screen's bottom.
    static constexpr tDrawRect kPageChangeRect{70, 68, 660, 688};

    struct tHostWindow {
        std::string name;
        tDrawRect frame;
        uint32_t flags = 0;
        uint32_t connectionNumber = 0;
    };

    // host: the control unit personality's soft-key side (may be empty);
    // personality: what the views' node accessor reads through (may be
    // empty). Make it shared: the hook it installs and the calls it posts
    // hold it weakly.
    explicit CLCDWindow(std::shared_ptr<CLCDSoftKeyHost> host, std::shared_ptr<CUnitPersonality> personality = nullptr);
    ~CLCDWindow() override;
    CLCDWindow(const CLCDWindow&) = delete;
    CLCDWindow& operator=(const CLCDWindow&) = delete;

    // OnCreate at (100, 200, 800, 480), flags 0xC0000002, options 8.
    bool CreateDefault(uint32_t connectionNumber) override;
    // Creates the host window "LCDWindow", builds the frame and the pages
    // and starts updating. False (and nothing changed) while a host window
    // exists.
    bool OnCreate(uint32_t id, const tDrawRect& rect, uint32_t flags, uint32_t options);
    std::optional<tHostWindow> GetHostWindow();
    // The client area: 0 without a host window.
    int32_t GetClientWidth();
    int32_t GetClientHeight();
    // Update processing: while it runs the personality asks this window's
    // hook first; stopping it puts the personality's default back.
    void StartUpdateProcessing();
    void StopUpdateProcessing();
    bool IsUpdating();
    // Stops update processing and closes the screen window.
    void Close();
    // The close box only hides the host window.
    bool QueryClose() override;

    // The unit's link: subscribes the window to its screen touches; an
    // empty pointer unsubscribes and drops the link.
    void SetConnection(std::shared_ptr<DeravuHWConnection> connection) override;
    std::shared_ptr<DeravuHWConnection> GetConnection() override;
    void SetSendingEnabled(bool enabled) override { sendingEnabled_.store(enabled); }
    bool IsSendingEnabled() const { return sendingEnabled_.load(); }
    // Also the top strip's first strip, read again.
    void SetStripOffset(int16_t first) override;
    int16_t GetStripOffset() const { return stripOffset_.load(); }
    void MarkWholeScreen(int32_t bands) override;
    // Drops the touch, node-event and knob-cell subscriptions.
    void DisconnectAll() override;
    void Shut() override;

    // Shows page (0 to 3) and hides the others as the page table says,
    // marking what changed; nothing for the page shown or another number.
    void ShowPage(uint16_t page);
    uint16_t GetCurrentPage();
    // 1 while the set-up page is shown, else 0.
    int32_t GetLabelMode();
    // Invalidates the pages and the menu whole.
    void RefreshPages() override;

    // The views, null before OnCreate: the menu, the top strip, the side
    // columns (0 left, 1 right), the page of each number and the track
    // screen (the tracks page).
    CLCDFixedMenuView* GetMenuView();
    CLCDFixedTopView* GetTopView();
    CLCDFixedSideView* GetSideView(int side);
    CQDView* GetPage(uint16_t page);
    CTrackScreenView* GetTrackScreen();
    CLCDFixedSoftKeyLabelsView* GetLabelView();
    CSoftKeyOperationView* GetSoftKeyPage();

    // The menu's event: a press selects the page of the button's index.
    void OnMenuEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event);
    // The label strip's event: its exit key (id 5) leaves the set-up page
    // for the page shown before it.
    void OnSoftKeyLabelEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event);
    // A screen touch of the unit (message, modifier mask, x, y): press,
    // move and release of the left button at (x, y), with Shift while the
    // surface's shift (with a link) or the computer's Shift is held; other
    // messages are ignored. Delivered on the main work queue.
    void OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y);
    // The soft-key hook: soft keys 0 to 11 show their press on the label
    // strip and are not taken; a pressed page key steps its page (held: to its end) unless
    // set-up is shown, and is taken whatever its state; higher keys are not.
    bool OnSoftKey(int32_t key, int32_t state, bool flag);
    // A node event (surface, code, a, b) re-reads what the code concerns.
    void OnNodeEvent(int32_t surface, int32_t code, int32_t a, int32_t b);
    // A knob item (20 to 30) of the node changed for that knob: its cell
    // (knobs 0 to 3 on the left, the others on the right) reads it again.
    void OnKnobCellItem(int32_t surface, int32_t item, int32_t knob);

protected:
    // Nothing for an empty list or before sending is enabled. Draws what
    // changed meanwhile first; then each area, clipped to the screen, goes
    // while a link is attached: kinds 1 and 2 as RGB565 chunks into bitmap
    // 0, kinds 1 and 3 as a copy of the area from bitmap 0 to the screen.
    void Flush(const std::vector<CQDDirtyRect>& list) override;

private:
    void BuildViews();
    // The knob cells' and the track screen's place in the window: the track
    // screen is made here and the knob cells' item changes are connected
    // here (CLCDWindowKnobCellsAndTracks.cpp).
    void CreateTrackScreen();
    void ConnectKnobCellItems();
    void FullRefresh(int32_t code);
    // The page step of events 52 and 79 for soft-key section `section`.
    void PageStep(int32_t section);
    void RefreshSideViews();
    void ShowQuietly(CQDView* view, bool shown);
    void SetLabelMode(int32_t mode);
    void InjectTouch(int32_t kind, float x, float y);
    bool IsShiftForTouch();

    const std::shared_ptr<CLCDSoftKeyHost> host_;
    const std::shared_ptr<CUnitPersonality> personality_;
    CQV2NodeInfo nodeInfo_;

    // Built by OnCreate on the main thread and deleted with the window.
    std::unique_ptr<CQDView> root_;
    std::unique_ptr<CLCDFixedSideView> leftSide_;
    std::unique_ptr<CLCDFixedSideView> rightSide_;
    std::unique_ptr<CLCDFixedTopView> top_;
    std::unique_ptr<CLCDFixedMenuView> menu_;
    std::unique_ptr<CLCDFixedSoftKeyLabelsView> labels_;
    std::array<std::unique_ptr<CQDView>, kPageCount> pages_;
    CTrackScreenView* trackScreen_ = nullptr;    // pages_[kPageTracks]
    CSoftKeyOperationView* softKeys_ = nullptr;  // pages_[kPageSoftKeys]

    std::atomic<bool> sendingEnabled_{false};
    std::atomic<int16_t> stripOffset_{0};
    KyLock lock_;  // every field below; a leaf (never held while calling out)
    std::shared_ptr<DeravuHWConnection> connection_ KY_GUARDED_BY(lock_);
    DeravuHWConnection::ScreenTouchConnection touch_ KY_GUARDED_BY(lock_);
    CQV2NodeInfo::SigConnection nodeEvents_ KY_GUARDED_BY(lock_);
    CQV2NodeInfo::SigConnection knobCellItems_ KY_GUARDED_BY(lock_);
    std::optional<tHostWindow> hostWindow_ KY_GUARDED_BY(lock_);
    bool updating_ KY_GUARDED_BY(lock_) = false;
    uint16_t currentPage_ KY_GUARDED_BY(lock_) = kPageTracks;
    uint16_t pageBeforeSetup_ KY_GUARDED_BY(lock_) = kPageTracks;
    int32_t labelMode_ KY_GUARDED_BY(lock_) = 0;
};
