#include "protocol/api/KyTableManager.h"

#include <algorithm>

#include "protocol/api/KyPrimitiveTableLegacy.h"

KyTableManager::KyTableManager() = default;

KyTableManager::~KyTableManager()
{
    std::vector<Entry> tables;
    std::vector<Entry> systemTables;
    {
        std::lock_guard<std::mutex> guard(lock_);
        tables.swap(tables_);
        systemTables.swap(systemTables_);
    }
    for (const Entry& entry : tables)
        if (entry.releasesAtDestruction)
            entry.table->Record().Release();
    for (const Entry& entry : systemTables) {
        entry.table->Record().SetFlag(KyPrimitiveTableRecord::kPermanent, false);
        entry.table->Record().Release();
    }
}

int32_t KyTableManager::GetTableCount(uint64_t& count) const
{
    std::lock_guard<std::mutex> guard(lock_);
    count = tables_.size();
    return kREG_OK;
}

int32_t KyTableManager::GetTableByIndex(uint64_t index, KyPrimitiveTableLegacy*& table) const
{
    std::lock_guard<std::mutex> guard(lock_);
    table = index < tables_.size() ? tables_[index].table : nullptr;
    return table != nullptr ? kREG_OK : kREG_BadIndex;
}

bool KyTableManager::IsSystemTable(uint64_t index) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return index < tables_.size() && tables_[index].system;
}

int32_t KyTableManager::GetTableSource(uint64_t index, tString& source) const
{
    std::lock_guard<std::mutex> guard(lock_);
    source.clear();
    if (index >= tables_.size())
        return kREG_BadIndex;
    source = tables_[index].source;
    return kREG_OK;
}

int32_t KyTableManager::GetTableByTUID(const tString& tuid, KyPrimitiveTableLegacy*& table) const
{
    std::lock_guard<std::mutex> guard(lock_);
    table = nullptr;
    for (const std::vector<Entry>* list : {&tables_, &systemTables_})
        for (const Entry& entry : *list)
            if (entry.tuid == tuid) {
                table = entry.table;
                return kREG_OK;
            }
    return kREG_NotFound;
}

int32_t KyTableManager::AddReceivedTable(const tString& name, KyPrimitiveTableLegacy* table, const tString& source)
{
    if (table == nullptr)
        return kREG_NotFound;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (std::any_of(tables_.begin(), tables_.end(), [&](const Entry& entry) { return entry.name == name; }))
            return kREG_NameTaken;
        tables_.push_back(Entry{name, name, source, table, true, false});
    }
    table->Record().AddRef();
    return kREG_OK;
}

int32_t KyTableManager::RemoveTablesFromSource(const tString& source)
{
    std::vector<Entry> removed;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const auto keep = std::stable_partition(tables_.begin(), tables_.end(),
                                                [&](const Entry& entry) { return entry.source != source; });
        removed.assign(keep, tables_.end());
        tables_.erase(keep, tables_.end());
    }
    // Released outside the lock: the last release destroys the table object.
    for (const Entry& entry : removed)
        entry.table->Record().Release();
    return kREG_OK;
}
