#include "protocol/api/KyTableManagerLegacy.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "KyNodeTablesOfRegistry.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KySharedTables.h"

namespace {

// Held while the instance is made or taken down, so that it is made once
// whichever threads ask first; the registry's lock and the value tables'
// lock are taken under it while the system tables are registered.
std::mutex creationLock;
// Read without the lock once made.
std::atomic<KyTableManagerLegacy*> instance{nullptr};
// The client's further manager objects, deleted with the instance.
std::vector<std::unique_ptr<KyTableManagerLegacy>> others;

// The client side as the primitives' models reach it: the value tables of
// the instance's registry, made (with its system tables) on the first lookup,
// and the client primitives' parents.
class ClientTables final : public KySharedTables {
public:
    KyPrimitiveTableRecord& RecordOf(KyPrimitiveTableLegacy& table) override { return table.Record(); }
    int32_t FindByTUID(const tString& tuid, KyPrimitiveTableLegacy*& table) override
    {
        return KyTableManagerLegacy::GetInstance().Registry().GetTableByTUID(tuid, table);
    }
    KyControlLegacy* ParentOf(KyPrimitiveControlLegacy& primitive) override { return primitive.ParentControl(); }
};

ClientTables clientTables;
// Installed as the library loads, before any primitive looks a table up and
// before any node sends or receives one.
const bool clientTablesInstalled = (KySharedTables::Install(&clientTables), true);
const bool nodeTablesInstalled = (KyInstallNodeTables(&KyNodeTablesOfRegistry::Instance()), true);

}  // namespace

KyTableManagerLegacy::KyTableManagerLegacy(void* clientWrapper, bool withRegistry) : clientWrapper_(clientWrapper)
{
    if (withRegistry) {
        // The instance exists while the library runs: from now on a table
        // whose last use is given back ends, the system tables included.
        KyPrimitiveTableRecord::SetSharingActive();
        registry_ = std::make_unique<KyTableManager>(this);
        registry_->CreateSystemTables();
    }
}

KyTableManagerLegacy::~KyTableManagerLegacy() = default;

KyTableManagerLegacy& KyTableManagerLegacy::GetInstance()
{
    if (KyTableManagerLegacy* made = instance.load(std::memory_order_acquire))
        return *made;
    std::lock_guard<std::mutex> guard(creationLock);
    KyTableManagerLegacy* made = instance.load(std::memory_order_acquire);
    if (made == nullptr) {
        made = new KyTableManagerLegacy(nullptr, true);
        instance.store(made, std::memory_order_release);
    }
    return *made;
}

KyTableManagerLegacy* KyTableManagerLegacy::Create(void* clientWrapper) noexcept
{
    try {
        std::lock_guard<std::mutex> guard(creationLock);
        if (instance.load(std::memory_order_acquire) == nullptr) {
            auto* made = new KyTableManagerLegacy(clientWrapper, true);
            instance.store(made, std::memory_order_release);
            return made;
        }
        others.reserve(others.size() + 1);
        others.push_back(std::unique_ptr<KyTableManagerLegacy>(new KyTableManagerLegacy(clientWrapper, false)));
        return others.back().get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void KyTableManagerLegacy::DestroyInstance()
{
    std::unique_ptr<KyTableManagerLegacy> old;
    std::vector<std::unique_ptr<KyTableManagerLegacy>> clientObjects;
    {
        std::lock_guard<std::mutex> guard(creationLock);
        old.reset(instance.exchange(nullptr, std::memory_order_acq_rel));
        clientObjects.swap(others);
    }
}

int32_t KyTableManagerLegacy::AddTable(const tString& name, KyPrimitiveTableLegacy* table)
{
    if (table == nullptr)
        return KyStatus::kArgumentMissing;
    if (table->IsAlgorithmic())
        return KyStatus::kPlainTableNeeded;
    return GetInstance().Registry().AddTable(name, table);
}

namespace {

// Looks the table up and writes its client wrapper (null when not found).
template <class Lookup>
int32_t WrapperOf(Lookup lookup, void*& clientWrapper)
{
    KyPrimitiveTableLegacy* table = nullptr;
    const int32_t status = lookup(table);
    clientWrapper = status == 0 && table != nullptr ? table->ClientWrapper() : nullptr;
    return status;
}

}  // namespace

int32_t KyTableManagerLegacy::GetTableByIndex(uint64_t index, void*& clientWrapper)
{
    return WrapperOf(
        [&](KyPrimitiveTableLegacy*& table) { return GetInstance().Registry().GetTableByIndex(index, table); },
        clientWrapper);
}

int32_t KyTableManagerLegacy::GetTableByName(const tString& name, void*& clientWrapper)
{
    return WrapperOf(
        [&](KyPrimitiveTableLegacy*& table) { return GetInstance().Registry().GetTableByName(name, table); },
        clientWrapper);
}

int32_t KyTableManagerLegacy::GetTableByTUID(const tString& tuid, void*& clientWrapper)
{
    return WrapperOf(
        [&](KyPrimitiveTableLegacy*& table) { return GetInstance().Registry().GetTableByTUID(tuid, table); },
        clientWrapper);
}

int32_t KyTableManagerLegacy::GetTableCount(uint64_t& count)
{
    count = 0;
    return GetInstance().Registry().GetTableCount(count);
}

int32_t KyTableManagerLegacy::GetTableCount(int32_t& count)
{
    uint64_t held = 0;
    const int32_t status = GetTableCount(held);
    count = static_cast<int32_t>(held);
    return status;
}
