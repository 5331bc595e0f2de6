// KyTableManagerLegacy: the table manager a client sees. One process-wide
// instance owns the registry of shared value tables (with its two system
// tables); it is made exactly once, by the first client construction or the
// first need of the library, whichever thread comes first, and deleted by
// the library's stop. A client may construct further manager objects: they
// hold the client's wrapper and no registry, and every manager export works
// on the instance whatever object it is given.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/TString.h"
#include "protocol/api/KyClientObject.h"
#include "protocol/api/KyTableManager.h"

class KyPrimitiveTableLegacy;

class KyTableManagerLegacy : public KyClientObject {
public:
    ~KyTableManagerLegacy() override;

    // The process's instance, made (with its registry and system tables) on
    // first use.
    static KyTableManagerLegacy& GetInstance();
    // Deletes the instance (its registry gives back the uses it holds) and
    // the client's other manager objects; the next GetInstance makes a new
    // instance.
    static void DestroyInstance();
    // A manager object for the client: the instance when none exists yet,
    // else an object with the wrapper and no registry. It lives until the
    // library's stop. Null when the heap is exhausted.
    static KyTableManagerLegacy* Create(void* clientWrapper) noexcept;

    // The registry; only the instance has one.
    KyTableManager& Registry() { return *registry_; }
    bool HasRegistry() const { return registry_ != nullptr; }
    void* ClientWrapper() const { return clientWrapper_; }

    // The operations of the exports, on the instance's registry whatever
    // manager object the client holds. Lookups
    // write the table's client wrapper (null with 9 or 20).
    // 6 without a table, 39 for an algorithmic one, else the registry's add.
    static int32_t AddTable(const tString& name, KyPrimitiveTableLegacy* table);
    static int32_t GetTableByIndex(uint64_t index, void*& clientWrapper);
    static int32_t GetTableByName(const tString& name, void*& clientWrapper);
    static int32_t GetTableByTUID(const tString& tuid, void*& clientWrapper);
    // The count of the registry's first list (0 written first).
    static int32_t GetTableCount(uint64_t& count);
    static int32_t GetTableCount(int32_t& count);

private:
    KyTableManagerLegacy(void* clientWrapper, bool withRegistry);

    std::unique_ptr<KyTableManager> registry_;
    void* clientWrapper_;
};
