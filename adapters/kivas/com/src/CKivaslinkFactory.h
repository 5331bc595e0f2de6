// CKivaslinkFactory: the class factory of CRwKIVASRazev, kept by the module
// from its first request until the library unloads.
#pragma once

#include "adapters/kivas/public/KivasCom.h"

class CKivaslinkFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override;
    // The module owns the factory: the counts never end it.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;
    HRESULT LockServer(int32_t lock) override;
};
