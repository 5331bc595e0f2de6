#include "protocol/api/KyNodeBrowserCalls.h"

#include <memory>
#include <vector>

#include "KyApiPointerList.h"
#include "KySurfaceBrowserLegacy.h"
#include "platform/KyText.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

template <class Browser>
int32_t HandOut(int32_t status, std::vector<std::unique_ptr<Browser>>& made, KyStringBuffer* out)
{
    if (status != 0)
        return status;
    std::vector<void*> handles;
    for (const auto& browser : made)
        handles.push_back(KyApiHandle(browser.get()));
    if (!KyApiWritePointers(out, handles))
        return KyStatus::kRemoteFailed;
    for (auto& browser : made)
        browser.release();  // the client's now
    return 0;
}

}  // namespace

int32_t KyNodeBrowserGetOneContainedProcessorOut(KyNodeBrowserLegacy& browser, int32_t index, void*& clientWrapper,
                                                 void*& processor, int32_t& kind)
{
    std::unique_ptr<KyProcessorBrowserLegacy> made;
    const int32_t status = browser.GetOneContainedProcessor(index, made);
    processor = KyApiHandle(made.release());
    kind = KyBrowserLegacy::kProcessorKind;
    clientWrapper = nullptr;  // a new browser has no client wrapper yet
    return status;
}

int32_t KyNodeBrowserGetOneContainedSurfaceOut(KyNodeBrowserLegacy& browser, int32_t index, void*& clientWrapper,
                                               void*& surface, int32_t& kind)
{
    std::unique_ptr<KySurfaceBrowserLegacy> made;
    const int32_t status = browser.GetOneContainedSurface(index, made);
    surface = KyApiHandle(made.release());
    kind = KyBrowserLegacy::kSurfaceKind;
    clientWrapper = nullptr;
    return status;
}

int32_t KyNodeBrowserGetAllContainedProcessorsInto(KyNodeBrowserLegacy& browser, KyStringBuffer* processors)
{
    if (processors == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<std::unique_ptr<KyProcessorBrowserLegacy>> made;
    const int32_t status = browser.GetAllContainedProcessors(made);
    return HandOut(status, made, processors);
}

int32_t KyNodeBrowserGetAllContainedSurfacesInto(KyNodeBrowserLegacy& browser, KyStringBuffer* surfaces)
{
    if (surfaces == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<std::unique_ptr<KySurfaceBrowserLegacy>> made;
    const int32_t status = browser.GetAllContainedSurfaces(made);
    return HandOut(status, made, surfaces);
}

int32_t KyNodeBrowserGetNetworkObjectOrNull(KyNodeBrowserLegacy& browser, void*& object)
{
    const int32_t status = browser.GetNetworkObject(object);
    if (status != 0)
        object = nullptr;
    return status;
}

int32_t KyNodeBrowserAttach(KyNodeBrowserLegacy& browser, void* node, const tString& className, const tString& typeName)
{
    KyNodeLegacy* object = KyApiObject<KyNodeLegacy>(node);
    if (object == nullptr)
        return KyStatus::kArgumentMissing;
    return browser.AttachToNode(*object, KyNarrowString(className), KyNarrowString(typeName));
}

int32_t KyNodeBrowserAttachAndGetAppset(KyNodeBrowserLegacy& browser, void* node, const tString& className,
                                        const tString& typeName, const tString& path)
{
    KyNodeLegacy* object = KyApiObject<KyNodeLegacy>(node);
    if (object == nullptr)
        return KyStatus::kArgumentMissing;
    return browser.AttachToNodeAndGetAppset(*object, KyNarrowString(className), KyNarrowString(typeName), path);
}

int32_t KyNodeBrowserGetSurfaceDataOrNull(KyNodeBrowserLegacy& browser, void*& bytes, uint32_t& length, uint32_t kind)
{
    const int32_t status = browser.GetSurfaceDataPayloadFromRemoteNode(bytes, length, kind);
    if (status != 0)
        bytes = nullptr;
    return status;
}
