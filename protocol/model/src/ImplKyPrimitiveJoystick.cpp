/*
 * Lays out a value table as a grid: two counts are kept here, and their product is the number of
 * positions in the table. InitializePosition creates that table or, when the primitive shares one,
 * checks it against the grid, and stores the counts only after success. The extra state saves and
 * restores the same two counts.
 */
#include "protocol/model/ImplKyPrimitiveJoystick.h"
#include "protocol/core/KyStatus.h"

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
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveJoystick::SetExtraState(const KyPrimitiveExtraState& state)
{
    KyReadKindState<ImplKyPrimitiveJoystick>(*this, kStateWords, state);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveJoystick::CheckSharedTable(int32_t type, uint32_t positions)
{
    KyPrimitiveTableRecord& table = Table();
    uint16_t size = 0;
    int32_t tableType = 0;
    int32_t result = KyStatus::kOK;
    // Size is judged before type, so a table wrong in both reports kOutOfRange.
    if (table.GetValueTableSize(size) != KyStatus::kOK || size != positions)
        result = KyStatus::kOutOfRange;
    else if (table.GetValueType(tableType) != KyStatus::kOK || tableType != type)
        result = KyStatus::kUnknownKind;
    table.SetFlag(KyPrimitiveTableRecord::kMakeTexts, false);
    table.SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);
    return result;
}

int32_t ImplKyPrimitiveJoystick::InitializePosition(int32_t type, uint16_t xCount, uint16_t yCount)
{
    // Widened first, because 65535 * 65535 does not fit a signed 32-bit int. A grid of 3 by 4 asks
    // for 12 positions.
    const uint32_t positions = uint32_t(xCount) * uint32_t(yCount);
    if (positions == 0 || positions > kMostPositions)
        return KyStatus::kOutOfRange;
    int32_t result = KyStatus::kOK;
    if ((GetFlags() & kSharedTable) != 0)
        result = CheckSharedTable(type, positions);
    else if (type < kTYP_Integer || type > kTYP_Text)
        result = KyStatus::kNotInitialized;
    else
        result = Initialize(type, static_cast<uint16_t>(positions));
    // After a failure the earlier grid stays in force.
    if (result == KyStatus::kOK) {
        m_xCount = xCount;
        m_yCount = yCount;
    }
    return result;
}

int32_t ImplKyPrimitiveJoystick::GetValueTableDimensions(uint16_t& xCount, uint16_t& yCount)
{
    xCount = m_xCount;
    yCount = m_yCount;
    return KyStatus::kOK;
}
