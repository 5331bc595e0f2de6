/*
 * Holds a knob's rotation count and the state of its position ring, and moves ring changes in both
 * directions. Setters store first and then send, while the store and apply variants take values
 * over without sending, so what arrives is not echoed. Ring indexes can be limited to changes,
 * which an attribute decides the first time an index is about to go out.
 */
#include "protocol/model/ImplKyPrimitiveKnob.h"

#include <algorithm>

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"

const std::array<KyKindStateWord<ImplKyPrimitiveKnob>, 4> ImplKyPrimitiveKnob::kStateWords{{
    {0, &ImplKyPrimitiveKnob::m_positionRingMode},
    {1, &ImplKyPrimitiveKnob::m_numberOfRotations},
    {2, &ImplKyPrimitiveKnob::m_positionRingIndex},
    {3, &ImplKyPrimitiveKnob::m_positionRingOverride},
}};

ImplKyPrimitiveKnob::ImplKyPrimitiveKnob(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Knob)
{}

int32_t ImplKyPrimitiveKnob::GetExtraState(KyPrimitiveExtraState& state)
{
    KyWriteKindState<ImplKyPrimitiveKnob>(*this, kStateWords, state);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::SetExtraState(const KyPrimitiveExtraState& state)
{
    KyReadKindState<ImplKyPrimitiveKnob>(*this, kStateWords, state);
    return KyStatus::kOK;
}

void ImplKyPrimitiveKnob::SendSpecialSettings()
{
    // Mode and rotation count travel together, so changing one resends the other at its present
    // value. Without an owner nothing goes out.
    if (ImplKyControl* owner = GetOwnerControl())
        owner->SendKnobSpecialSettings(GetIdValue(), m_positionRingMode, m_numberOfRotations);
}

int32_t ImplKyPrimitiveKnob::SetNumberOfRotations(int32_t rotations)
{
    m_numberOfRotations = rotations;
    SendSpecialSettings();
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::SetPositionRingMode(int32_t mode)
{
    m_positionRingMode = mode;
    SendSpecialSettings();
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::SetPositionRingIndex(int32_t index)
{
    // Stored ahead of the checks, so the index is kept even when the table is not ready or the
    // primitive is frozen.
    m_positionRingIndex = index;
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen())
        return KyStatus::kOK;
    // Whether only changed ring indexes go out is learnt once.
    if (!m_sendOnlyChangesKnown) {
        int32_t sendChangesOnly = 0;
        if (Attributes().GetAttribute(kAttrSendChangesOnly, sendChangesOnly) == 0 && sendChangesOnly != 0)
            m_sendOnlyChanges = true;
        // Set even when the attribute is absent or 0, so this knob does not notice a later change
        // of the attribute.
        m_sendOnlyChangesKnown = true;
    }
    // With changes only and 3 sent last, calls with 5, 5 and 6 send 5 and 6.
    if (GetOwnerControl() == nullptr || (m_sendOnlyChanges && index == m_lastSentRingIndex))
        return KyStatus::kOK;
    SendKindMessage(KyKindMessage::kRingIndex, index);
    // Updated after a send alone: an index held back by a freeze does not count as sent.
    m_lastSentRingIndex = index;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::SetPositionRingOverride(bool on)
{
    m_positionRingOverride = on;
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen())
        return KyStatus::kOK;
    // Unlike the ring index, the override goes out again when its value is repeated.
    SendKindMessage(KyKindMessage::kRingOverride, on ? 1 : 0);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::GetPositionRingIndex(int32_t& index)
{
    index = m_positionRingIndex;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::GetPositionRingOverride(bool& on)
{
    on = m_positionRingOverride;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::StoreNumberOfRotations(int32_t rotations)
{
    m_numberOfRotations = rotations;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::GetNumberOfRotations(int32_t& rotations)
{
    rotations = m_numberOfRotations;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::StorePositionRingMode(int32_t mode)
{
    m_positionRingMode = mode;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::GetPositionRingMode(int32_t& mode)
{
    mode = m_positionRingMode;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::ApplyRingIndex(int32_t index, bool log)
{
    uint16_t size = 0;
    // The cast turns a negative index into a large one, so both kinds of stray index meet the
    // upper limit: with 11 positions, 20 becomes 10, and -1 becomes 65535 and then 10. Without a
    // ready table that has entries there is no range to fit, and the old index stays.
    if (TableReady() && GetValueTableSize(size) == KyStatus::kOK && size > 0)
        m_positionRingIndex = std::min<int32_t>(size - 1, static_cast<uint16_t>(index));
    if (!OwnerHasSurface())
        return KyStatus::kOK;
    if (log)
        LogCallback(
            "surf->OnPrimitiveCallback( kEVT_PRIM_PositionRingIndexChange, ... ) ky prim: 0x%x, impl prim: "
            "0x%x, id: %d, ring ind: %d",
            m_positionRingIndex);
    // Raised even when the index was left alone, and then it reports the old one.
    RaiseOnSurface(kEVT_PRIM_PositionRingIndexChange, 0, static_cast<uint16_t>(m_positionRingIndex), nullptr,
                   kPrimPayloadNone);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveKnob::OnRingMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message)
{
    const int32_t value = message.ints[KyKindMessageWord::kFirst];
    switch (KyReadKindMessage(message)) {
        case KyKindMessage::kRingIndex:
            return ApplyRingIndex(value, true);
        case KyKindMessage::kRingOverride:
            m_positionRingOverride = value != 0;
            return KyStatus::kOK;
        default:
            return KyStatus::kOK;
    }
}

int32_t ImplKyPrimitiveKnob::ApplyPositionRingIndex(int32_t index)
{
    return ApplyRingIndex(index, false);
}
