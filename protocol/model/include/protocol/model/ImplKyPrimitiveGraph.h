// ImplKyPrimitiveGraph: the graph primitive: one point and one curve that
// the processor side draws and clears and the surface side shows, with the
// style and colour of each kept as attributes, and the graph's part of the
// marshalled primitive.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dof_comm/SharedRecords.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyPrimitiveKind.h"

class CIFFHelper;

using tPoint = DOF_RAZEV_Types::OnePoint;
// Styles are the client's numbers; the library does not interpret them.
using tPointStyle = int32_t;
using tCurveStyle = int32_t;

class ImplKyPrimitiveGraph : public ImplKyPrimitiveKind {
public:
    // Integer attributes of the styles and colours.
    static constexpr int32_t kAttrCurveColor = 50;
    static constexpr int32_t kAttrCurveStyle = 51;
    static constexpr int32_t kAttrPointColor = 52;
    static constexpr int32_t kAttrPointStyle = 53;
    // Marks around the graph's part of a marshalled primitive.
    static constexpr int32_t kOpeningMark = 0x00001212;
    static constexpr int32_t kClosingMark = 0x00002121;

    explicit ImplKyPrimitiveGraph(KyPrimitiveControlLegacy* interfaceObject);

    int32_t GetExtraState(KyPrimitiveExtraState& state) override;
    int32_t SetExtraState(const KyPrimitiveExtraState& state) override;
    // Keeps table and index.
    int32_t Reset() override { return KyStatus::kOK; }

    // ---- Styles and colours ----
    int32_t SetPointStyle(tPointStyle style);
    int32_t SetPointColor(uint32_t color);
    int32_t SetCurveStyle(tCurveStyle style);
    // 25 on an object that is being destroyed.
    int32_t SetCurveColor(uint32_t color);
    int32_t GetPointStyle(tPointStyle& style);
    int32_t GetPointColor(uint32_t& color);
    int32_t GetCurveStyle(tCurveStyle& style);
    int32_t GetCurveColor(uint32_t& color);

    // ---- Drawing (processor side) ----
    // 7 while the table is not ready; 0 and nothing while frozen.
    int32_t DrawPoint(const tPoint& point);
    int32_t ClearPoint();
    // 25 on an object that is being destroyed.
    int32_t DrawCurve(const std::vector<tPoint>& points);
    int32_t ClearCurve();
    int32_t GetPoint(tPoint& point);
    int32_t GetCurve(std::vector<tPoint>& points);
    bool GetPointIsCleared();
    bool GetGraphIsCleared();

    // ---- Receiving side (the surface learns what was drawn) ----
    virtual int32_t OnDrawPoint(const tPoint& point);
    virtual int32_t OnClearPoint();
    virtual int32_t OnDrawCurve(const std::vector<tPoint>& points);
    virtual int32_t OnClearCurve();
    // Sends the point and the curve once more, when they were drawn.
    virtual int32_t ResendDrawing();
    // A received graph message (kind 8).
    int32_t OnGraphMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message);

    // ---- The graph's part of the marshalled primitive ----
    void WriteGraphData(CIFFHelper& helper);
    // False when the stream ends early or the point count is negative;
    // with apply (and only when all was read) the point and the curve are
    // drawn or cleared through the receiving operations.
    bool ReadGraphData(CIFFHelper& helper, bool apply);
    void WriteKindData(CIFFHelper& helper) override { WriteGraphData(helper); }
    bool ReadKindData(CIFFHelper& helper, bool apply) override { return ReadGraphData(helper, apply); }

private:
    struct Drawing {
        tPoint point;
        std::vector<tPoint> curve;
        bool hasPoint;
        bool hasCurve;
    };
    Drawing CopyDrawing();
    template <typename T>
    int32_t StoreStyle(T& field, int32_t key, T value);
    template <typename T>
    int32_t ReadStyle(T& field, int32_t key, T& out);
    // Raises the graph change on the surface unless callbacks are off.
    void RaiseGraphChange(tKyGraphChange change, const tPoint& point, const char* what);

    static const std::array<KyKindStateWord<ImplKyPrimitiveGraph>, 8> kStateWords;

    // Guarded by the owner control's object lock where one exists.
    tPoint m_point{0.5F, 0.5F};
    std::vector<tPoint> m_curve;
    bool m_hasPoint = false;
    bool m_hasCurve = false;
    bool m_pointCleared = true;
    bool m_curveCleared = true;
    int32_t m_pointStyle = 0;
    uint32_t m_pointColor = 0;
    int32_t m_curveStyle = 0;
    uint32_t m_curveColor = 0;
    // Travels only in the kind state.
    float m_floatPair0 = 1.0F;
    float m_floatPair1 = 1.0F;
};
