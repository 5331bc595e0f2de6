// CQDView: a rectangle of a window's picture that draws its own content,
// then its sub-views, then its child views; it marks what changed on its
// window, and routes mouse presses to the child view or sub-view under the
// pointer. The root view of a window lies at the window's origin; a child
// view's frame is in its parent's coordinates. All on the user-interface
// thread but invalidation, which any thread may ask for.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "surfaceapp/draw/CQDRect.h"

class CQDGraphicsContext;
class CQDTimer;
class CQDWindow;
class CQV2ViewlessBase;

class CQDView {
public:
    static constexpr uint32_t kKind = 0;

    CQDView() = default;
    // Leaves its parent's (or window's) lists.
    virtual ~CQDView();
    CQDView(const CQDView&) = delete;
    CQDView& operator=(const CQDView&) = delete;

    uint32_t GetKind() const { return kKind; }

    // The root view of window, at frame (in the window's picture).
    void AttachToWindow(CQDWindow& window, const tDrawRect& frame);
    // Forgets its window (which goes first).
    void DetachFromWindow() { window_ = nullptr; }
    // A child view of parent, at frame in the parent's coordinates.
    void CreateIn(CQDView& parent, const tDrawRect& frame);

    tDrawRect GetFrame() const { return frame_; }
    // (0, 0, width, height).
    tDrawRect GetBounds() const { return {0, 0, frame_.width, frame_.height}; }
    bool IsShown() const { return shown_.load(); }
    void Show(bool shown);
    CQDWindow* GetQDWindow() const;

    void Invalidate();
    // Marks rect (view coordinates) for the window's next draw; nothing
    // while the view or one of its parents is hidden.
    void InvalidateRect(const tDrawRect& rect);

    // Adds a sub-view its owner keeps alive; it is drawn in order of adding.
    void AddChild(CQV2ViewlessBase& child);

    // Draws clip (view coordinates): content, sub-views, child views.
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip);

    // A press and a release at point (view coordinates): a child view
    // under the point takes it first, then a sub-view, then the view.
    void HandleMouseDown(tDrawPoint point);
    void HandleMouseUp(tDrawPoint point);

    // A timer of the view fired (CQDTimer::CreateForView).
    void FireTimer(CQDTimer& timer) { OnTimer(timer); }

protected:
    virtual void OnDraw(CQDGraphicsContext&, const tDrawRect&) {}
    // Draws the shown sub-views that meet clip.
    virtual void DrawChildren(CQDGraphicsContext& gc, const tDrawRect& clip);
    virtual void OnMouseDown(tDrawPoint) {}
    virtual void OnMouseUp(tDrawPoint) {}
    // A view that wants a single tick destroys its timer here.
    virtual void OnTimer(CQDTimer&) {}

    const std::vector<CQV2ViewlessBase*>& Children() const { return children_; }

private:
    bool IsHidden() const;
    // Origin of the view in its window's picture.
    tDrawPoint WindowOrigin() const;

    CQDWindow* window_ = nullptr;
    CQDView* parent_ = nullptr;
    tDrawRect frame_;
    // Read by invalidation on any thread.
    std::atomic<bool> shown_{true};
    std::vector<CQV2ViewlessBase*> children_;
    std::vector<CQDView*> views_;
    CQDView* captured_ = nullptr;
};
