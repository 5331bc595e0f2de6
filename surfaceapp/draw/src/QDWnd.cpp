/*
 * Keeps a tree of host windows and passes mouse, timer, close and paint calls on to the attached
 * view or window. A child's rectangle is relative to its parent, and the mapping methods walk up
 * the tree to convert points. DeliverMouse finds the target for a press by going down through
 * ChildFromPoint; the pressed window then holds the capture, so the release reaches it even when
 * the pointer has left it. Parents and children point at each other without owning, so the
 * destructor has to undo the links.
 */
#include "surfaceapp/draw/QDWnd.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "CQDGraphicsContextQt.h"
#include "surfaceapp/draw/CQDTimer.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/runtime/CPublishedServices.h"

namespace {

// Written and read on the user-interface thread only.
QDWnd* gCapture = nullptr;

}  // namespace

QDWnd* QDWnd::CaptureHolder()
{
    return gCapture;
}

QDWnd::QDWnd() = default;

QDWnd::~QDWnd()
{
    // A destroyed window must not stay the capture holder, or DeliverMouse would use a dangling
    // pointer at the next release.
    if (gCapture == this)
        gCapture = nullptr;
    for (auto& [id, entry] : timers_) {
        entry.loop->StopTimer(entry.loopTimer);
        entry.timer->ForgetHost();
    }
    // Children outlive their parent and become top windows of their own.
    for (QDWnd* child : children_)
        child->parent_ = nullptr;
    if (parent_ != nullptr)
        std::erase(parent_->children_, this);
}

bool QDWnd::CreateHost(CQDWindow* window, CQDView* view, const std::string& title, QDWnd* parent, const tDrawRect& rect)
{
    // A host is created once, and it cannot be its own parent, since the walks up the tree would
    // never end.
    if (created_ || parent == this)
        return false;
    created_ = true;
    window_ = window;
    view_ = view;
    title_ = title;
    rect_ = rect;
    parent_ = parent;
    if (parent_ != nullptr)
        parent_->children_.push_back(this);
    return true;
}

QDWnd& QDWnd::GetTopAncestor()
{
    QDWnd* top = this;
    while (top->parent_ != nullptr)
        top = top->parent_;
    return *top;
}

bool QDWnd::IsShown() const
{
    for (const QDWnd* at = this; at != nullptr; at = at->parent_) {
        if (!at->shown_)
            return false;
    }
    return true;
}

tDrawPoint QDWnd::ToTopLevel(tDrawPoint point) const
{
    // Stops before the top window, whose own position is not added. With a child at (10, 20) and a
    // grandchild at (5, 5) in it, the grandchild's point (1, 1) becomes (16, 26).
    for (const QDWnd* at = this; at->parent_ != nullptr; at = at->parent_)
        point = {point.x + at->rect_.x, point.y + at->rect_.y};
    return point;
}

// Converts by way of the top window, so both windows must share it; a null other gives the point
// in the top window's coordinates.
tDrawPoint QDWnd::MapPointTo(tDrawPoint point, const QDWnd* other) const
{
    point = ToTopLevel(point);
    if (other == nullptr)
        return point;
    const tDrawPoint origin = other->ToTopLevel({0, 0});
    return {point.x - origin.x, point.y - origin.y};
}

// Looks only one level down. The result is null outside the client area, and this window itself
// when no child is hit.
QDWnd* QDWnd::ChildFromPoint(tDrawPoint point, uint32_t skip)
{
    if (!RectContains(GetClientRect(), point))
        return nullptr;
    // Searched from the back, so the child added last wins where children overlap.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        QDWnd* c = *child;
        if ((skip & kSkipInvisible) != 0 && !c->shown_)
            continue;
        if ((skip & kSkipDisabled) != 0 && !c->enabled_)
            continue;
        if ((skip & kSkipTransparent) != 0 && c->transparent_)
            continue;
        if (RectContains(c->rect_, point))
            return c;
    }
    return this;
}

void QDWnd::OnLButtonDown(tDrawPoint point, uint32_t keys)
{
    if (view_ == nullptr)
        return;
    gCapture = this;
    view_->HandleMouseDown(point, keys);
}

