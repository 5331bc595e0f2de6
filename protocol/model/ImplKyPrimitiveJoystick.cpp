#include "protocol/model/ImplKyPrimitiveJoystick.h"

const std::array<KyKindStateWord<ImplKyPrimitiveJoystick>, 2> ImplKyPrimitiveJoystick::kStateWords{{
    {0, &ImplKyPrimitiveJoystick::m_xCount},
    {1, &ImplKyPrimitiveJoystick::m_yCount},
}};

ImplKyPrimitiveJoystick::ImplKyPrimitiveJoystick(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Joystick)
{}

int32_t ImplKyPrimitiveJoystick::GetExtraState(KyPrimitiveExtraState& state)
{
    KyWriteKindState<ImplKyPrimitiveJoystick>(*this, kStateWords, state);
    return kOK;
}

int32_t ImplKyPrimitiveJoystick::SetExtraState(const KyPrimitiveExtraState& state)
{
    KyReadKindState<ImplKyPrimitiveJoystick>(*this, kStateWords, state);
    return kOK;
}

int32_t ImplKyPrimitiveJoystick::CheckSharedTable(int32_t type, uint32_t positions)
{
    KyPrimitiveTableRecord& table = Table();
    uint16_t size = 0;
    int32_t tableType = 0;
    int32_t result = kOK;
    if (table.GetValueTableSize(size) != kOK || size != positions)
        result = kBadDimensions;
    else if (table.GetValueType(tableType) != kOK || tableType != type)
        result = kWrongValueType;
    table.SetFlag(KyPrimitiveTableRecord::kMakeTexts, false);
    table.SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);
    return result;
}

int32_t ImplKyPrimitiveJoystick::InitializePosition(int32_t type, uint16_t xCount, uint16_t yCount)
{
    const uint32_t positions = uint32_t(xCount) * uint32_t(yCount);
    if (positions == 0 || positions > kMostPositions)
        return kBadDimensions;
    int32_t result = kOK;
    if ((GetFlags() & kSharedTable) != 0)
        result = CheckSharedTable(type, positions);
    else if (type < kTYP_Integer || type > kTYP_Text)
        result = kBadValueType;
    else
        result = Initialize(type, static_cast<uint16_t>(positions));
    if (result == kOK) {
        m_xCount = xCount;
        m_yCount = yCount;
    }
    return result;
}

int32_t ImplKyPrimitiveJoystick::GetValueTableDimensions(uint16_t& xCount, uint16_t& yCount)
{
    xCount = m_xCount;
    yCount = m_yCount;
    return kOK;
}
