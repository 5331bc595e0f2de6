// KyTableManagerLegacy: the process-wide instance that owns the registry of
// shared value tables; made on first use, deleted by the library's stop.
#pragma once

#include <memory>

#include "protocol/api/KyTableManager.h"

class KyTableManagerLegacy {
public:
    // The process's instance, made on first use.
    static KyTableManagerLegacy& GetInstance();
    // Deletes the instance (its registry gives back the uses it holds); the
    // next GetInstance makes a new one.
    static void DestroyInstance();

    KyTableManager& Registry() { return registry_; }

private:
    KyTableManager registry_;
};
