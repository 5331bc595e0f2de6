// CQDViewless: what every sub-view drawn inside a view without a window of
// its own has: its frame in the view, an identifier, the shown flag, the
// view it was added to, and the drawing and mouse operations the view's
// routing calls.
#pragma once

#include <atomic>
#include <cstdint>

#include "surfaceapp/draw/CQDRect.h"

class CQDGraphicsContext;
class CQDView;

class CQDViewless {
public:
    static constexpr uint32_t kKind = 3;

    CQDViewless() = default;
    virtual ~CQDViewless() = default;
    CQDViewless(const CQDViewless&) = delete;
    CQDViewless& operator=(const CQDViewless&) = delete;

    uint32_t GetKind() const { return kKind; }
    tDrawRect GetFrame() const { return frame_; }
    // Stores the frame (view coordinates).
    virtual void SetFrame(const tDrawRect& frame) { frame_ = frame; }
    // Marks nothing for drawing.
    bool IsShown() const { return shown_.load(std::memory_order_relaxed); }
    void Show(bool shown) { shown_.store(shown, std::memory_order_relaxed); }
    uint32_t GetID() const { return id_; }
    virtual void SetID(uint32_t id) { id_ = id; }
    // The view it was added to; null before.
    CQDView* GetParent() const { return parent_; }
    void SetParent(CQDView* parent) { parent_ = parent; }

    // Draws the part of it inside clip (view coordinates).
    virtual void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) = 0;
    // Whether mouse presses inside it reach it.
    virtual bool WantsInput() const { return false; }
    // True when it took the press.
    virtual bool MouseDown(tDrawPoint) { return false; }
    // True when it took the double click (which takes no capture).
    virtual bool DoubleClick(tDrawPoint) { return false; }
    // The release of the press it took, wherever the pointer is.
    virtual void MouseUp(tDrawPoint) {}
    virtual void MouseMove(tDrawPoint) {}
    virtual void MouseEnter(tDrawPoint) {}
    virtual void MouseLeave() {}
    // Whether the pointer is inside it; kept by the parent's routing.
    bool IsMouseInside() const { return mouseInside_; }
    void SetMouseInside(bool inside) { mouseInside_ = inside; }

private:
    tDrawRect frame_;
    uint32_t id_ = 0;
    std::atomic<bool> shown_{true};
    bool mouseInside_ = false;
    CQDView* parent_ = nullptr;
};
