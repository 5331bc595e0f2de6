// CQDDirtyRect: one entry of a screen window's render or flush list (an
// area, the unit display it belongs to, what the flush does with it), and
// the merge by which a new area joins a list.
#pragma once

#include <cstdint>
#include <vector>

#include "surfaceapp/draw/CQDRect.h"

struct CQDDirtyRect {
    // Kinds: copied to the screen only; sent to the unit and shown; sent
    // only (shown later); shown only (the unit holds the pixels).
    static constexpr int32_t kScreenOnly = 0;
    static constexpr int32_t kSendAndShow = 1;
    static constexpr int32_t kSendOnly = 2;
    static constexpr int32_t kShowOnly = 3;

    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    // 0 for the whole window, else 1 + the number of the unit display.
    int32_t display = 0;
    int32_t kind = kSendAndShow;

    tDrawRect Rect() const { return {x, y, width, height}; }
    bool operator==(const CQDDirtyRect&) const = default;
};

// Adds rect to list: it grows the first entry of the same kind and display
// that it overlaps (touching is not enough) when the two fill at least 0.95
// of their bounding box, else it is appended. An area without width or
// height adds nothing. The caller holds the list's lock.
void AddDirtyRect(std::vector<CQDDirtyRect>& list, const tDrawRect& rect, int32_t display, int32_t kind);
