// CQDWindow: one screen of the drawing kit, an off-screen picture of its
// size that its root view draws into. Views mark rectangles dirty (from
// any thread, merged into one area under the window's lock); each update
// tick draws that area, and every third tick first runs the window's flush
// step, which a derived window overrides. Ticks do nothing unless update
// processing runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDRect.h"

class CQDGraphicsContext;
class CQDView;

class CQDWindow {
public:
    // The flush step runs on every this many update ticks.
    static constexpr uint32_t kTicksPerFlush = 3;

    CQDWindow();
    virtual ~CQDWindow();
    CQDWindow(const CQDWindow&) = delete;
    CQDWindow& operator=(const CQDWindow&) = delete;

    // Makes the picture (frame's size, filled with the background) and
    // keeps name, frame and flags; false while the window exists or for a
    // frame without pixels.
    bool Create(const std::string& name, const tDrawRect& frame, uint32_t flags);
    bool IsCreated();
    std::string GetName();
    tDrawRect GetFrame();
    uint32_t GetFlags();
    // Bit 31 of the flags given at creation.
    bool HasFlag31() { return (GetFlags() & 0x80000000u) != 0; }

    // Opaque by default black; fills the whole picture again and marks it.
    void SetBackground(uint32_t argb);

    void StartUpdateProcessing();
    void StopUpdateProcessing();
    bool IsUpdating();
    // One step of update processing.
    void Tick();
    // Draws the dirty area now; false when there was none.
    bool DrawNow();
    // Stops update processing and lets the picture go.
    void Close();
    // Whether the close box may close the window; a unit's window hides
    // itself instead and answers false.
    virtual bool QueryClose() { return true; }
    // The context the window's host lends its painter for each paint.
    CQDGraphicsContext& GetGraphicsContext();

    bool IsVisible();
    void SetVisible(bool visible);

    void AddDirtyRect(const tDrawRect& rect);
    tDrawRect PendingRect();

    CQDView* GetRootView() { return root_; }
    void SetRootView(CQDView* view) { root_ = view; }

    // A press and release of the mouse at point of the picture.
    void InjectMouseDown(tDrawPoint point);
    void InjectMouseUp(tDrawPoint point);

    // The picture's pixel at (x, y) as ARGB; 0 outside it or without one.
    uint32_t PixelAt(int x, int y);
    // Writes the picture as a PNG file; false without one or on failure.
    bool SavePng(const std::string& path);

protected:
    // The update step of every third tick.
    virtual void Flush() {}

private:
    struct Picture;

    KyLock lock_{"CQDWindow"};  // the fields below; a leaf
    std::string name_ KY_GUARDED_BY(lock_);
    tDrawRect frame_ KY_GUARDED_BY(lock_);
    uint32_t flags_ KY_GUARDED_BY(lock_) = 0;
    uint32_t background_ KY_GUARDED_BY(lock_) = 0xFF000000u;
    bool updating_ KY_GUARDED_BY(lock_) = false;
    bool visible_ KY_GUARDED_BY(lock_) = false;
    bool created_ KY_GUARDED_BY(lock_) = false;
    tDrawRect dirty_ KY_GUARDED_BY(lock_);
    uint32_t ticks_ = 0;
    // Drawn on the user-interface thread only.
    std::unique_ptr<Picture> picture_;
    std::unique_ptr<CQDGraphicsContext> context_;
    CQDView* root_ = nullptr;
};
