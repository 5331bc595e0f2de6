// KyTableManager: the process-wide registry of shared value tables. The
// first list holds the tables registered by the client or received from
// peer nodes, in order of adding; the second the system tables. Each entry
// holds one use of its table's record; removing the entry gives it back.
// Transport and client threads reach it at once: its lists are guarded by
// its own lock, and no table is released while that lock is held (the last
// release destroys the table).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/KyLock.h"
#include "platform/TString.h"

class KyPrimitiveTableLegacy;
class KyTableManagerLegacy;

class KyTableManager {
public:
    // The LED table every new LED primitive uses, and the joystick's table.
    static constexpr const char16_t* kLedTableName = u"RAZEV_ST___LED_SHARED_TABLE";
    static constexpr const char16_t* kJoystickTableName = u"RAZEV_ST___TEMP_LOGIC_JOYSTICK_TABLE";

    explicit KyTableManager(KyTableManagerLegacy* owner = nullptr);
    virtual ~KyTableManager();
    KyTableManager(const KyTableManager&) = delete;
    KyTableManager& operator=(const KyTableManager&) = delete;

    KyTableManagerLegacy* Owner() const { return owner_; }
    const tString& Id() const { return id_; }

    int32_t GetTableCount(uint64_t& count) const;
    // 9 and null for an index past the first list.
    int32_t GetTableByIndex(uint64_t index, KyPrimitiveTableLegacy*& table) const;
    bool IsSystemTable(uint64_t index) const;
    // The owner text the table at an index of the first list came from; 9
    // past the list.
    int32_t GetTableSource(uint64_t index, tString& source) const;
    // The first entry of the first list, else of the second, with that name
    // (or TUID); 20 and null when there is none.
    int32_t GetTableByName(const tString& name, KyPrimitiveTableLegacy*& table) const;
    int32_t GetTableByTUID(const tString& tuid, KyPrimitiveTableLegacy*& table) const;

    // A client's table under its name, with the table's own TUID; 32 when
    // the first list has an entry of that name. The entry takes one use.
    int32_t AddTable(const tString& name, KyPrimitiveTableLegacy* table);
    // A table received from the peer node source, registered under its TUID
    // as name; 32 when the first list has an entry of that name.
    int32_t AddReceivedTable(const tString& name, KyPrimitiveTableLegacy* table, const tString& source);
    // A system table (second list, TUID = name); no name check.
    int32_t AddSystemTable(const tString& name, KyPrimitiveTableLegacy* table);

    // The first entry of the first list with that name gives its use back;
    // 0 also when there is none. System tables stay.
    int32_t RemoveTable(const tString& name);
    // Every entry of the first list gives its use back; system tables stay.
    int32_t RemoveAllTables();
    // Takes out every entry of the first list that came from source.
    int32_t RemoveTablesFromSource(const tString& source);

    // Makes and registers the LED table (integers 0 to 3, no texts, sent as
    // a range) and the joystick table (16384 floats 0 to 16384, no texts,
    // kept through a reset, its name as TUID).
    int32_t CreateSystemTables();

private:
    struct Entry {
        tString name;
        tString tuid;
        tString source;
        KyPrimitiveTableLegacy* table = nullptr;
        bool releasesAtDestruction = false;
        bool system = false;
    };

    static int32_t Find(const std::vector<Entry>& list, tString Entry::*field, const tString& text,
                        KyPrimitiveTableLegacy*& table);
    int32_t Lookup(tString Entry::*field, const tString& text, KyPrimitiveTableLegacy*& table) const;
    // Appends the entry unless a first-list entry has its name (32).
    int32_t Append(Entry entry, bool checkName);
    // Gives back one use of every table of the entries (outside the lock).
    static void ReleaseAll(const std::vector<Entry>& entries);

    KyTableManagerLegacy* const owner_;
    const tString id_;
    mutable KyLock lock_;
    std::vector<Entry> tables_ KY_GUARDED_BY(lock_);
    std::vector<Entry> systemTables_ KY_GUARDED_BY(lock_);
};
