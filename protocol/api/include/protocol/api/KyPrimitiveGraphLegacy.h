// KyPrimitiveGraphLegacy: the client-side graph primitive: one point and one
// curve drawn by the processor side and read back on the surface side, with
// the style and colour of each kept as attributes 50 to 53. Every method
// logs its call.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/api/KyPrimitiveKind.h"
#include "protocol/model/ImplKyPrimitiveGraph.h"

class KyPrimitiveGraphLegacy final : public KyPrimitiveKind<ImplKyPrimitiveGraph> {
public:
    // The value a curve log line shows for a point the curve lacks.
    static constexpr float kMissingPoint = -99.9F;

    // An integer table with the two values 0 and 1.
    void SetUpLibraryTable();

    int32_t SetPointStyle(tPointStyle style);
    int32_t GetPointStyle(tPointStyle& style);
    int32_t SetPointColor(uint32_t color);
    int32_t GetPointColor(uint32_t& color);
    int32_t SetCurveStyle(tCurveStyle style);
    int32_t GetCurveStyle(tCurveStyle& style);
    // 25 when the implementation is being destroyed.
    int32_t SetCurveColor(uint32_t color);
    int32_t GetCurveColor(uint32_t& color);

    // 7 while the table is not initialised; 0 and nothing kept while frozen.
    int32_t DrawPoint(tPoint point);
    int32_t ClearPoint();
    int32_t GetPoint(tPoint& point);
    bool GetPointIsCleared();
    // 25 when the implementation is being destroyed.
    int32_t DrawCurve(std::vector<tPoint>& points);
    int32_t GetCurve(std::vector<tPoint>& points);
    int32_t ClearCurve();
    bool GetGraphIsCleared();

    // Bitmaps are not provided: 5, nothing done and no size given.
    int32_t LoadBitmapBackground(void* table);
    int32_t LoadBitmapPoint(void* table);
    int32_t GetBitmapBackgroundSize(tPoint& size);
    int32_t GetBitmapPointSize(tPoint& size);
};
