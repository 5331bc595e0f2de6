#include "protocol/core/RazevHandleTable.h"

#include <memory>
#include <mutex>

#include "protocol/core/ImplKyObject.h"

namespace RazevHandleTable {
namespace {

constexpr uint32_t kFirstSerial = 1;

std::mutex g_instanceMutex;
std::unique_ptr<KyHandleTable> g_table;
// The number of the table now standing; every new table gets the next one.
uint32_t g_tableNumber = 0;

KyHandleTable& InstanceLocked()
{
    if (!g_table) {
        g_table = std::make_unique<KyHandleTable>(32, kFirstSerial);
        ++g_tableNumber;
    }
    return *g_table;
}

}  // namespace

KyHandleTable& Instance()
{
    std::lock_guard<std::mutex> hold(g_instanceMutex);
    return InstanceLocked();
}

bool Exists()
{
    std::lock_guard<std::mutex> hold(g_instanceMutex);
    return g_table != nullptr;
}

void Delete()
{
    std::unique_ptr<KyHandleTable> table;
    {
        std::lock_guard<std::mutex> hold(g_instanceMutex);
        table = std::move(g_table);
    }
}

KyObjectHandle Add(ImplKyObject* object, uint32_t& table)
{
    KyHandleTable* current = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_instanceMutex);
        current = &InstanceLocked();
        table = g_tableNumber;
    }
    uint32_t index = 0, serial = 0;
    current->Allocate(object, index, serial);
    return {static_cast<int32_t>(index), static_cast<int32_t>(serial)};
}

void Remove(KyObjectHandle handle, uint32_t table)
{
    KyHandleTable* current = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_instanceMutex);
        if (!g_table || table != g_tableNumber || handle.index <= 0)
            return;
        current = g_table.get();
    }
    current->Free(static_cast<uint32_t>(handle.index), static_cast<uint32_t>(handle.serial));
}

int32_t Lookup(KyObjectHandle handle, ImplKyObject*& object)
{
    void* found = nullptr;
    const int32_t result = Instance().Lookup(handle.index, static_cast<uint32_t>(handle.serial), found);
    object = static_cast<ImplKyObject*>(found);
    return result;
}

int32_t LeaseForCall(KyObjectHandle handle, KyObjectCallLease& lease)
{
    lease.Release();
    KyHandleTable& table = Instance();
    KyScopedLock hold(table.GetLock());
    ImplKyObject* object = nullptr;
    const int32_t result = Lookup(handle, object);
    if (object == nullptr || !object->LeaseForCall(lease))
        return result;
    // A control borrows its container's lock (the processor's, else the
    // surface's, that the table still names) and may take it during the
    // call: the container stays until the call is done. Only the handles'
    // atomic words are read here, not the object's virtual table, which the
    // derived constructors wrote after the object entered the table.
    for (const KyObjectHandle parentHandle : {object->GetParentProcessorHandle(), object->GetParentSurfaceHandle()}) {
        ImplKyObject* parent = nullptr;
        if (parentHandle == KyObjectHandle{} || Lookup(parentHandle, parent) != 0 || parent == nullptr)
            continue;
        if (parent != object)
            parent->LendForCall(lease);
        break;
    }
    return result;
}

int32_t Check(KyObjectHandle handle)
{
    KyHandleTable& table = Instance();
    KyScopedLock hold(table.GetLock());
    ImplKyObject* object = nullptr;
    if (Lookup(handle, object) != KyHandleTable::kOk)
        return kCheckNotLive;
    if (object == nullptr)
        return kCheckNoObject;
    int32_t bits = 0;
    if (object->GetParentProcessor() == nullptr && object->GetParentSurface() == nullptr)
        bits += kCheckNoParent;
    if (object->GetNode() == nullptr)
        bits += kCheckNoNode;
    return bits;
}

}  // namespace RazevHandleTable
