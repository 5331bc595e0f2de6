/*
 * Keeps one point and one curve of a graph primitive, with their colours and styles. Draw and
 * clear calls store the drawing and send it on; the handlers for arriving data store it and raise
 * a state-change callback instead of sending. The drawing is touched under the owner's optional
 * lock, in blocks that end before a message goes out or a callback runs. Colours and styles also
 * live in the attributes, which their getters treat as the source. Marshalled data passes through
 * the same handlers when it is applied.
 */
#include "protocol/model/ImplKyPrimitiveGraph.h"

#include "platform/KyOptionalLock.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyProcessorBatchSender.h"

// Pairs a word number with a member. GetExtraState and SetExtraState are both given this table, so
// writing and reading stay in step; state saved under other numbers would no longer match.
const std::array<KyKindStateWord<ImplKyPrimitiveGraph>, 8> ImplKyPrimitiveGraph::kStateWords{{
    {0, &ImplKyPrimitiveGraph::m_curveColor},
    {1, &ImplKyPrimitiveGraph::m_pointColor},
    {2, &ImplKyPrimitiveGraph::m_curveStyle},
    {3, &ImplKyPrimitiveGraph::m_pointStyle},
    {4, &ImplKyPrimitiveGraph::m_curveCleared},
    {5, &ImplKyPrimitiveGraph::m_pointCleared},
    {0, &ImplKyPrimitiveGraph::m_floatPair0},
    {1, &ImplKyPrimitiveGraph::m_floatPair1},
}};

ImplKyPrimitiveGraph::ImplKyPrimitiveGraph(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Graph)
{
    KyAttributes& attributes = Attributes();
    attributes.SetAttribute2(kAttrSpecificType, kPRM_Graph, false);
    // These are the attributes behind ReadStyle, so a getter called before a setter reports 0.
    for (const int32_t key : {kAttrPointColor, kAttrCurveColor, kAttrPointStyle, kAttrCurveStyle})
        attributes.SetAttribute2(key, 0, false);
}

