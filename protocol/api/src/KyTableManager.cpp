#include "protocol/api/KyTableManager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"

namespace {

tString UniqueId()
{
    tString id;
    KyAttributes::GetAUniqueIDString(id);
    return id;
}

}  // namespace

KyTableManager::KyTableManager(KyTableManagerLegacy* owner)
    : owner_(owner), id_(UniqueId()), lock_("KyTableManager registry")
{}

KyTableManager::~KyTableManager()
{
    std::vector<Entry> tables;
    std::vector<Entry> systemTables;
    {
        KyScopedLock held(lock_);
        tables.swap(tables_);
        systemTables.swap(systemTables_);
    }
    // A client's own tables stay with the client: only the uses of received
    // tables end here.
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
    KyScopedLock held(lock_);
    count = tables_.size();
    return KyStatus::kOK;
}

int32_t KyTableManager::GetTableByIndex(uint64_t index, KyPrimitiveTableLegacy*& table) const
{
    KyScopedLock held(lock_);
    table = index < tables_.size() ? tables_[index].table : nullptr;
    return table != nullptr ? KyStatus::kOK : KyStatus::kOutOfRange;
}

bool KyTableManager::IsSystemTable(uint64_t index) const
{
    KyScopedLock held(lock_);
    return index < tables_.size() && tables_[index].system;
}

int32_t KyTableManager::GetTableSource(uint64_t index, tString& source) const
{
    KyScopedLock held(lock_);
    source.clear();
    if (index >= tables_.size())
        return KyStatus::kOutOfRange;
    source = tables_[index].source;
    return KyStatus::kOK;
}

int32_t KyTableManager::Find(const std::vector<Entry>& list, tString Entry::*field, const tString& text,
                             KyPrimitiveTableLegacy*& table)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return entry.*field == text; });
    if (found == list.end())
        return KyStatus::kNotFound;
    table = found->table;
    return KyStatus::kOK;
}

int32_t KyTableManager::Lookup(tString Entry::*field, const tString& text, KyPrimitiveTableLegacy*& table) const
{
    KyScopedLock held(lock_);
    table = nullptr;
    if (Find(tables_, field, text, table) == KyStatus::kOK || Find(systemTables_, field, text, table) == KyStatus::kOK)
        return KyStatus::kOK;
    return KyStatus::kNotFound;
}

int32_t KyTableManager::GetTableByName(const tString& name, KyPrimitiveTableLegacy*& table) const
{
    return Lookup(&Entry::name, name, table);
}

int32_t KyTableManager::GetTableByTUID(const tString& tuid, KyPrimitiveTableLegacy*& table) const
{
    return Lookup(&Entry::tuid, tuid, table);
}

int32_t KyTableManager::Append(Entry entry, bool checkName)
{
    KyScopedLock held(lock_);
    if (checkName && std::any_of(tables_.begin(), tables_.end(), [&](const Entry& e) { return e.name == entry.name; }))
        return KyStatus::kAlreadyExists;
    (entry.system ? systemTables_ : tables_).push_back(std::move(entry));
    return KyStatus::kOK;
}

int32_t KyTableManager::AddTable(const tString& name, KyPrimitiveTableLegacy* table)
{
    if (table == nullptr)
        return KyStatus::kNotFound;
    tString tuid;
    table->GetTableTUID(tuid);
    // The client holds a use of its table, so the entry's use is taken
    // first and a refused entry's given back without ending the table.
    table->Record().AddRef();
    const int32_t added = Append(Entry{name, tuid, tString(), table, false, false}, true);
    if (added != KyStatus::kOK)
        table->Record().Release();
    return added;
}

int32_t KyTableManager::AddReceivedTable(const tString& name, KyPrimitiveTableLegacy* table, const tString& source)
{
    if (table == nullptr)
        return KyStatus::kNotFound;
    // A refused table stays its caller's, its count untouched.
    const int32_t added = Append(Entry{name, name, source, table, true, false}, true);
    if (added == KyStatus::kOK)
        table->Record().AddRef();
    return added;
}

int32_t KyTableManager::AddSystemTable(const tString& name, KyPrimitiveTableLegacy* table)
{
    if (table == nullptr)
        return KyStatus::kNotFound;
    table->Record().AddRef();
    return Append(Entry{name, name, tString(), table, true, true}, false);
}

void KyTableManager::ReleaseAll(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries)
        entry.table->Record().Release();
}

int32_t KyTableManager::RemoveTable(const tString& name)
{
    std::vector<Entry> removed;
    {
        KyScopedLock held(lock_);
        const auto found =
            std::find_if(tables_.begin(), tables_.end(), [&](const Entry& entry) { return entry.name == name; });
        if (found == tables_.end())
            return KyStatus::kOK;
        removed.push_back(std::move(*found));
        tables_.erase(found);
    }
    ReleaseAll(removed);
    return KyStatus::kOK;
}

int32_t KyTableManager::RemoveAllTables()
{
    std::vector<Entry> removed;
    {
        KyScopedLock held(lock_);
        removed.swap(tables_);
    }
    ReleaseAll(removed);
    return KyStatus::kOK;
}

int32_t KyTableManager::RemoveTablesFromSource(const tString& source)
{
    std::vector<Entry> removed;
    {
        KyScopedLock held(lock_);
        const auto keep = std::stable_partition(tables_.begin(), tables_.end(),
                                                [&](const Entry& entry) { return entry.source != source; });
        removed.assign(std::make_move_iterator(keep), std::make_move_iterator(tables_.end()));
        tables_.erase(keep, tables_.end());
    }
    // Released outside the lock: the last release destroys the table object.
    ReleaseAll(removed);
    return KyStatus::kOK;
}

int32_t KyTableManager::CreateSystemTables()
{
    auto led = std::make_unique<KyPrimitiveTableLegacy>();
    led->Initialize(kTYP_Integer, 4);
    led->LoadValueTableInterpolated(0, 3);
    KyPrimitiveTableRecord& ledRecord = led->Record();
    ledRecord.DropTexts();
    ledRecord.SetFlag(KyPrimitiveTableRecord::kMakeTexts, false);
    ledRecord.SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);
    AddSystemTable(kLedTableName, led.release());

    auto joystick = std::make_unique<KyPrimitiveTableLegacy>();
    KyPrimitiveTableRecord& joystickRecord = joystick->Record();
    joystickRecord.DropTexts();
    joystickRecord.SetFlag(KyPrimitiveTableRecord::kMakeTexts, false);
    joystickRecord.SetFlag(KyPrimitiveTableRecord::kPermanent, true);
    joystick->Initialize(kTYP_Float, 16384);
    joystick->LoadValueTableInterpolated(0.0f, 16384.0f, 2);
    joystickRecord.SetTableTUID(kJoystickTableName);
    AddSystemTable(kJoystickTableName, joystick.release());
    return KyStatus::kOK;
}
