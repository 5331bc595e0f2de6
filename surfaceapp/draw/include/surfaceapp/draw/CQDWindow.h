// CQDWindow: one screen of the drawing kit, an off-screen picture of its
// size on a host window, that its root view draws into. Views mark areas
// dirty from any thread into the render list; each update tick (16 ms on
// the host's timer) draws them, and with the hardware-flush style adds
// them to the flush list, which every third tick hands to Flush.
#pragma once

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDDirtyRect.h"
#include "surfaceapp/draw/CQDRect.h"

class CBackgroundWnd;
class QDWnd;
class CQDDrawRequests;
class CQDGraphicsContext;
class CQDPixelIterator;
class CQDTimer;
class CQDView;

class CQDWindow {
public:
    // Style bits: drawn areas go to the flush list and Flush is called;
    // the window answers IsShown from its own hidden mark.
    static constexpr uint64_t kStyleHardwareFlush = uint64_t{1} << 30;
    static constexpr uint64_t kStyleOwnVisibility = uint64_t{1} << 31;
    // Draw's actions: a tick of the update timer, a requested draw (which
    // flushes at once).
    static constexpr int32_t kDrawTick = 0;
    static constexpr int32_t kDrawRequested = 1;
    // The flush runs on every this many update ticks.
    static constexpr int32_t kTicksPerFlush = 3;
    // The update timer's period, the single-precision 1/60 s.
    static constexpr double kUpdatePeriodSeconds = double(1.0F / 60.0F);

    CQDWindow();
    virtual ~CQDWindow();
    CQDWindow(const CQDWindow&) = delete;
    CQDWindow& operator=(const CQDWindow&) = delete;

    // Makes the host window and the picture (frame's size, filled with the
    // background) and keeps connection id, name and style; false while the
    // window exists or for a frame without pixels.
    bool Create(uint32_t connectionId, const std::string& name, const tDrawRect& frame, uint64_t style);
    // The window of a root view placed in an ordinary window of the desktop
    // (not a kit window): connection id 0, name "proxy", style 0, no host
    // and no picture. Its render list only collects what its views mark;
    // it never gets a timer and never reaches a unit.
    void MakeProxy(CQDView& root);
    bool IsProxy();
    bool IsCreated();
    uint32_t GetConnectionID();
    std::string GetName();
    tDrawRect GetFrame();
    uint64_t GetStyle();

    // Opaque by default black; fills the whole picture again and marks it.
    void SetBackground(uint32_t argb);

    // The 16 ms update timer on the host window; nothing when it runs (or
    // without a host). From another thread both are posted to the main
    // work queue when there is one.
    void startUpdateProcessing();
    void stopUpdateProcessing();
    bool IsUpdating();

    // One pass of the cycle (kDrawTick or kDrawRequested), on the main
    // thread: draws the render list, and on the flush tick hands the flush
    // list to Flush unless a hold is on.
    void Draw(int32_t action);
    // A draw now unless a hold is on (then it waits for the hold's end);
    // with wait, from another thread, returns once it ran.
    void Update(bool wait);
    void UpdateNowAndWait() { Update(true); }
    void BeginHold();
    void EndHold();
    // Draw(kDrawRequested) at once on the main thread, else posted to the
    // main work queue; with wait, returns once it ran (or was cancelled).
    void RequestDraw(bool wait);

    // Stops update processing, cancels the draws posted from other threads
    // (one running now finishes first) and lets host and picture go.
    void Close();
    // Whether the close box may close the window; a unit's window hides
    // itself instead and answers false.
    virtual bool QueryClose() { return true; }
    // The context the window's host lends its painter for each paint.
    CQDGraphicsContext& GetGraphicsContext();

    // With kStyleOwnVisibility the negation of the hidden mark, else the
    // visibility the owner set.
    bool IsShown();
    bool IsVisible();
    void SetVisible(bool visible);

    // Merges rect (window coordinates) into the render list.
    void AddDirtyRect(const tDrawRect& rect, int32_t display = 0, int32_t kind = CQDDirtyRect::kSendAndShow);
    // Merges rect into the flush list.
    void AddFlushRect(const tDrawRect& rect, int32_t display, int32_t kind);
    std::vector<CQDDirtyRect> RenderList();
    std::vector<CQDDirtyRect> FlushList();

    CQDView* GetRootView() { return root_; }
    // The host window, for the timers of the window's views; null before
    // Create and after Close. On the main thread.
    QDWnd* GetHostWnd();
    // Posts call to the main work queue, cancelled by Close; false when
    // there is none or the window closed.
    bool PostToMainThread(std::function<void()> call);
    void SetRootView(CQDView* view) { root_ = view; }

