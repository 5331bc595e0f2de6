#include "client/KyPrimitiveControlBrowser.h"

#include "client/KyPrimitiveControl.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

tERR KyPrimitiveControlBrowser::AssignToPrimitiveControl(KyPrimitiveControl& primitive)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveControlBrowserAssignToPrimitiveControl(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    return bound(handle_, primitive.Handle());
}
