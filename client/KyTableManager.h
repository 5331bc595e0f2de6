// The process-wide wrapper of the library's table manager, which registers
// shared value tables under names and hands back the client's own
// KyPrimitiveTable objects. Every method passes the process-wide manager
// handle; while there is none (its constructor export was missing) the
// methods answer 41 without calling the library.
#pragma once

#include <cstdint>

#include "client/KyText.h"
#include "protocol/api/public/Razev2Types.h"

class KyPrimitiveTable;

class KyTableManager {
public:
    // The singleton, created on the first call (and after Destroy).
    static KyTableManager* GetInstance();
    // Tells the library, deletes the singleton and forgets it.
    static void Destroy();
    // Clears the process-wide manager handle.
    virtual ~KyTableManager();
    KyTableManager(const KyTableManager&) = delete;
    KyTableManager& operator=(const KyTableManager&) = delete;

    // The process-wide manager handle, null until a manager was constructed
    // with its export bound.
    void* Handle() const;

    tERR AddTable(const tString& name, KyPrimitiveTable& table);
    tERR RemoveTable(const tString& name);
    tERR RemoveAllTables();
    // The number of registered tables, widened with its sign.
    tERR GetTableCount(int64_t& count);
    // The client's own table object (null when not found or when the table
    // has none), written after every call that reached the library.
    tERR GetTableByName(const tString& name, KyPrimitiveTable*& table);
    tERR GetTableByTUID(const tString& tuid, KyPrimitiveTable*& table);
    tERR GetTableByIndex(int32_t position, KyPrimitiveTable*& table);

private:
    KyTableManager();
};
