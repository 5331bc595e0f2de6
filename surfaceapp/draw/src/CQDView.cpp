#include "surfaceapp/draw/CQDView.h"

#include <algorithm>
#include <utility>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

CQDView::~CQDView()
{
    if (parent_ != nullptr) {
        std::erase(parent_->views_, this);
        if (parent_->captured_ == this)
            parent_->captured_ = nullptr;
    }
    if (window_ != nullptr && window_->GetRootView() == this)
        window_->SetRootView(nullptr);
}

void CQDView::AttachToWindow(CQDWindow& window, const tDrawRect& frame)
{
    window_ = &window;
    parent_ = nullptr;
    frame_ = frame;
    window.SetRootView(this);
    Invalidate();
}

void CQDView::CreateIn(CQDView& parent, const tDrawRect& frame)
{
    parent_ = &parent;
    window_ = nullptr;
    frame_ = frame;
    parent.views_.push_back(this);
}

void CQDView::Show(bool shown)
{
    if (shown_.exchange(shown) == shown)
        return;
    if (parent_ != nullptr)
        parent_->InvalidateRect(frame_);
}

CQDWindow* CQDView::GetQDWindow() const
{
    const CQDView* view = this;
    while (view->parent_ != nullptr)
        view = view->parent_;
    return view->window_;
}

bool CQDView::IsHidden() const
{
    for (const CQDView* view = this; view != nullptr; view = view->parent_) {
        if (!view->shown_.load())
            return true;
    }
    return false;
}

tDrawPoint CQDView::WindowOrigin() const
{
    tDrawPoint origin;
    for (const CQDView* view = this; view != nullptr; view = view->parent_) {
        origin.x += view->frame_.x;
        origin.y += view->frame_.y;
    }
    return origin;
}

void CQDView::Invalidate()
{
    InvalidateRect(GetBounds());
}

void CQDView::InvalidateRect(const tDrawRect& rect)
{
    CQDWindow* window = GetQDWindow();
    if (window == nullptr || IsHidden())
        return;
    const tDrawPoint origin = WindowOrigin();
    const tDrawRect inWindow = OffsetRect(rect, origin.x, origin.y);
    if (inWindow.IsEmpty())
        return;
    window->AddDirtyRect(inWindow);
}

void CQDView::AddChild(CQV2ViewlessBase& child)
{
    child.SetOwner(this);
    children_.push_back(&child);
}

void CQDView::Draw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    OnDraw(gc, clip);
    DrawChildren(gc, clip);
    for (CQDView* view : views_) {
        if (!view->IsShown())
            continue;
        const tDrawRect part = IntersectRects(view->frame_, clip);
        if (part.IsEmpty())
            continue;
        gc.SaveState();
        gc.Translate(view->frame_.x, view->frame_.y);
        gc.SetClip(view->GetBounds());
        view->Draw(gc, OffsetRect(part, -view->frame_.x, -view->frame_.y));
        gc.RestoreState();
    }
}

void CQDView::DrawChildren(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    for (CQV2ViewlessBase* child : children_) {
        if (!child->IsShown())
            continue;
        const tDrawRect part = IntersectRects(child->GetFrame(), clip);
        if (!part.IsEmpty())
            child->Draw(gc, part);
    }
}

void CQDView::HandleMouseDown(tDrawPoint point)
{
    for (CQDView* view : views_) {
        if (view->IsShown() && RectContains(view->frame_, point)) {
            captured_ = view;
            view->HandleMouseDown({point.x - view->frame_.x, point.y - view->frame_.y});
            return;
        }
    }
    for (CQV2ViewlessBase* child : children_) {
        if (child->WantsInput() && RectContains(child->GetFrame(), point) && child->MouseDown(point))
            return;
    }
    OnMouseDown(point);
}

void CQDView::HandleMouseUp(tDrawPoint point)
{
    if (captured_ != nullptr) {
        CQDView* view = std::exchange(captured_, nullptr);
        view->HandleMouseUp({point.x - view->frame_.x, point.y - view->frame_.y});
        return;
    }
    OnMouseUp(point);
}
