#include "protocol/api/KyPrimitiveLedLegacy.h"

#include "protocol/api/KyTableManagerLegacy.h"

KyPrimitiveLedLegacy::KyPrimitiveLedLegacy()
{
    ImplKyPrimitiveLed& led = Kind();
    led.DropTableTexts();
    led.SetTableFlag(KyPrimitiveTableRecord::kRangeDefined, true);
    if (TakeSharedTable())
        return;
    SetUpTable(kOwnTableSize, 0, kOwnTableSize - 1);
}

bool KyPrimitiveLedLegacy::TakeSharedTable()
{
    KyPrimitiveTableLegacy* shared = nullptr;
    const int32_t found = KyTableManagerLegacy::GetInstance().Registry().GetTableByName(kSharedTableTUID, shared);
    if (found != 0 || shared == nullptr)
        return false;
    // A table that cannot be attached (an algorithmic one) leaves the LED
    // with its own table.
    if (Kind().SetAlternateTable(shared) != 0)
        return false;
    Kind().SetPermanentSharedTable(true);
    return true;
}
