#include "surfaceapp/draw/CQDRect.h"

#include <algorithm>

tDrawRect IntersectRects(const tDrawRect& a, const tDrawRect& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return {};
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    return {x, y, std::max(0.0F, std::min(a.Right(), b.Right()) - x),
            std::max(0.0F, std::min(a.Bottom(), b.Bottom()) - y)};
}

tDrawRect UnionRects(const tDrawRect& a, const tDrawRect& b)
{
    if (a.IsEmpty())
        return b.IsEmpty() ? tDrawRect{} : b;
    if (b.IsEmpty())
        return a;
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y};
}

bool RectContains(const tDrawRect& rect, tDrawPoint point)
{
    return point.x >= rect.x && point.y >= rect.y && rect.Right() >= point.x && rect.Bottom() >= point.y;
}

tDrawRect OffsetRect(const tDrawRect& rect, float dx, float dy)
{
    return {rect.x + dx, rect.y + dy, rect.width, rect.height};
}
