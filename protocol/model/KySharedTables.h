// KySharedTables: the client side's value tables as a primitive's model
// reaches them, the tables being opaque handles here: the record a table
// holds, and the table registered under a TUID. The client side installs its
// own before it hands out its first table.
#pragma once

#include <cstdint>

#include "platform/TString.h"

class KyPrimitiveTableLegacy;
class KyPrimitiveTableRecord;

class KySharedTables {
public:
    virtual KyPrimitiveTableRecord& RecordOf(KyPrimitiveTableLegacy& table) = 0;
    // The registered table of that TUID: 0 and the table (which may be
    // null), or the registry's status.
    virtual int32_t FindByTUID(const tString& tuid, KyPrimitiveTableLegacy*& table) = 0;

    // The installed tables; null before any.
    static KySharedTables* Installed();
    static void Install(KySharedTables* tables);

protected:
    ~KySharedTables() = default;
};
