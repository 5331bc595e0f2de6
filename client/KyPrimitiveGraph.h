// The wrapper of a graph primitive: a point and a curve the processor side
// draws and the surface side reads back, with their styles and colours.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyPrimitiveKindMembers.h"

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
    tERR LoadBitmapBackground(KyRefCountedObj& table);
    tERR GetBitmapBackgroundSize(tPoint& size);
    tERR LoadBitmapPoint(KyRefCountedObj& table);
    tERR GetBitmapPointSize(tPoint& size);

    tERR SetPointStyle(tPointStyle style);
    tERR GetPointStyle(tPointStyle& style);
    tERR SetPointColor(uint32_t color);
    tERR GetPointColor(uint32_t& color);
    tERR DrawPoint(tPoint point);
    tERR GetPoint(tPoint& point);
    tERR ClearPoint();
    bool GetPointIsCleared();

    tERR SetCurveStyle(tCurveStyle style);
    tERR GetCurveStyle(tCurveStyle& style);
    tERR SetCurveColor(uint32_t color);
    tERR GetCurveColor(uint32_t& color);
    // The points cross as two arrays of 32-bit floats, the x and the y.
    tERR DrawCurve(const std::vector<tPoint>& curve);
    // Replaces `curve` only when the library answers 0.
    tERR GetCurve(std::vector<tPoint>& curve);
    tERR ClearCurve();
    bool GetGraphIsCleared();
};
