#include "surfaceapp/units/base/COLedView.h"

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDViewless.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

#include <algorithm>
#include <cstdio>

namespace {

// Whether the item's area meets rect: a tracking sub-view by its own
// test, any other by its frame.
bool Meets(const CQDViewless& item, const tDrawRect& rect)
{
    if (const auto* tracking = dynamic_cast<const CQV2ViewlessBase*>(&item))
        return tracking->Intersects(rect);
    return !IntersectRects(item.GetFrame(), rect).IsEmpty();
}

}  // namespace

COLedView::~COLedView() = default;

void COLedView::Create(CQDView& parent, float x, float y)
{
    CreateIn(parent, {x, y, GetPageWidth(), GetPageHeight()}, kPageFlags);
    ResetChannelItems();
    BuildItems();
    KyScopedLock held(lock_);
    created_ = true;
}

bool COLedView::IsCreated()
{
    KyScopedLock held(lock_);
    return created_;
}

void COLedView::ResetChannelItems()
{
    const tDrawRect whole{0, 0, GetPageWidth(), GetPageHeight()};
    KyScopedLock held(lock_);
    pending_ = whole;
    changed_ = true;
    for (CQDViewless* item : items_)
        if (auto* tracking = dynamic_cast<CQV2ViewlessBase*>(item))
            tracking->SetDirty(true);
    pendingItems_ = items_;
}

void COLedView::MarkChanged(const tDrawRect& rect)
{
    KyScopedLock held(lock_);
    MarkChangedLocked(rect);
}

void COLedView::MarkChangedLocked(const tDrawRect& rect)
{
    if (rect.IsEmpty())
        return;
    pending_ = pending_.IsEmpty() ? rect : UnionRects(pending_, rect);
    changed_ = true;
}

void COLedView::MarkItemChanged(const CQV2ViewlessBase& item)
{
    tDrawRect area;
    item.AddBoundsTo(area);
    MarkChanged(area);
}

void COLedView::AddPendingItem(CQDViewless* item)
{
    if (item == nullptr)
        return;
    KyScopedLock held(lock_);
    if (std::find(pendingItems_.begin(), pendingItems_.end(), item) == pendingItems_.end())
        pendingItems_.push_back(item);
    changed_ = true;
}

std::optional<tDrawRect> COLedView::LatchChanges()
{
    KyScopedLock held(lock_);
    if (!changed_)
        return std::nullopt;
    changed_ = false;
    flushRect_ = std::exchange(pending_, tDrawRect{});
    drawList_ = std::exchange(pendingItems_, {});
    for (CQDViewless* item : items_)
        if (Meets(*item, flushRect_) && std::find(drawList_.begin(), drawList_.end(), item) == drawList_.end())
            drawList_.push_back(item);
    flushing_ = true;
    return flushRect_;
}

void COLedView::ChannelDetailedChangeOccurred(int32_t track, int32_t item, int32_t subitem, int32_t value)
{
    std::printf("COLedView::ChannelDetailedChangeOccurred(): track: %d, item: %d, subitem: %d, value: %d\n", int(track),
                int(item), int(subitem), int(value));
}

tDrawRect COLedView::GetFlushRect()
{
    KyScopedLock held(lock_);
    return flushRect_;
}

std::vector<CQDViewless*> COLedView::GetDrawList()
{
    KyScopedLock held(lock_);
    return drawList_;
}

void COLedView::EndFlush()
{
    KyScopedLock held(lock_);
    flushRect_ = {};
    drawList_.clear();
    flushing_ = false;
}

void COLedView::SetDisplayType(int32_t type)
{
    KyScopedLock held(lock_);
    displayType_ = type;
}

int32_t COLedView::GetDisplayType()
{
    KyScopedLock held(lock_);
    return displayType_;
}

void COLedView::Detach()
{
    KyScopedLock held(lock_);
    attached_ = false;
}

bool COLedView::IsAttached()
{
    KyScopedLock held(lock_);
    return attached_;
}

void COLedView::SetItems(std::vector<CQDViewless*> items)
{
    KyScopedLock held(lock_);
    items_ = std::move(items);
    // An item that left the page is not drawn by a flush of it.
    const std::vector<CQDViewless*> kept = items_;
    std::erase_if(pendingItems_,
                  [&kept](CQDViewless* item) { return std::find(kept.begin(), kept.end(), item) == kept.end(); });
}

std::vector<CQDViewless*> COLedView::GetItems()
{
    KyScopedLock held(lock_);
    return items_;
}

void COLedView::ClearAtNextDraw()
{
    KyScopedLock held(lock_);
    clearAtNextDraw_ = true;
}

void COLedView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    std::vector<CQDViewless*> items;
    bool clear = false;
    {
        KyScopedLock held(lock_);
        items = flushing_ ? drawList_ : items_;
        clear = std::exchange(clearAtNextDraw_, false);
    }
    if (clear) {
        gc.SaveState();
        gc.SetFillColor(0xFF000000u);
        gc.FillRect(GetBounds());
        gc.RestoreState();
    }
    // The displays are white on black: outlines an item draws without a
    // colour of its own (a text box's border) are white.
    gc.SaveState();
    gc.SetLineColor(0xFFFFFFFFu);
    for (CQDViewless* item : items)
        if (item->IsShown())
            item->Draw(gc, clip);
    gc.RestoreState();
}
