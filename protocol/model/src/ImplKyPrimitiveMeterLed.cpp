/*
 * Lets meters and LEDs in a multi-meter control hand their values to that control instead of
 * sending them themselves. KyMeterRouting recognises the control by its type and gives it out only
 * while two node attributes have the required values; the setters then choose between level and
 * clip state by primitive id. Where the route or the id does not fit, the call goes on to
 * ImplKyPrimitiveKind, the ordinary path.
 */
#include "protocol/model/ImplKyPrimitiveMeterLed.h"

#include "platform/KyOptionalLock.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlMultiMeter.h"

namespace {

constexpr int32_t kBatchedLevel = 3;
constexpr int32_t kBatchedPeerLevel = 2;
constexpr uint32_t kFirstClipId = 16;

// A clip value (ids 16 to 25) by its integer value: the table's value at the
// index for it.
int32_t PublishClipValue(ImplKyPrimitiveControl& primitive, ImplKyControlMultiMeter& meter, int32_t value)
{
    // Going through the index replaces the caller's value with one the table holds, so what is
    // published belongs to a real position.
    uint16_t index = 0;
    primitive.GetIndexForValue(value, index);
    int32_t atIndex = 0;
    primitive.GetValueAt(index, atIndex);
    return meter.PublishClipState(primitive.GetIdValue(), static_cast<float>(atIndex));
}

bool IsClipId(uint32_t id)
{
    return id >= kFirstClipId && id <= KyMeterRouting::kLastClipId;
}

}  // namespace

// ---- Routing ----

void KyMeterRouting::Link(ImplKyControl* owner)
{
    // Gives null for a null owner or another type of control, which puts later calls on the
    // ordinary path.
    m_meterControl = dynamic_cast<ImplKyControlMultiMeter*>(owner);
}

ImplKyControlMultiMeter* KyMeterRouting::Target()
{
    if (m_meterControl == nullptr)
        return nullptr;
    // Asked anew on every call, so changed node attributes take effect with the next value. Both
    // must match: 3 with 2 gives the control, 3 with 1 gives null.
    const bool batched = m_meterControl->NodeAttribute94(true) == kBatchedLevel &&
                         m_meterControl->NodeAttribute95(true) == kBatchedPeerLevel;
    return batched ? m_meterControl : nullptr;
}

// ---- Meter ----

ImplKyPrimitiveMeter::ImplKyPrimitiveMeter(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Meter)
{}

int32_t ImplKyPrimitiveMeter::Initialize(int32_t type, uint16_t size)
{
    // A table already in use is reset before it is set up again. The lock covers the reset and is
    // released before the base class runs.
    if (TableReady()) {
        KyOptionalLock hold(OwnerLock());
        Table().Reset();
    }
    return ImplKyPrimitiveKind::Initialize(type, size);
}

int32_t ImplKyPrimitiveMeter::SetMeterType(int32_t type)
{
    m_meterType = type;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveMeter::SetRole(int32_t role)
{
    m_role = role;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveMeter::SetMeterPositionMode(int32_t mode)
{
    m_meterPositionMode = mode;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveMeter::GetMeterType(int32_t& type)
{
    type = m_meterType;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveMeter::GetRole(int32_t& role)
{
    role = m_role;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveMeter::GetMeterPositionMode(int32_t& mode)
{
    mode = m_meterPositionMode;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveMeter::SetOwnerControl(ImplKyControl* owner)
{
    const int32_t result = ImplKyPrimitiveKind::SetOwnerControl(owner);
    // Without this the routing would still point at the previous owner.
    m_routing.Link(owner);
    return result;
}

bool ImplKyPrimitiveMeter::PublishAt(ImplKyControlMultiMeter& meter, uint16_t index)
{
    // The type of value selects the GetValueAt overload: float for levels, integer for clip
    // states. A false result tells the caller that the id fits neither range and nothing was
    // published.
    const uint32_t id = GetIdValue();
    if (id <= KyMeterRouting::kLastLevelId) {
        float value = 0.0F;
        GetValueAt(index, value);
        meter.PublishMeterValue(id, value);
        return true;
    }
    if (IsClipId(id)) {
        int32_t value = 0;
        GetValueAt(index, value);
        meter.PublishClipState(id, static_cast<float>(value));
        return true;
    }
    return false;
}

int32_t ImplKyPrimitiveMeter::SetCurrentValue(float value)
{
    ImplKyControlMultiMeter* meter = m_routing.Target();
    // Clip ids take the ordinary path here; the integer overload and SetCurrentIndex publish them.
    if (meter == nullptr || GetIdValue() > KyMeterRouting::kLastLevelId)
        return ImplKyPrimitiveKind::SetCurrentValue(value);
    uint16_t index = 0;
    GetIndexForValue(value, index);
    PublishAt(*meter, index);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveMeter::SetCurrentValue(int32_t value)
{
    ImplKyControlMultiMeter* meter = m_routing.Target();
    if (meter == nullptr)
        return ImplKyPrimitiveKind::SetCurrentValue(value);
    // Levels are published as floats, so an integer 7 goes on as 7.0 through the other overload.
    if (GetIdValue() <= KyMeterRouting::kLastLevelId)
        return SetCurrentValue(static_cast<float>(value));
    if (IsClipId(GetIdValue()))
        return PublishClipValue(*this, *meter, value);
    return ImplKyPrimitiveKind::SetCurrentValue(value);
}

int32_t ImplKyPrimitiveMeter::SetCurrentIndex(uint16_t index, uint32_t timeStamp)
{
    ImplKyControlMultiMeter* meter = m_routing.Target();
    // When PublishAt succeeds, the base method does not run and the time stamp goes unused.
    if (meter == nullptr || !PublishAt(*meter, index))
        return ImplKyPrimitiveKind::SetCurrentIndex(index, timeStamp);
    return KyStatus::kOK;
}

// ---- LED ----

ImplKyPrimitiveLed::ImplKyPrimitiveLed(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Led)
{
    Attributes().SetAttribute2(kAttrLedDim, 0, false);
    Attributes().SetAttribute2(kAttrLedColor, 1, false);
}

void ImplKyPrimitiveLed::SetInMultiMeter(bool inMultiMeter)
{
    m_inMultiMeter = inMultiMeter;
    // Flag and owner may be set in either order: whichever comes second makes the link.
    if (inMultiMeter)
        m_routing.Link(GetOwnerControl());
    else
        m_routing.Unlink();
}

int32_t ImplKyPrimitiveLed::SetOwnerControl(ImplKyControl* owner)
{
    const int32_t result = ImplKyPrimitiveKind::SetOwnerControl(owner);
    if (m_inMultiMeter)
        m_routing.Link(owner);
    else
        m_routing.Unlink();
    return result;
}

int32_t ImplKyPrimitiveLed::SetCurrentValue(int32_t value)
{
    ImplKyControlMultiMeter* meter = m_routing.Target();
    if (meter == nullptr || !IsClipId(GetIdValue()))
        return ImplKyPrimitiveKind::SetCurrentValue(value);
    return PublishClipValue(*this, *meter, value);
}
