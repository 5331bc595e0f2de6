/*
 * Gathers dirty rectangles in a list, growing an entry of the same display and kind when the union
 * wastes little area.
 */
#include "surfaceapp/draw/CQDDirtyRect.h"

namespace {

// In single precision, as the lists have always merged.
constexpr float kMergeFill = 0.95F;

float Area(const tDrawRect& rect)
{
    return rect.width * rect.height;
}

}  // namespace

void AddDirtyRect(std::vector<CQDDirtyRect>& list, const tDrawRect& rect, int32_t display, int32_t kind)
{
    if (rect.IsEmpty())
        return;
    for (CQDDirtyRect& entry : list) {
        if (entry.kind != kind || entry.display != display)
            continue;
        const tDrawRect held = entry.Rect();
        if (IntersectRects(held, rect).IsEmpty())
            continue;
        const tDrawRect merged = UnionRects(held, rect);
        // Two 10 by 10 squares 5 apart sideways merge: 200 against 0.95 * 150. Offset by 9 both
        // ways they stay separate: 200 against 0.95 * 361.
        if (Area(held) + Area(rect) < kMergeFill * Area(merged))
            continue;
        entry.x = merged.x;
        entry.y = merged.y;
        entry.width = merged.width;
        entry.height = merged.height;
        return;
    }
    list.push_back({rect.x, rect.y, rect.width, rect.height, display, kind});
}
