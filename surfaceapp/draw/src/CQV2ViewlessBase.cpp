/*
 * Keeps the geometry shared by viewless items: the area they cover, the text box inside the frame,
 * and the area to redraw while they are dirty.
 */
#include "surfaceapp/draw/CQV2ViewlessBase.h"

void CQV2ViewlessBase::SetFrame(const tDrawRect& frame)
{
    CQDViewless::SetFrame(frame);
    // The first frame with a height also sets the text height: after heights 20 and then 30 it
    // stays 20.
    if (textHeight_ == 0)
        textHeight_ = frame.height;
}

tDrawRect CQV2ViewlessBase::GetArea() const
{
    tDrawRect area = GetFrame();
    // The frame's y is then the bottom edge: y 50 with height 20 covers 30 to 50.
    if (bottomAnchored_)
        area.y -= area.height;
    return area;
}

bool CQV2ViewlessBase::GetDirtyFrame(tDrawRect& rect) const
{
    if (!IsDirty())
        return false;
    rect = GetArea();
    return true;
}

void CQV2ViewlessBase::AddBoundsTo(tDrawRect& rect) const
{
    tDrawRect dirty;
    if (GetDirtyFrame(dirty))
        rect = UnionRects(rect, dirty);
}

bool CQV2ViewlessBase::Intersects(const tDrawRect& rect) const
{
    return !IntersectRects(GetArea(), rect).IsEmpty();
}

void CQV2ViewlessBase::SetTextOffset(float offset)
{
    textOffset_ = offset;
    SetDirty(true);
}

void CQV2ViewlessBase::SetTextHeight(float height)
{
    textHeight_ = height;
    SetDirty(true);
}

tDrawRect CQV2ViewlessBase::GetTextRect() const
{
    const tDrawRect frame = GetFrame();
    return {frame.x, frame.y + textOffset_, frame.width, textHeight_};
}

tDrawPoint CQV2ViewlessBase::GetTextOrigin() const
{
    const tDrawRect frame = GetFrame();
    return {frame.x, frame.y + textOffset_};
}