    // The mouse actions InjectMouse delivers: a move (a drag), the left
    // button's press, release and double click, the right button's.
    enum tInjectedMouse : int32_t {
        kMouseMove = 0,
        kMouseLeftDown = 1,
        kMouseLeftUp = 2,
        kMouseLeftDouble = 3,
        kMouseRightDown = 4,
        kMouseRightUp = 5,
        kMouseRightDouble = 6,
    };
    // A mouse action at (x, y) of the picture (a touch of the unit, a click
    // on the desktop) for the root view, with the Shift (bit 0) and
    // Control (bit 1) of keys; the left button's moves, presses, releases
    // and double clicks reach the views, the right button's no view takes,
    // a kind above 6 does nothing.
    void InjectMouse(int32_t kind, uint32_t keys, float x, float y);
    void InjectMouseDown(tDrawPoint point) { InjectMouse(kMouseLeftDown, 0, point.x, point.y); }
    void InjectMouseUp(tDrawPoint point) { InjectMouse(kMouseLeftUp, 0, point.x, point.y); }

    // Display types of the pixel readers: 1-bit row-major, 1-bit packed in
    // columns of 8 rows, RGB565.
    static constexpr int32_t kDisplayMono = 0;
    static constexpr int32_t kDisplayMonoHW1 = 1;
    static constexpr int32_t kDisplayRgb565 = 2;
    // A reader of the picture in that display type's format; null for
    // another type or without a picture. On the main thread, used before
    // the picture changes.
    std::unique_ptr<CQDPixelIterator> MakePixelReader(int32_t displayType);

    // The picture as it is now (a shared copy, null without one), for a
    // desktop window that shows it; on the main thread.
    QImage GetPicture();
    // The picture's pixel at (x, y) as ARGB; 0 outside it or without one.
    uint32_t PixelAt(int x, int y);
    // Writes the picture as a PNG file; false without one or on failure.
    bool SavePng(const std::string& path);

protected:
    // The areas drawn since the last flush, every kind 1, 2 or 3; on the
    // main thread, with no lock of the window held, also with an empty list.
    virtual void Flush(const std::vector<CQDDirtyRect>& /*list*/) {}
    // Draws area of the picture now (background, then the root view), on
    // the main thread: a window that sends what its views hold draws it
    // first.
    void RedrawArea(const tDrawRect& area) { DrawArea(area); }

private:
    struct Picture;

    // Draws one area of the picture: background, then the root view.
    void DrawArea(const tDrawRect& area);
    void StopTimer();

    KyLock lock_{"CQDWindow"};  // the fields below; a leaf
    uint32_t connectionId_ KY_GUARDED_BY(lock_) = 0;
    std::string name_ KY_GUARDED_BY(lock_);
    tDrawRect frame_ KY_GUARDED_BY(lock_);
    uint64_t style_ KY_GUARDED_BY(lock_) = 0;
    uint32_t background_ KY_GUARDED_BY(lock_) = 0xFF000000u;
    bool visible_ KY_GUARDED_BY(lock_) = false;
    bool hiddenMark_ KY_GUARDED_BY(lock_) = false;
    bool created_ KY_GUARDED_BY(lock_) = false;
    bool proxy_ KY_GUARDED_BY(lock_) = false;

    // Never held together with the flush-list lock.
    KyLock renderLock_{"CQDWindow render list"};
    std::vector<CQDDirtyRect> renderList_ KY_GUARDED_BY(renderLock_);
    KyLock flushLock_{"CQDWindow flush list"};
    std::vector<CQDDirtyRect> flushList_ KY_GUARDED_BY(flushLock_);
    int32_t holdCount_ KY_GUARDED_BY(flushLock_) = 0;
    bool updatePending_ KY_GUARDED_BY(flushLock_) = false;
    // Posts from other threads are refused once the window closed.
    bool closed_ KY_GUARDED_BY(flushLock_) = false;

    // On the main thread only.
    int32_t frameCounter_ = 0;
    std::unique_ptr<CBackgroundWnd> host_;
    std::unique_ptr<CQDTimer> timer_;
    std::atomic<bool> updating_{false};
    std::unique_ptr<Picture> picture_;
    std::unique_ptr<CQDGraphicsContext> context_;
    CQDView* root_ = nullptr;
    std::unique_ptr<CQDDrawRequests> requests_;
};
