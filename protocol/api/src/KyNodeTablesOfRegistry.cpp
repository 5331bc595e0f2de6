#include "KyNodeTablesOfRegistry.h"

#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"

namespace {

KyTableManager& Registry()
{
    return KyTableManagerLegacy::GetInstance().Registry();
}

}  // namespace

uint64_t KyNodeTablesOfRegistry::TableCount()
{
    uint64_t count = 0;
    Registry().GetTableCount(count);
    return count;
}

KyPrimitiveTableRecord* KyNodeTablesOfRegistry::TableAt(uint64_t index, bool& system)
{
    KyTableManager& registry = Registry();
    system = registry.IsSystemTable(index);
    KyPrimitiveTableLegacy* table = nullptr;
    if (registry.GetTableByIndex(index, table) != 0 || table == nullptr)
        return nullptr;
    return &table->Record();
}

int32_t KyNodeTablesOfRegistry::AddReceivedTable(std::unique_ptr<KyPrimitiveTableRecord> record, const tString& tuid,
                                                 const tString& owner)
{
    auto table = std::make_unique<KyPrimitiveTableLegacy>(std::move(record));
    const int32_t registered = Registry().AddReceivedTable(tuid, table.get(), owner);
    if (registered == 0)
        table.release();  // the registry holds it now
    return registered;
}

void KyNodeTablesOfRegistry::RemoveTablesFromSource(const tString& owner)
{
    Registry().RemoveTablesFromSource(owner);
}

KyNodeTablesOfRegistry& KyNodeTablesOfRegistry::Instance()
{
    static KyNodeTablesOfRegistry tables;
    return tables;
}
