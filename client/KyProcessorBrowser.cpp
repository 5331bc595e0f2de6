#include "client/KyProcessorBrowser.h"

#include "client/KyBoundCall.h"
#include "client/KyBrowserLists.h"
#include "client/KyControlBrowser.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// The lookup of one control by layout name or by type: the entry is
// written only when the library answers 0.
template <class Export>
tERR LookUpControl(Export bound, void* object, int32_t key, OneKyControlBrowserEntryW& entry)
{
    void* registered = nullptr;
    int32_t controlId = 0;
    int32_t memberControlId = 0;
    int32_t controlType = 0;
    bool isArray = false;
    void* control = nullptr;
    int32_t code = 0;
    const tERR result =
        bound(object, key, &registered, &controlId, &memberControlId, &controlType, &isArray, &control, &code);
    if (result != 0)
        return result;
    entry.browser = KyBrowserFromLookupAs<KyControlBrowser>(registered, control, code);
    entry.controlId = controlId;
    entry.memberControlId = memberControlId;
    entry.controlType = controlType;
    entry.isControlArray = isArray;
    return result;
}

}  // namespace

tERR KyProcessorBrowser::GetOneContainedControl(int32_t index, KyControlBrowser*& control)
{
    return KyBrowserLookupCall<KyControlBrowser>(RazevExportBind::KyProcessorBrowserGetOneContainedControl, handle_,
                                                 control, index);
}

tERR KyProcessorBrowser::GetContainedControlByLayoutName(int32_t layoutName, OneKyControlBrowserEntryW& entry)
{
    return KyBoundCall<KyUnbound::kPreset>(
        RazevExportBind::KyProcessorBrowserGetContainedControlByLayoutNameV21, handle_,
        [&](auto bound) { return LookUpControl(bound, handle_, layoutName, entry); });
}

tERR KyProcessorBrowser::GetContainedControlByControlType(int32_t controlType, OneKyControlBrowserEntryW& entry)
{
    return KyBoundCall<KyUnbound::kPreset>(
        RazevExportBind::KyProcessorBrowserGetContainedControlByControlTypeV21, handle_,
        [&](auto bound) { return LookUpControl(bound, handle_, controlType, entry); });
}

tERR KyProcessorBrowser::GetAllContainedControls(std::vector<OneKyControlBrowserEntryW>& controls)
{
    return KyContainedControlsCall(RazevExportBind::KyProcessorBrowserGetAllContainedControlsV21, handle_, controls);
}
