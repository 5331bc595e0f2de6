// CQDViewless: what every sub-view drawn inside a view without a window of
// its own has: its frame in the view, an identifier, the shown flag, the
// view it was added to (and whether that view owns it), and the drawing and
// mouse operations the view's routing calls.
#pragma once

#include <atomic>
#include <cstdint>

#include "surfaceapp/draw/CQDRect.h"
#include "surfaceapp/draw/CQD_GUIObj.h"

class CQDGraphicsContext;
class CQDView;

class CQDViewless : public CQD_GUIObj {
public:
    static constexpr uint32_t kKind = 3;

    CQDViewless() = default;

    uint32_t GetKind() const override { return kKind; }
    tDrawRect GetFrame() const override { return frame_; }
    // Stores the frame (view coordinates).
    void SetFrame(const tDrawRect& frame) override { frame_ = frame; }
    // Marks nothing for drawing.
    bool IsShown() const override { return shown_.load(std::memory_order_relaxed); }
    void Show(bool shown) override { shown_.store(shown, std::memory_order_relaxed); }
    uint32_t GetID() const override { return id_; }
    void SetID(uint32_t id) override { id_ = id; }
    // The view it was added to; null before.
    CQDView* GetParent() const { return parent_; }
    void SetParent(CQDView* parent) { parent_ = parent; }
    // Whether that view deletes it with itself (CQDView::AddChild of an
    // owned sub-view); set by the view.
    bool IsOwnedByParent() const { return ownedByParent_; }
    void SetOwnedByParent(bool owned) { ownedByParent_ = owned; }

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
    bool ownedByParent_ = false;
    CQDView* parent_ = nullptr;
};
