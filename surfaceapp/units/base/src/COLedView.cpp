#include "surfaceapp/units/base/COLedView.h"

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