void QDWnd::OnLButtonUp(tDrawPoint point, uint32_t keys)
{
    if (view_ == nullptr)
        return;
    // Released before the view's handler runs, so the handler no longer finds this window holding
    // the capture.
    if (gCapture == this)
        gCapture = nullptr;
    view_->HandleMouseUp(point, keys);
}

void QDWnd::OnClose()
{
    if (window_ != nullptr && window_->QueryClose())
        window_->Close();
}

bool QDWnd::OnTimer(uint64_t id)
{
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return false;
    // Nothing reads found after Fire, so a timer that unregisters itself inside it leaves no stale
    // iterator in use.
    found->second.timer->Fire();
    return true;
}

void QDWnd::Paint(QPainter& painter, const tDrawRect& area)
{
    if (view_ == nullptr)
        return;
    CQDWindow* window = view_->GetQDWindow();
    auto* gc = window != nullptr ? dynamic_cast<CQDGraphicsContextQt*>(&window->GetGraphicsContext()) : nullptr;
    if (gc == nullptr)
        return;
    // The painter is on loan for this one drawing and has to be detached before returning, as it
    // belongs to the caller.
    gc->Lend(painter);
    view_->Draw(*gc, area);
    gc->Detach(false);
}

uint64_t QDWnd::RegisterTimer(CQDTimer& timer, double periodSeconds)
{
    const uint64_t id = nextTimer_++;
    TimerEntry entry{&timer, PublishedMainLoop().Get(), 0};
    if (entry.loop) {
        // Whole milliseconds: 1/60 s is a timer of 16.
        const double milliseconds = std::clamp(periodSeconds * 1000.0, 0.0, 4.0e9);
        // The callback holds this window's pointer and the id, not the entry, so the loop's timer
        // must be stopped before the window goes. The clamp keeps the value within 32 bits.
        entry.loopTimer = entry.loop->StartTimer(static_cast<uint32_t>(milliseconds), [this, id] { OnTimer(id); });
    }
    timers_[id] = std::move(entry);
    return id;
}

void QDWnd::UnregisterTimer(uint64_t id)
{
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return;
    if (found->second.loop)
        found->second.loop->StopTimer(found->second.loopTimer);
    timers_.erase(found);
}

void CBackgroundWnd::Paint(QPainter& painter, const tDrawRect& area)
{
    // Fills the whole window rather than just the area, and before the base class, so that the
    // view is drawn on top.
    const QRectF whole(0, 0, GetRect().width, GetRect().height);
    if (GetBackgroundMode() == kSolid)
        painter.fillRect(whole, QColor::fromRgba(colour_));
    else if (GetBackgroundMode() == kBrush && brush_)
        painter.fillRect(whole, *brush_);
    QDWnd::Paint(painter, area);
}

QDWnd* DeliverMouse(QDWnd& top, tDrawPoint point, bool down, uint32_t keys)
{
    QDWnd* target = nullptr;
    tDrawPoint at = point;
    QDWnd* holder = QDWnd::CaptureHolder();
    // Only a release follows the capture, and only if the holder belongs to this tree; a press is
    // always placed by its position.
    if (!down && holder != nullptr && &holder->GetTopAncestor() == &top) {
        target = holder;
        at = top.MapPointTo(point, target);
    } else if (top.IsShown() && RectContains(top.GetClientRect(), point)) {
        // The deepest window under the point, one level at a time.
        const uint32_t skip = QDWnd::kSkipInvisible | QDWnd::kSkipDisabled | QDWnd::kSkipTransparent;
        target = &top;
        for (QDWnd* child = top.ChildFromPoint(at, skip); child != nullptr && child != target;
             child = target->ChildFromPoint(at, skip)) {
            // Each step makes the point relative to the child: (15, 18) over a child at (10, 10)
            // becomes (5, 8). The loop ends when a window returns itself, having no child there.
            at = {at.x - child->GetRect().x, at.y - child->GetRect().y};
            target = child;
        }
    }
    if (target == nullptr)
        return nullptr;
    if (down)
        target->OnLButtonDown(at, keys);
    else
        target->OnLButtonUp(at, keys);
    return target;
}
