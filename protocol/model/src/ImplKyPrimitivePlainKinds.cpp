/*
 * Sets up the automation status kind of primitive: the constructor presets two attributes for each
 * object, while one value table, loaded by interpolation from 0 to 3, is shared by the objects of
 * the kind.
 */
#include "protocol/model/ImplKyPrimitivePlainKinds.h"

namespace {

constexpr uint16_t kAutomationStatusEntries = 5;
constexpr int32_t kAutomationStatusLast = 3;

}  // namespace

ImplKyPrimitiveAutomationStatus::ImplKyPrimitiveAutomationStatus(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_AutomationStatus)
{
    Attributes().SetAttribute2(kAttrAutomationWrite, 0, false);
    Attributes().SetAttribute2(kAttrAutomation65, 0, false);
}

// release() gives up ownership, so the table is not freed at exit and callers must not delete it.
KyPrimitiveTableRecord* ImplKyPrimitiveAutomationStatus::KindTable()
{
    // Made by the first primitive of the kind, kept for the process.
    static KyPrimitiveTableRecord* const shared = MakeKindTable().release();
    return shared;
}

void ImplKyPrimitiveAutomationStatus::SetUpKindTable(KyPrimitiveTableRecord& table)
{
    table.Initialize(kTYP_Integer, kAutomationStatusEntries);
    table.LoadValueTableInterpolated(0, kAutomationStatusLast);
}
