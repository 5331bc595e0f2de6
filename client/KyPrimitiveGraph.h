// The wrapper of a graph primitive: a point and a curve the processor side
// draws and the surface side reads back, with their styles and colours.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyPrimitiveKindMembers.h"
#include "client/RazevWrapperMethods.h"

class KyRefCountedObj;

class KyPrimitiveGraph : public KyPrimitiveControl {
public:
    // A point of the graph (and the size of a bitmap): x, then y.
    struct tPoint {
        float x = 0;
        float y = 0;
    };
    // The library's style codes, passed as 32-bit integers.
    using tPointStyle = int32_t;
    using tCurveStyle = int32_t;

    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveGraph)

    // Bitmaps: the library handle of the given bitmap-table wrapper is
    // passed; the library does not provide them (5).
    RAZEV_WRAPPER_METHODS(KyPrimitiveGraph);
    tERR GetBitmapBackgroundSize(tPoint& size);
    tERR GetBitmapPointSize(tPoint& size);

    tERR DrawPoint(tPoint point);
    tERR GetPoint(tPoint& point);

    // The points cross as two arrays of 32-bit floats, the x and the y.
    tERR DrawCurve(const std::vector<tPoint>& curve);
    // Replaces `curve` only when the library answers 0.
    tERR GetCurve(std::vector<tPoint>& curve);
};
