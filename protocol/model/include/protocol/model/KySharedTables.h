// KySharedTables: the client side as a primitive's model reaches it, its
// objects being opaque handles here: the record a value table holds, the
// table registered under a TUID, and the control a client primitive names as
// its parent. The client side installs its own as the library loads.
#pragma once

#include <cstdint>

#include "platform/TString.h"

class KyControlLegacy;
class KyPrimitiveControlLegacy;
class KyPrimitiveTableLegacy;
class KyPrimitiveTableRecord;

class KySharedTables {
public:
    virtual KyPrimitiveTableRecord& RecordOf(KyPrimitiveTableLegacy& table) = 0;
    // The registered table of that TUID: 0 and the table (which may be
    // null), or the registry's status.
    virtual int32_t FindByTUID(const tString& tuid, KyPrimitiveTableLegacy*& table) = 0;
    virtual KyControlLegacy* ParentOf(KyPrimitiveControlLegacy& primitive) = 0;

    // The installed tables; null before any.
    static KySharedTables* Installed();
    static void Install(KySharedTables* tables);

protected:
    ~KySharedTables() = default;
};
