/*
 * Makes the value tables that the bridge's controls share and adds them to the table manager by
 * name. Each table is sized with Initialize and, where values are loaded, filled before it is
 * added. Ownership is split: the caller of BuildHuiSharedTables owns the switch, fader and
 * joystick tables, while the knob table belongs to the process.
 */
#include "HuiSharedTables.h"

#include "HuiValueTables.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"
#include "platform/KyText.h"

namespace {

constexpr int32_t kIntegerType = 0;
constexpr int32_t kFloatType = 1;
constexpr int32_t kPrecision = 2;
// 51 * 51 is 2601, which fits the 16-bit count.
constexpr uint16_t kJoystickEntries = 51 * 51;

std::u16string Wide(const std::string& text)
{
    std::u16string wide;
    KyNarrowToWide(text.c_str(), wide);
    return wide;
}

void Add(const char16_t* name, KyPrimitiveTable& table)
{
    // Without a manager the table is still built, but not added under its name.
    if (KyTableManager* manager = KyTableManager::GetInstance())
        manager->AddTable(name, table);
}

}  // namespace

void LoadKnobStepCodes(KyPrimitiveTable& table)
{
    for (uint16_t i = 0; i < kHuiKnobCodes; ++i)
        table.LoadValueAtInt(i, HuiKnobStepCode(i));
}

void LoadFaderLaw(KyPrimitiveTable& table)
{
    for (uint16_t i = 0; i < kHuiFaderEntries; ++i) {
        // Each entry carries the level as a float and the same level's text in three lengths.
        const HuiFaderEntry entry = HuiFaderLaw(i);
        table.LoadValueAtFloat(i, entry.db, kPrecision);
        table.LoadValueAtStringAll(i, Wide(entry.shortText), Wide(entry.mediumText), Wide(entry.longText));
    }
}

void BuildDefaultKnobTable()
{
    // Attached primitives keep referring to it: it lives as long as the process.
    static KyPrimitiveTable* table = nullptr;
    // Only the first call builds and adds the table; later calls return here.
    if (table != nullptr)
        return;
    table = new KyPrimitiveTable();
    table->Initialize(kIntegerType, kHuiKnobCodes);
    LoadKnobStepCodes(*table);
    Add(u"CalderHuiDefaultKnob", *table);
}

HuiSharedTables BuildHuiSharedTables()
{
    HuiSharedTables tables;
    tables.switchTable = std::make_unique<KyPrimitiveTable>();
    tables.switchTable->Initialize(kIntegerType, 2);
    tables.switchTable->LoadValueTableInterpolatedInt(0, 1);
    Add(u"CalderHuiDefaultSwitch", *tables.switchTable);
    tables.faderTable = std::make_unique<KyPrimitiveTable>();
    tables.faderTable->Initialize(kFloatType, kHuiFaderEntries);
    LoadFaderLaw(*tables.faderTable);
    Add(u"CalderHuiDefaultFader", *tables.faderTable);
    // Not part of the returned struct, since it must outlive it.
    BuildDefaultKnobTable();
    tables.joystickTable = std::make_unique<KyPrimitiveTable>();
    tables.joystickTable->Initialize(kFloatType, kJoystickEntries);
    Add(u"CalderHuiDefaultJoystick", *tables.joystickTable);
    return tables;
}
