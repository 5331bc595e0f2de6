#include "client/KyKnobMapEntry.h"

#include "client/KyReportedWrappers.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyKnobMapEntry::~KyKnobMapEntry()
{
    KyReleaseReported(RazevExportBind::KyKnobMapEntryDestructor, handle, owned, static_cast<void*>(this));
}

int32_t KyKnobMapEntry::SetClientWrapper(void* object, void* wrapper)
{
    return KySetReportedClientWrapper(RazevExportBind::KyKnobMapEntrySetClientWrapper, object, wrapper);
}
