#include "surfaceapp/units/base/COLedView.h"

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDViewless.h"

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
}

void COLedView::MarkChanged(const tDrawRect& rect)
{
    if (rect.IsEmpty())
        return;
    KyScopedLock held(lock_);
    pending_ = UnionRects(pending_, rect);
    changed_ = true;
}

std::optional<tDrawRect> COLedView::LatchChanges()
{
    KyScopedLock held(lock_);
    if (!changed_)
        return std::nullopt;
    changed_ = false;
    return std::exchange(pending_, tDrawRect{});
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
        items = items_;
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
