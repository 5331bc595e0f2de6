/*
 * Serves the host's entry points. DllGetClassObject makes the one factory on first use, under
 * g_moduleSection, and hands out its interfaces. CRwKIVASRazev objects and LockServer move
 * g_locks, and DllCanUnloadNow answers S_OK when it is 0. The two registration entry points work
 * on KySettingsStore::Current() and return E_FAIL on an exception.
 */
#include "KivaslinkModule.h"

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "CKivaslinkFactory.h"
#include "KivaslinkRegistration.h"

namespace {

std::atomic<int32_t> g_locks{0};

// The module's critical section and the factory it keeps; both end when
// the library unloads.
std::mutex g_moduleSection;
std::unique_ptr<CKivaslinkFactory> g_factory;

// The full path of the object that holds this code.
std::string ModulePath()
{
    Dl_info info{};
    // Looks up an address inside this library, so the path is the library's and not the host
    // program's. A failed lookup gives an empty path, which DllRegisterServer turns into E_FAIL.
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

}  // namespace

void KivaslinkLockModule()
{
    g_locks.fetch_add(1, std::memory_order_relaxed);
}

void KivaslinkUnlockModule()
{
    g_locks.fetch_sub(1, std::memory_order_relaxed);
}

int32_t KivaslinkLockCount()
{
    return g_locks.load(std::memory_order_relaxed);
}

HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (clsid == nullptr || iid == nullptr)
        return E_INVALIDARG;
    if (!(*clsid == CLSID_RwKIVASRazev))
        return CLASS_E_CLASSNOTAVAILABLE;
    try {
        std::lock_guard<std::mutex> hold(g_moduleSection);
        if (g_factory == nullptr)
            g_factory = std::make_unique<CKivaslinkFactory>();
        return g_factory->QueryInterface(*iid, object);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT DllCanUnloadNow()
{
    // The factory is not counted: a host that holds only the factory needs LockServer to keep the
    // library loaded.
    return KivaslinkLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer()
{
    try {
        const std::string path = ModulePath();
        if (path.empty())
            return E_FAIL;
        return KivaslinkRegister(KySettingsStore::Current(), path);
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT DllUnregisterServer()
{
    try {
        return KivaslinkUnregister(KySettingsStore::Current());
    } catch (...) {
        return E_FAIL;
    }
}
