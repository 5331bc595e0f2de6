#include "client/KyKnobMapEntry.h"

#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyKnobMapEntry::~KyKnobMapEntry()
{
    if (handle != nullptr) {
        if (owned) {
            int32_t status = kRazevBindNoResult;
            if (const auto bound = RazevExportBind::KyKnobMapEntryDestructor(&status))
                bound(handle);
        } else {
            KyWrapperRegistry::Forget(handle, static_cast<void*>(this));
        }
    }
    handle = nullptr;
}

int32_t KyKnobMapEntry::SetClientWrapper(void* object, void* wrapper)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapEntrySetClientWrapper(&status);
    if (bound != nullptr && object != nullptr)
        bound(object, wrapper);
    return 0;
}
