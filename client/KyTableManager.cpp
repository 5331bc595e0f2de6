/*
 * Keeps one wrapper and one library handle for the process and forwards table calls to the
 * library. GetInstance makes the wrapper, whose constructor stores the handle; the methods then
 * load that handle and pass it through KyBoundCall, with the lookups sharing one helper. Creation
 * and destruction are serialized by a mutex, while the handle is atomic because the methods read
 * it without that lock.
 */
#include "client/KyTableManager.h"

#include <atomic>
#include <mutex>

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyPrimitiveTable.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// The library's table manager: one handle for the process, read by every
// method from any thread.
std::atomic<void*> g_managerHandle{nullptr};

// The singleton; made and destroyed under its lock.
std::mutex& SingletonLock()
{
    // A function-local static is constructed on first use, so the lock also works for a caller
    // that runs during static initialization.
    static std::mutex lock;
    return lock;
}
KyTableManager* g_instance = nullptr;

// A lookup: the library writes the table's client wrapper, the address of
// the client's KyPrimitiveTable, into a local that starts null; the caller's
// pointer is written after every call that reached the library.
template <class Bind, class Call>
tERR Lookup(Bind bind, KyPrimitiveTable*& table, Call call)
{
    // Loaded once, so the handle KyBoundCall checks is the same one the call passes on.
    void* const manager = g_managerHandle.load();
    return KyBoundCall(bind, manager, [&](auto bound) {
        void* found = nullptr;
        const tERR result = call(bound, manager, &found);
        // Assigned whatever the status: a lookup that fails without writing `found` sets the
        // caller's pointer to null instead of leaving an old table there.
        table = static_cast<KyPrimitiveTable*>(found);
        return result;
    });
}

}  // namespace

KyTableManager::KyTableManager()
{
    // When the export cannot be bound the handle stays null, yet the object itself is still made.
    int32_t status = kRazevBindNoResult;
    if (const auto construct = RazevExportBind::KyTableManagerConstructor(&status); construct != nullptr)
        g_managerHandle.store(construct(static_cast<void*>(this)));
}

KyTableManager::~KyTableManager()
{
    g_managerHandle.store(nullptr);
}

KyTableManager* KyTableManager::GetInstance()
{
    std::lock_guard<std::mutex> hold(SingletonLock());
    // An instance made without a handle is kept too; binding is tried again only after Destroy.
    if (g_instance == nullptr)
        g_instance = new KyTableManager();
    return g_instance;
}

void KyTableManager::Destroy()
{
    std::lock_guard<std::mutex> hold(SingletonLock());
    int32_t status = kRazevBindNoResult;
    void* const manager = g_managerHandle.load();
    // The library is told before the delete, while the wrapper whose address it was given still
    // exists. A second Destroy finds a null handle and a null instance and does nothing.
    if (const auto destroy = RazevExportBind::KyTableManagerDestroy(&status); destroy != nullptr && manager != nullptr)
        destroy(manager);
    // The destructor clears the handle without taking the singleton lock, so deleting while
    // holding it cannot deadlock.
    delete g_instance;
    g_instance = nullptr;
}

void* KyTableManager::Handle() const
{
    return g_managerHandle.load();
}

tERR KyTableManager::AddTable(const tString& name, KyPrimitiveTable& table)
{
    void* const manager = Handle();
    return KyBoundCall(RazevExportBind::KyTableManagerAddTable, manager, [&](auto bound) {
        // The text must outlive the call that reads its record, so it is built inside the lambda,
        // and only once the export is bound.
        KyTextArgument text(name);
        return bound(manager, text.record(), table.Handle());
    });
}

tERR KyTableManager::RemoveTable(const tString& name)
{
    void* const manager = Handle();
    return KyBoundCall(RazevExportBind::KyTableManagerRemoveTable, manager, [&](auto bound) {
        KyTextArgument text(name);
        return bound(manager, text.record());
    });
}

tERR KyTableManager::RemoveAllTables()
{
    void* const manager = Handle();
    return KyBoundCall(RazevExportBind::KyTableManagerRemoveAllTables, manager,
                       [&](auto bound) { return bound(manager); });
}

tERR KyTableManager::GetTableCount(int64_t& count)
{
    void* const manager = Handle();
    return KyBoundCall(RazevExportBind::KyTableManagerGetTableCountV21, manager, [&](auto bound) {
        // The export writes 32 bits, so it gets a local of that size. `count` is set even on an
        // error status, to 0 if the library wrote nothing.
        int32_t local = 0;
        const tERR result = bound(manager, &local);
        count = local;
        return result;
    });
}

tERR KyTableManager::GetTableByName(const tString& name, KyPrimitiveTable*& table)
{
    return Lookup(RazevExportBind::KyTableManagerGetTableByName, table, [&](auto bound, void* manager, void** found) {
        KyTextArgument text(name);
        return bound(manager, text.record(), found);
    });
}

tERR KyTableManager::GetTableByTUID(const tString& tuid, KyPrimitiveTable*& table)
{
    return Lookup(RazevExportBind::KyTableManagerGetTableByTUID, table, [&](auto bound, void* manager, void** found) {
        KyTextArgument text(tuid);
        return bound(manager, text.record(), found);
    });
}

tERR KyTableManager::GetTableByIndex(int32_t position, KyPrimitiveTable*& table)
{
    return Lookup(RazevExportBind::KyTableManagerGetTableByIndexV21, table,
                  [&](auto bound, void* manager, void** found) { return bound(manager, position, found); });
}
