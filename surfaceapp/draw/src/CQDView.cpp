#include "surfaceapp/draw/CQDView.h"

#include <algorithm>
#include <utility>

#include "CQDPaintMarking.h"
#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDViewless.h"
#include "surfaceapp/draw/CQDWindow.h"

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
        // What it covered shows the parent again.
        parent_->InvalidateRect(frame_);
    }
    // The owned sub-views leave the lists before they go.
    for (const std::unique_ptr<CQDViewless>& child : owned_) {
        for (std::vector<CQDViewless*>* list : {&backDraw_, &frontDraw_, &backInput_, &frontInput_})
            std::erase(*list, child.get());
    }
    capturedChild_ = nullptr;
    owned_.clear();
    if (window_ != nullptr && window_->GetRootView() == this)
        window_->SetRootView(nullptr);
    if (proxy_)
        proxy_->SetRootView(nullptr);
}

void CQDView::AttachToWindow(CQDWindow& window, const tDrawRect& frame, uint32_t flags)
{
    // The root it replaces forgets the window, which forgets that root.
    if (CQDView* previous = window.GetRootView(); previous != nullptr && previous != this)
        previous->DetachFromWindow();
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

void CQDView::SetFrame(const tDrawRect& frame)
{
    const tDrawRect old = frame_;
    frame_ = frame;
    if (parent_ != nullptr) {
        parent_->InvalidateRect(old);
        parent_->InvalidateRect(frame);
    }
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

int32_t CQDView::AddTo(CQDView& view, CQDViewless& child, std::vector<CQDViewless*>& draw,
                       std::vector<CQDViewless*>& input)
{
    child.SetParent(&view);
    draw.push_back(&child);
    if (child.WantsInput())
        input.push_back(&child);
    return int32_t(draw.size() - 1);
}

int32_t CQDView::AddChild(CQDViewless& child)
{
    return AddTo(*this, child, frontDraw_, frontInput_);
}

int32_t CQDView::AddChild(std::unique_ptr<CQDViewless> child)
{
    if (!child)
        return -1;
    child->SetOwnedByParent(true);
    const int32_t index = AddTo(*this, *child, frontDraw_, frontInput_);
    owned_.push_back(std::move(child));
    return index;
}

int32_t CQDView::AddBackChild(CQDViewless& child)
{
    return AddTo(*this, child, backDraw_, backInput_);
}

template <typename Visit>
bool CQDView::ForEachInput(Visit visit) const
{
    for (const std::vector<CQDViewless*>* list : {&backInput_, &frontInput_}) {
        for (CQDViewless* child : *list) {
            if (visit(*child))
                return true;
        }
    }
    return false;
}

void CQDView::Draw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    DrawList(backDraw_, gc, clip);
    OnDraw(gc, clip);
    DrawChildren(gc, clip);
    // A child view made earlier lies above those made after it, as the
    // mouse finds it first: it is drawn last.
    for (auto at = views_.rbegin(); at != views_.rend(); ++at) {
        CQDView* view = *at;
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
    DrawList(frontDraw_, gc, clip);
}

void CQDView::DrawList(const std::vector<CQDViewless*>& list, CQDGraphicsContext& gc, const tDrawRect& clip)
{
    for (CQDViewless* child : list) {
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
    const bool taken = ForEachInput([&](CQDViewless& child) {
        if (!RectContains(child.GetFrame(), point) || !child.MouseDown(point))
            return false;
        capturedChild_ = &child;
        return true;
    });
    if (!taken)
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
    const bool taken = ForEachInput(
        [&](CQDViewless& child) { return RectContains(child.GetFrame(), point) && child.DoubleClick(point); });
    if (!taken)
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
    ForEachInput([&](CQDViewless& child) {
        if (RectContains(child.GetFrame(), point)) {
            if (!child.IsMouseInside()) {
                child.SetMouseInside(true);
                child.MouseEnter(point);
            }
            child.MouseMove(point);
        } else if (child.IsMouseInside()) {
            child.SetMouseInside(false);
            child.MouseLeave();
        }
        return false;
    });
    OnMouseMove(point, keys);
}

void CQDView::HandleMouseLeave()
{
    for (CQDView* view : views_) {
        if (view->mouseInside_)
            view->HandleMouseLeave();
    }
    ForEachInput([](CQDViewless& child) {
        if (child.IsMouseInside()) {
            child.SetMouseInside(false);
            child.MouseLeave();
        }
        return false;
    });
    mouseInside_ = false;
    OnMouseLeave();
}
