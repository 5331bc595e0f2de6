// tDrawRect and tDrawPoint: the drawing kit's rectangles (x, y, width,
// height) and points, in floats, with the intersection, union and hit test
// the views and the windows' invalidation share.
#pragma once

struct tDrawRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const tDrawRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    // A rectangle without width or without height holds nothing.
    bool IsEmpty() const { return width == 0 || height == 0; }
    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
};

struct tDrawPoint {
    float x = 0;
    float y = 0;
};

// Empty when either is empty; otherwise the common part, never of negative
// size (rectangles that only touch give a width or height of 0).
tDrawRect IntersectRects(const tDrawRect& a, const tDrawRect& b);
// An empty rectangle counts for nothing; otherwise the smallest rectangle
// that holds both.
tDrawRect UnionRects(const tDrawRect& a, const tDrawRect& b);
// All four edges count as inside.
bool RectContains(const tDrawRect& rect, tDrawPoint point);
tDrawRect OffsetRect(const tDrawRect& rect, float dx, float dy);
