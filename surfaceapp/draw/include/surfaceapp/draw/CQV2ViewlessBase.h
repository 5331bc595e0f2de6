// CQV2ViewlessBase: a light sub-view drawn inside its owner view, without a
// window of its own: its bounds in the view, visibility, a dirty mark for
// the next draw, and a lock that guards what other threads set.
#pragma once

#include <cstdint>

#include "platform/KyLock.h"
#include "surfaceapp/draw/CQDRect.h"

class CQDGraphicsContext;
class CQDView;

class CQV2ViewlessBase {
public:
    static constexpr uint32_t kKind = 3;

    CQV2ViewlessBase() = default;
    virtual ~CQV2ViewlessBase() = default;
    CQV2ViewlessBase(const CQV2ViewlessBase&) = delete;
    CQV2ViewlessBase& operator=(const CQV2ViewlessBase&) = delete;

    uint32_t GetKind() const { return kKind; }
    virtual void SetBounds(const tDrawRect& bounds) { bounds_ = bounds; }
    tDrawRect GetFrame() const { return bounds_; }
    bool IsShown() const { return visible_; }
    void Show(bool shown) { visible_ = shown; }
    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }
    CQDView* GetOwner() const { return owner_; }
    void SetOwner(CQDView* owner) { owner_ = owner; }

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
    // Whether the pointer is inside it; kept by the owner's routing.
    bool IsMouseInside() const { return mouseInside_; }
    void SetMouseInside(bool inside) { mouseInside_ = inside; }

protected:
    KyLock lock_{"viewless"};

private:
    tDrawRect bounds_;
    bool visible_ = true;
    bool dirty_ = false;
    bool mouseInside_ = false;
    CQDView* owner_ = nullptr;
};
