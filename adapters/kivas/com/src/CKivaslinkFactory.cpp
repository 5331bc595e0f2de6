/*
 * Makes CRwKIVASRazev objects on request and turns C++ exceptions into error codes before they
 * reach the caller. LockServer moves the same module count as live objects do, so either keeps
 * DllCanUnloadNow at S_FALSE.
 */
#include "CKivaslinkFactory.h"

#include <new>

#include "CRwKIVASRazev.h"
#include "KivaslinkModule.h"

HRESULT CKivaslinkFactory::QueryInterface(const IID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown) && !(iid == IID_IClassFactory))
        return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
}

HRESULT CKivaslinkFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // An aggregating object asks for the inner unknown only.
    if (outer != nullptr && !(iid == IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    try {
        auto* created = new CRwKIVASRazev(outer);
        IUnknown* inner = created->Inner();
        // A new object starts at a count of 0, so this holds it at 1 while QueryInterface runs. On
        // success the count goes to 2 and Release leaves the caller's 1; on E_NOINTERFACE Release
        // reaches 0 and deletes the object.
        inner->AddRef();
        const HRESULT result = outer != nullptr ? (*object = inner, S_OK) : inner->QueryInterface(iid, object);
        if (outer == nullptr)
            inner->Release();
        return result;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CKivaslinkFactory::LockServer(int32_t lock)
{
    if (lock != 0)
        KivaslinkLockModule();
    else
        KivaslinkUnlockModule();
    return S_OK;
}
