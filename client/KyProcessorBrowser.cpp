#include "client/KyProcessorBrowser.h"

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
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorBrowserGetOneContainedControl(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    void* registered = nullptr;
    void* object = nullptr;
    int32_t code = 0;
    const tERR result = bound(handle_, index, &registered, &object, &code);
    control = KyBrowserFromLookupAs<KyControlBrowser>(registered, object, code);
    return result;
}

tERR KyProcessorBrowser::GetContainedControlByLayoutName(int32_t layoutName, OneKyControlBrowserEntryW& entry)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorBrowserGetContainedControlByLayoutNameV21(&status);
    if (bound == nullptr)
        return kRazevBindNoResult;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    return LookUpControl(bound, handle_, layoutName, entry);
}

tERR KyProcessorBrowser::GetContainedControlByControlType(int32_t controlType, OneKyControlBrowserEntryW& entry)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorBrowserGetContainedControlByControlTypeV21(&status);
    if (bound == nullptr)
        return kRazevBindNoResult;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    return LookUpControl(bound, handle_, controlType, entry);
}

tERR KyProcessorBrowser::GetAllContainedControls(std::vector<OneKyControlBrowserEntryW>& controls)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorBrowserGetAllContainedControlsV21(&status);
    if (bound == nullptr)
        return kRazevBindNoResult;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    KyControlListArrays arrays;
    const tERR result = bound(handle_, arrays[0].record(), arrays[1].record(), arrays[2].record(), arrays[3].record(),
                              arrays[4].record(), arrays[5].record(), arrays[6].record());
    if (result == 0)
        controls = KyControlEntriesFromArrays(arrays);
    return result;
}
