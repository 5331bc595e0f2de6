#include "client/KyPrimitiveControlBrowser.h"

#include "client/KyBoundCall.h"
#include "client/KyPrimitiveControl.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

tERR KyPrimitiveControlBrowser::AssignToPrimitiveControl(KyPrimitiveControl& primitive)
{
    return KyBoundCall(RazevExportBind::KyPrimitiveControlBrowserAssignToPrimitiveControl, handle_,
                       [&](auto bound) { return bound(handle_, primitive.Handle()); });
}
