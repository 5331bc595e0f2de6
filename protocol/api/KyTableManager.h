// KyTableManager: the process-wide registry of shared value tables. The
// first list holds the tables registered by the client or received from
// peer nodes, in order of adding; the second the system tables. Each entry
// holds one use of its table's record; removing the entry gives it back.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/TString.h"

class KyPrimitiveTableLegacy;

// Answers of the registry (tERR numbers).
enum tKyTableRegistryResult : int32_t {
    kREG_OK = 0,
    kREG_BadIndex = 9,
    kREG_NotFound = 20,
    kREG_NameTaken = 32,
};

class KyTableManager {
public:
    KyTableManager();
    virtual ~KyTableManager();
    KyTableManager(const KyTableManager&) = delete;
    KyTableManager& operator=(const KyTableManager&) = delete;

    int32_t GetTableCount(uint64_t& count) const;
    // 9 and null for an index past the first list.
    int32_t GetTableByIndex(uint64_t index, KyPrimitiveTableLegacy*& table) const;
    bool IsSystemTable(uint64_t index) const;
    // The owner text the table at an index of the first list came from; 9
    // past the list.
    int32_t GetTableSource(uint64_t index, tString& source) const;
    // The first entry of the first list, else of the second, with that TUID;
    // 20 and null when there is none.
    int32_t GetTableByTUID(const tString& tuid, KyPrimitiveTableLegacy*& table) const;
    // A table received from the peer node source, registered under its TUID
    // as name; 32 when the first list has an entry of that name.
    int32_t AddReceivedTable(const tString& name, KyPrimitiveTableLegacy* table, const tString& source);
    // Takes out every entry of the first list that came from source.
    int32_t RemoveTablesFromSource(const tString& source);

private:
    struct Entry {
        tString name;
        tString tuid;
        tString source;
        KyPrimitiveTableLegacy* table = nullptr;
        bool releasesAtDestruction = false;
        bool system = false;
    };

    mutable std::mutex lock_;
    std::vector<Entry> tables_;
    std::vector<Entry> systemTables_;
};
