#include "protocol/api/KyProcessorBrowserCalls.h"

#include <array>
#include <memory>
#include <vector>

#include "KyControlBrowserEntries.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

int32_t HandOutFound(int32_t status, OneKyControlBrowserEntryWLegacy& found, void*& clientWrapper, int32_t& controlId,
                     int32_t& memberControlId, int32_t& controlType, bool& isArray, void*& control, int32_t& kind)
{
    if (status != 0)
        return status;
    clientWrapper = nullptr;  // a new browser has no client wrapper yet
    controlId = found.controlId;
    memberControlId = found.memberControlId;
    controlType = found.controlType;
    isArray = found.isArray;
    kind = found.browser->GetBrowserKind();
    control = KyApiHandle(found.browser.release());  // the client's now
    return 0;
}

}  // namespace

int32_t KyProcessorBrowserGetOneContainedControlOut(KyProcessorBrowserLegacy& browser, int32_t index,
                                                    void*& clientWrapper, void*& control, int32_t& kind)
{
    std::unique_ptr<KyControlBrowserLegacy> made;
    const int32_t status = browser.GetOneContainedControl(index, made);
    kind = made ? made->GetBrowserKind() : KyBrowserLegacy::kControlKind;
    control = KyApiHandle(made.release());
    clientWrapper = nullptr;
    return status;
}

int32_t KyProcessorBrowserGetByControlTypeOut(KyProcessorBrowserLegacy& browser, int32_t type, void*& clientWrapper,
                                              int32_t& controlId, int32_t& memberControlId, int32_t& controlType,
                                              bool& isArray, void*& control, int32_t& kind)
{
    OneKyControlBrowserEntryWLegacy found;
    const int32_t status = browser.GetContainedControlByControlType(type, found);
    return HandOutFound(status, found, clientWrapper, controlId, memberControlId, controlType, isArray, control, kind);
}

int32_t KyProcessorBrowserGetByLayoutNameOut(KyProcessorBrowserLegacy& browser, int32_t layoutName,
                                             void*& clientWrapper, int32_t& controlId, int32_t& memberControlId,
                                             int32_t& controlType, bool& isArray, void*& control, int32_t& kind)
{
    OneKyControlBrowserEntryWLegacy found;
    const int32_t status = browser.GetContainedControlByLayoutName(layoutName, found);
    return HandOutFound(status, found, clientWrapper, controlId, memberControlId, controlType, isArray, control, kind);
}

int32_t KyProcessorBrowserGetAllContainedControlsInto(KyProcessorBrowserLegacy& browser, KyStringBuffer* wrappers,
                                                      KyStringBuffer* controlIds, KyStringBuffer* memberControlIds,
                                                      KyStringBuffer* controlTypes, KyStringBuffer* isArrays,
                                                      KyStringBuffer* browsers, KyStringBuffer* kinds)
{
    const std::array<KyStringBuffer*, 7> arrays{wrappers, controlIds, memberControlIds, controlTypes, isArrays,
                                                browsers, kinds};
    for (const KyStringBuffer* array : arrays)
        if (array == nullptr)
            return KyStatus::kArgumentMissing;
    std::vector<OneKyControlBrowserEntryWLegacy> entries;
    const int32_t status = browser.GetAllContainedControls(entries);
    if (status != 0)
        return status;
    // On failure the entries keep their browsers, which go with them.
    if (!WriteControlBrowserEntries(entries, wrappers, controlIds, memberControlIds, controlTypes, isArrays, browsers,
                                    kinds))
        return KyStatus::kRemoteFailed;
    return 0;
}

int32_t KyProcessorBrowserAssignToSurfaceOf(KyProcessorBrowserLegacy& browser, void* surface, uint32_t flags)
{
    KySurfaceLegacy* object = KyApiObject<KySurfaceLegacy>(surface);
    if (object == nullptr)
        return KyStatus::kArgumentMissing;
    return browser.AssignTo(*object, flags);
}
