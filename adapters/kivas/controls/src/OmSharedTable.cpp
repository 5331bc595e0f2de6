/*
 * Builds a table and registers it under a name unless that name is already taken; holder takes
 * ownership only after the load and the add succeed, and stays untouched on every other path.
 */
#include "adapters/kivas/controls/OmSharedTable.h"

#include "client/KyTableManager.h"

void RegisterSharedTable(const char16_t* name, std::unique_ptr<KyPrimitiveTable>& holder,
                         bool (*load)(KyPrimitiveTable&))
{
    KyTableManager* manager = KyTableManager::GetInstance();
    if (manager == nullptr || manager->Handle() == nullptr)
        return;
    KyPrimitiveTable* present = nullptr;
    if (manager->GetTableByName(name, present) == 0 && present != nullptr)
        return;
    auto table = std::make_unique<KyPrimitiveTable>();
    if (!load(*table) || manager->AddTable(name, *table) != 0)
        return;
    holder = std::move(table);
}
