/*
 * Registers the joystick's position table under its shared name, with a function-local static as
 * its holder.
 */
#include "adapters/kivas/processors/OmJoystickTable.h"

#include "adapters/kivas/controls/OmSharedTable.h"
#include "adapters/kivas/processors/OmPan.h"

namespace {

constexpr int32_t kFloatTable = 1;

std::unique_ptr<KyPrimitiveTable>& JoystickTable()
{
    static std::unique_ptr<KyPrimitiveTable> table;
    return table;
}

bool InitializePositions(KyPrimitiveTable& table)
{
    // One entry for each grid position, so the count must stay in step with the positions
    // PositionOf and IndexesOf use.
    constexpr uint16_t kEntries = OmKyControlJoystick::kGridSide * OmKyControlJoystick::kGridSide;
    return table.Initialize(kFloatTable, kEntries) == 0;
}

}  // namespace

void CreateJoystickTable()
{
    RegisterSharedTable(kJoystickTableName, JoystickTable(), InitializePositions);
}