int32_t ImplKyPrimitiveGraph::GetExtraState(KyPrimitiveExtraState& state)
{
    KyOptionalLock hold(OwnerLock());
    KyWriteKindState<ImplKyPrimitiveGraph>(*this, kStateWords, state);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::SetExtraState(const KyPrimitiveExtraState& state)
{
    KyOptionalLock hold(OwnerLock());
    KyReadKindState<ImplKyPrimitiveGraph>(*this, kStateWords, state);
    return KyStatus::kOK;
}

// ---- Styles and colours ----

template <typename T>
int32_t ImplKyPrimitiveGraph::StoreStyle(T& field, int32_t key, T value)
{
    // The member serves the state words and the attribute serves ReadStyle, so both are written;
    // with the member alone the next getter would bring the old value back.
    field = value;
    Attributes().SetAttribute2(key, static_cast<int32_t>(value), true);
    return KyStatus::kOK;
}

template <typename T>
int32_t ImplKyPrimitiveGraph::ReadStyle(T& field, int32_t key, T& out)
{
    int32_t value = 0;
    Attributes().GetAttribute(key, value);
    // Refreshes the member as well, so state words written later carry the attribute's value and
    // not an older one.
    field = static_cast<T>(value);
    out = field;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::SetPointStyle(tPointStyle style)
{
    return StoreStyle(m_pointStyle, kAttrPointStyle, style);
}

int32_t ImplKyPrimitiveGraph::SetPointColor(uint32_t color)
{
    return StoreStyle(m_pointColor, kAttrPointColor, color);
}

int32_t ImplKyPrimitiveGraph::SetCurveStyle(tCurveStyle style)
{
    return StoreStyle(m_curveStyle, kAttrCurveStyle, style);
}

int32_t ImplKyPrimitiveGraph::SetCurveColor(uint32_t color)
{
    if (GetState() != kStateAlive)
        return KyStatus::kObjectGone;
    return StoreStyle(m_curveColor, kAttrCurveColor, color);
}

int32_t ImplKyPrimitiveGraph::GetPointStyle(tPointStyle& style)
{
    return ReadStyle(m_pointStyle, kAttrPointStyle, style);
}

int32_t ImplKyPrimitiveGraph::GetPointColor(uint32_t& color)
{
    return ReadStyle(m_pointColor, kAttrPointColor, color);
}

int32_t ImplKyPrimitiveGraph::GetCurveStyle(tCurveStyle& style)
{
    return ReadStyle(m_curveStyle, kAttrCurveStyle, style);
}

int32_t ImplKyPrimitiveGraph::GetCurveColor(uint32_t& color)
{
    return ReadStyle(m_curveColor, kAttrCurveColor, color);
}

// ---- Drawing ----

int32_t ImplKyPrimitiveGraph::DrawPoint(const tPoint& point)
{
    // Both checks come before the store. Without a ready table the call reports an error, on a
    // frozen primitive it reports success, and either way the earlier point stays.
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen())
        return KyStatus::kOK;
    {
        // The braces limit the lock to the three stores; it is released before the point is queued
        // or sent.
        KyOptionalLock hold(OwnerLock());
        m_point = point;
        m_hasPoint = true;
        m_pointCleared = false;
    }
    // Batching needs both an owner and the flag. Otherwise, also without an owner, the point goes
    // out as a message of its own.
    if (GetOwnerControl() != nullptr && (GetFlags() & kProcessorBatching) != 0)
        KyProcessorBatchSender::GetInstance().QueueDrawPoint(BatchLink(), point.x, point.y, 0);
    else
        SendKindMessage(KyKindMessage::kGraphDrawPoint, 0, 0, point.x, point.y);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::ClearPoint()
{
    {
        KyOptionalLock hold(OwnerLock());
        m_point = tPoint{};
        m_pointCleared = true;
    }
    if (GetOwnerControl() != nullptr && (GetFlags() & kProcessorBatching) != 0)
        KyProcessorBatchSender::GetInstance().QueueClearPoint(BatchLink(), 0);
    else
        SendKindMessage(KyKindMessage::kGraphClearPoint);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::DrawCurve(const std::vector<tPoint>& points)
{
    if (GetState() != kStateAlive)
        return KyStatus::kObjectGone;
    {
        KyOptionalLock hold(OwnerLock());
        m_curve = points;
        m_hasCurve = true;
        m_curveCleared = false;
    }
    // A curve has any number of points, while SendKindMessage takes two integers and two floats,
    // so the owner sends it by a separate call. Without an owner the curve is stored and nothing
    // goes out.
    if (ImplKyControl* owner = GetOwnerControl())
        owner->SendGraphDrawCurve(GetIdValue(), points);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::ClearCurve()
{
    {
        KyOptionalLock hold(OwnerLock());
        m_curve.clear();
        m_curveCleared = true;
    }
    SendKindMessage(KyKindMessage::kGraphClearCurve);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::GetPoint(tPoint& point)
{
    KyOptionalLock hold(OwnerLock());
    point = m_point;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::GetCurve(std::vector<tPoint>& points)
{
    KyOptionalLock hold(OwnerLock());
    points = m_curve;
    return KyStatus::kOK;
}

bool ImplKyPrimitiveGraph::GetPointIsCleared()
{
    KyOptionalLock hold(OwnerLock());
    return m_pointCleared;
}

bool ImplKyPrimitiveGraph::GetGraphIsCleared()
{
    KyOptionalLock hold(OwnerLock());
    return m_curveCleared;
}

// Takes both halves and their flags under one lock, so a reader cannot pair a new point with an
// old flag. ResendDrawing and WriteGraphData work from this copy and hold no lock while they send
// or write.
ImplKyPrimitiveGraph::Drawing ImplKyPrimitiveGraph::CopyDrawing()
{
    KyOptionalLock hold(OwnerLock());
    return Drawing{m_point, m_curve, m_hasPoint, m_hasCurve};
}

int32_t ImplKyPrimitiveGraph::ResendDrawing()
{
    ImplKyControl* owner = GetOwnerControl();
    if (owner == nullptr)
        return KyStatus::kOK;
    const Drawing drawing = CopyDrawing();
    // A point at (0, 0) is a real point, so the flag and not the coordinates decides whether to
    // resend.
    if (drawing.hasPoint)
        SendKindMessage(KyKindMessage::kGraphDrawPoint, 0, 0, drawing.point.x, drawing.point.y);
    if (drawing.hasCurve)
        owner->SendGraphDrawCurve(GetIdValue(), drawing.curve);
    return KyStatus::kOK;
}

// ---- Receiving side ----

void ImplKyPrimitiveGraph::RaiseGraphChange(tKyGraphChange change, const tPoint& point, const char* format)
{
    // The handlers have left their locked blocks by now, so a callback that asks for the drawing
    // does not meet a lock held here. Without a surface, or with callbacks off, the drawing is
    // still updated and just the notice is dropped.
    if (!OwnerHasSurface() || HasFlag(kStateCallbacksOff))
        return;
    LogCallback(format);
    KyGraphChange record{change, point.x, point.y};
    RaiseOnSurface(kEVT_PRIM_StateChange, 0, CurrentIndex16(), &record, kPrimPayloadGraphChange);
}

// Stores and announces but sends nothing, so a point that came in is not echoed.
int32_t ImplKyPrimitiveGraph::OnDrawPoint(const tPoint& point)
{
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    {
        KyOptionalLock hold(OwnerLock());
        m_point = point;
        m_hasPoint = true;
        m_pointCleared = false;
    }
    RaiseGraphChange(kGraphChangeDrawPoint, point,
                     "surf->OnPrimitiveCallback( kEVT_PRIM_StateChange, draw point, ... ) ky prim: 0x%x, impl prim: "
                     "0x%x, id: %d");
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::OnClearPoint()
{
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    {
        KyOptionalLock hold(OwnerLock());
        // With the presence flag down, CopyDrawing reports no point and WriteGraphData writes a
        // single 0 in its place.
        m_pointCleared = true;
        m_hasPoint = false;
        m_point = tPoint{};
    }
    RaiseGraphChange(kGraphChangeClearPoint, tPoint{},
                     "surf->OnPrimitiveCallback( kEVT_PRIM_StateChange, clear point, ... ) ky prim: 0x%x, impl prim: "
                     "0x%x, id: %d");
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::OnDrawCurve(const std::vector<tPoint>& points)
{
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    {
        KyOptionalLock hold(OwnerLock());
        m_curve = points;
        m_hasCurve = true;
        m_curveCleared = false;
    }
    RaiseGraphChange(kGraphChangeDrawCurve, tPoint{},
                     "surf->OnPrimitiveCallback( kEVT_PRIM_StateChange, draw curve, ... ) ky prim: 0x%x, impl prim: "
                     "0x%x, id: %d");
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::OnClearCurve()
{
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    {
        KyOptionalLock hold(OwnerLock());
        m_curveCleared = true;
        m_hasCurve = false;
        m_curve.clear();
    }
    RaiseGraphChange(kGraphChangeClearCurve, tPoint{},
                     "surf->OnPrimitiveCallback( kEVT_PRIM_StateChange, clear curve, ... ) ky prim: 0x%x, impl prim: "
                     "0x%x, id: %d");
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveGraph::OnGraphMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message)
{
    // A drawn curve has no case here, as the message yields a single point; OnDrawCurve takes
    // curves whole. Other messages are passed over and reported as success.
    switch (KyReadKindMessage(message)) {
        case KyKindMessage::kGraphClearPoint:
            return OnClearPoint();
        case KyKindMessage::kGraphDrawPoint:
            return OnDrawPoint(tPoint{message.floats[KyKindMessageWord::kX], message.floats[KyKindMessageWord::kY]});
        case KyKindMessage::kGraphClearCurve:
            return OnClearCurve();
        default:
            return KyStatus::kOK;
    }
}

// ---- Marshalled form ----

void ImplKyPrimitiveGraph::WriteGraphData(CIFFHelper& helper)
{
    const Drawing drawing = CopyDrawing();
    // The values carry no labels, so ReadGraphData must follow this order exactly. An absent part
    // leaves just its 0 flag: a point (1, 2) without a curve gives the six values mark, 1, 1.0,
    // 2.0, 0, mark.
    helper.WriteInt(kOpeningMark);
    helper.WriteInt(drawing.hasPoint ? 1 : 0);
    if (drawing.hasPoint) {
        helper.WriteFloat(drawing.point.x);
        helper.WriteFloat(drawing.point.y);
    }
    helper.WriteInt(drawing.hasCurve ? 1 : 0);
    if (drawing.hasCurve) {
        helper.WriteInt(static_cast<int32_t>(drawing.curve.size()));
        for (const tPoint& point : drawing.curve) {
            helper.WriteFloat(point.x);
            helper.WriteFloat(point.y);
        }
    }
    helper.WriteInt(kClosingMark);
}

bool ImplKyPrimitiveGraph::ReadGraphData(CIFFHelper& helper, bool apply)
{
    // Collected aside first, so data that fails to read leaves the earlier drawing whole. With
    // apply false the data is read through and nothing changes.
    Drawing read{};
    helper.ReadInt();  // the opening mark
    // Only 1 means present; with another value no coordinates are read for the point.
    read.hasPoint = helper.ReadInt() == 1;
    if (read.hasPoint) {
        read.point.x = helper.ReadFloat();
        read.point.y = helper.ReadFloat();
    }
    read.hasCurve = helper.ReadInt() == 1;
    if (read.hasCurve) {
        const int32_t count = helper.ReadInt();
        if (count < 0)
            return false;
        // Points are taken one by one as the stream holds them, so that a
        // count beyond the stream costs no memory.
        for (int32_t i = 0; i < count && !helper.Failed(); ++i) {
            tPoint point;
            point.x = helper.ReadFloat();
            point.y = helper.ReadFloat();
            // A read that fails in the middle of a pair must not add a half-read point.
            if (!helper.Failed())
                read.curve.push_back(point);
        }
    }
    helper.ReadInt();  // the closing mark
    if (helper.Failed())
        return false;
    if (!apply)
        return true;
    // Absent parts are cleared rather than kept, so the new data replaces the whole drawing. Using
    // the handlers also raises the same callbacks as arriving messages do.
    if (read.hasPoint)
        OnDrawPoint(read.point);
    else
        OnClearPoint();
    if (read.hasCurve)
        OnDrawCurve(read.curve);
    else
        OnClearCurve();
    return true;
}
