#include "surfaceapp/draw/CQDView.h"

#include <algorithm>
#include <utility>

#include "CQDPaintMarking.h"
#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

int32_t CQDView::ConnectEvent(tQDEventSignal& signal, tQDEventCallback callback)
{
    if (!callback)
        return -1;
    signal.push_back(std::move(callback));
    return int32_t(signal.size() - 1);
}

void CQDView::FireEvent(const tQDEventSignal& signal, CQDView* sender, CQDEventInfo* info, tQDEvent code)
{
    for (const tQDEventCallback& callback : signal)
        callback(sender, info, code);
}

CQDView::CQDView() = default;

CQDView::~CQDView()
{
    // Child views that outlive their parent are left without one.
    for (CQDView* view : views_)
        view->parent_ = nullptr;
    if (parent_ != nullptr) {
        std::erase(parent_->views_, this);
        if (parent_->captured_ == this)
            parent_->captured_ = nullptr;
    }
    if (window_ != nullptr && window_->GetRootView() == this)
        window_->SetRootView(nullptr);
    if (proxy_)
        proxy_->SetRootView(nullptr);
}

void CQDView::AttachToWindow(CQDWindow& window, const tDrawRect& frame, uint32_t flags)
{
    flags_ = flags;
    window_ = &window;
    parent_ = nullptr;
    frame_ = frame;
    window.SetRootView(this);
    Invalidate();
}

void CQDView::CreateIn(CQDView& parent, const tDrawRect& frame, uint32_t flags)
{
    flags_ = flags;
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

void CQDView::PlaceInOrdinaryWindow(const tDrawRect& frame, uint32_t flags)
{
    flags_ = flags;
    parent_ = nullptr;
    window_ = nullptr;
    frame_ = frame;
    ordinaryWindow_ = true;
}

CQDWindow* CQDView::GetQDWindow() const
{
    const CQDView* view = this;
    while (view->parent_ != nullptr)
        view = view->parent_;
    if (view->window_ != nullptr || !view->ordinaryWindow_)
        return view->window_;
    std::call_once(view->proxyMade_, [view] {
        auto proxy = std::make_unique<CQDWindow>();
        proxy->MakeProxy(*const_cast<CQDView*>(view));
        view->proxy_ = std::move(proxy);
    });
    return view->proxy_.get();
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

void CQDView::Invalidate(int32_t display)
{
    InvalidateRect(GetBounds(), display, 1);
}

void CQDView::InvalidateRect(const tDrawRect& rect, int32_t display, int32_t kind)
{
    CQDWindow* window = GetQDWindow();
    if (window == nullptr || IsHidden())
        return;
    const tDrawPoint origin = WindowOrigin();
    const tDrawRect inWindow = OffsetRect(rect, origin.x, origin.y);
    if (inWindow.IsEmpty())
        return;
    window->AddDirtyRect(inWindow, display, kind);
}

void CQDView::MarkForFlush(const tDrawRect& rect, int32_t kind)
{
    CQDWindow* window = GetQDWindow();
    if (window == nullptr || window->IsProxy() || (window->GetStyle() & CQDWindow::kStyleHardwareFlush) == 0)
        return;
    const tDrawPoint origin = WindowOrigin();
    window->AddFlushRect(OffsetRect(rect, origin.x, origin.y), 0, kind);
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
    if (CQDPaintMarking::IsOn() && (flags_ & kFlagNoFlush) == 0 && KyThread::IsMainThread())
        MarkForFlush(clip, 1);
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

void CQDView::HandleMouseDown(tDrawPoint point, uint32_t keys)
{
    for (CQDView* view : views_) {
        if (view->IsShown() && RectContains(view->frame_, point)) {
            captured_ = view;
            view->HandleMouseDown({point.x - view->frame_.x, point.y - view->frame_.y}, keys);
            return;
        }
    }
    for (CQV2ViewlessBase* child : children_) {
        if (child->WantsInput() && RectContains(child->GetFrame(), point) && child->MouseDown(point)) {
            capturedChild_ = child;
            return;
        }
    }
    OnMouseDown(point, keys);
}

void CQDView::HandleMouseUp(tDrawPoint point, uint32_t keys)
{
    if (captured_ != nullptr) {
        CQDView* view = std::exchange(captured_, nullptr);
        view->HandleMouseUp({point.x - view->frame_.x, point.y - view->frame_.y}, keys);
        return;
    }
    if (capturedChild_ != nullptr) {
        std::exchange(capturedChild_, nullptr)->MouseUp(point);
        return;
    }
    OnMouseUp(point, keys);
}

void CQDView::HandleDoubleClick(tDrawPoint point, uint32_t keys)
{
    for (CQDView* view : views_) {
        if (view->IsShown() && RectContains(view->frame_, point)) {
            view->HandleDoubleClick({point.x - view->frame_.x, point.y - view->frame_.y}, keys);
            return;
        }
    }
    for (CQV2ViewlessBase* child : children_) {
        if (child->WantsInput() && RectContains(child->GetFrame(), point) && child->DoubleClick(point))
            return;
    }
    OnDoubleClick(point, keys);
}

void CQDView::HandleMouseMove(tDrawPoint point, uint32_t keys)
{
    if (!mouseInside_) {
        mouseInside_ = true;
        OnMouseEnter(point, keys);
    }
    for (CQDView* view : views_) {
        const tDrawPoint inside{point.x - view->frame_.x, point.y - view->frame_.y};
        if (view->IsShown() && RectContains(view->frame_, point))
            view->HandleMouseMove(inside, keys);
        else if (view->mouseInside_)
            view->HandleMouseLeave();
    }
    for (CQV2ViewlessBase* child : children_) {
        if (!child->WantsInput())
            continue;
        if (RectContains(child->GetFrame(), point)) {
            if (!child->IsMouseInside()) {
                child->SetMouseInside(true);
                child->MouseEnter(point);
            }
            child->MouseMove(point);
        } else if (child->IsMouseInside()) {
            child->SetMouseInside(false);
            child->MouseLeave();
        }
    }
    OnMouseMove(point, keys);
}

void CQDView::HandleMouseLeave()
{
    for (CQDView* view : views_) {
        if (view->mouseInside_)
            view->HandleMouseLeave();
    }
    for (CQV2ViewlessBase* child : children_) {
        if (child->IsMouseInside()) {
            child->SetMouseInside(false);
            child->MouseLeave();
        }
    }
    mouseInside_ = false;
    OnMouseLeave();
}
