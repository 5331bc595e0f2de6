/*
 * Flat entry points that let a client reach the running manager through opaque pointers. Each call
 * first matches the given pointer against the running manager and answers kNotInitialized when
 * they differ, then turns handles into objects and forwards the call. Calls that return lists hand
 * them back as two parallel arrays, client wrappers and handles, written as a pair so that an
 * index means the same object in both.
 */
#include "protocol/api/RazevRegistryCalls.h"

#include <memory>
#include <vector>

#include "KyApiPointerList.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/RazevLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

// The manager the library runs when legacy is it; null for any other value
// (null, a manager destroyed since, a pointer that never was one).
RazevLegacy* Manager(void* legacy)
{
    // The caller's pointer is only compared, never dereferenced, so a stale value is harmless to
    // test here.
    RazevLegacy* const running = RazevManagerLegacy::RetrieveLegacyInstance();
    return legacy != nullptr && legacy == running ? running : nullptr;
}

// Both arrays sized to the list; entry i of the first the client wrapper of
// element i (null for a null element), of the second the element's handle.
// false, both arrays as they were, when a client allocator fails.
bool WritePair(KyStringBuffer* clientWrappers, KyStringBuffer* objects, const std::vector<void*>& wrappers,
               const std::vector<void*>& handles)
{
    // The first array's old entries, put back when the second cannot be
    // written.
    KyStringBuffer bound{};
    // Dereferences clientWrappers at once, so callers must have ruled out null arrays before this
    // point.
    KyStringBufferAttach(&bound, &clientWrappers->header, kKyBufferShare);
    const auto* old = static_cast<const uint8_t*>(bound.owner->data);
    // The bytes are copied because the first write replaces them. With no old data both ends of
    // the range are null, which gives an empty copy.
    const std::vector<uint8_t> saved(old, old == nullptr ? old : old + bound.owner->size);
    if (!KyApiWritePointers(clientWrappers, wrappers))
        return false;
    // Written second, so a failure here is the one case where the first array has already changed
    // and needs its old bytes back.
    if (KyApiWritePointers(objects, handles))
        return true;
    KyStringBufferAssignBytes(&bound, saved.size(), saved.data());
    return false;
}

// Shared tail of the processor and surface queries. A non-zero status is passed on before either
// array is touched; an allocation failure while writing becomes kRemoteFailed.
template <class Object>
int32_t WriteCommonObjects(int32_t status, const std::vector<Object*>& found, KyStringBuffer* clientWrappers,
                           KyStringBuffer* objects)
{
    if (status != 0)
        return status;
    // Both lists grow together, null elements included, to keep the indexes aligned: three objects
    // with a null in the middle give two arrays of three, with a null wrapper at index 1.
    std::vector<void*> wrappers, handles;
    for (Object* object : found) {
        wrappers.push_back(object != nullptr ? object->GetClientWrapper() : nullptr);
        handles.push_back(KyApiHandle(object));
    }
    return WritePair(clientWrappers, objects, wrappers, handles) ? 0 : KyStatus::kRemoteFailed;
}

}  // namespace

int32_t RazevRegistryRegisterNode(void* legacy, void* node, const tString& appName)
{
    if (Manager(legacy) == nullptr)
        return KyStatus::kNotInitialized;
    return Manager(legacy)->RegisterNode(KyApiObject<KyNodeLegacy>(node), appName);
}

int32_t RazevRegistryUnregisterNode(void* legacy, void* node)
{
    if (Manager(legacy) == nullptr)
        return KyStatus::kNotInitialized;
    return Manager(legacy)->UnregisterNode(KyApiObject<KyNodeLegacy>(node));
}

int32_t RazevRegistryGetRegisteredNodes(void* legacy, KyStringBuffer* clientWrappers, KyStringBuffer* browsers)
{
    if (Manager(legacy) == nullptr)
        return KyStatus::kNotInitialized;
    if (clientWrappers == nullptr || browsers == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<std::unique_ptr<KyNodeBrowserLegacy>> found;
    const int32_t status = Manager(legacy)->GetRegisteredNodes(found);
    if (status != 0)
        return status;
    // The browsers stay owned by found while their handles are collected, so an early return still
    // destroys them. Ownership is let go only after both arrays are written.
    std::vector<void*> wrappers, handles;
    for (const auto& browser : found) {
        wrappers.push_back(browser != nullptr ? browser->GetClientWrapper() : nullptr);
        handles.push_back(KyApiHandle(browser.get()));
    }
    if (!WritePair(clientWrappers, browsers, wrappers, handles))
        return KyStatus::kRemoteFailed;  // the browsers go with the list
    for (auto& browser : found)
        browser.release();  // the client's now
    return 0;
}

int32_t RazevRegistryGetRegisteredProcessors(void* legacy, KyStringBuffer* clientWrappers, KyStringBuffer* objects)
{
    if (Manager(legacy) == nullptr)
        return KyStatus::kNotInitialized;
    if (clientWrappers == nullptr || objects == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<KyProcessorLegacy*> found;
    const int32_t status = Manager(legacy)->GetRegisteredProcessors(nullptr, found);
    return WriteCommonObjects(status, found, clientWrappers, objects);
}

int32_t RazevRegistryGetRegisteredSurfaces(void* legacy, KyStringBuffer* clientWrappers, KyStringBuffer* objects)
{
    if (Manager(legacy) == nullptr)
        return KyStatus::kNotInitialized;
    if (clientWrappers == nullptr || objects == nullptr)
        return KyStatus::kArgumentMissing;
    // Plain pointers: unlike the node browsers, these objects are not handed over to the client,
    // so there is nothing to release afterwards.
    std::vector<KySurfaceLegacy*> found;
    const int32_t status = Manager(legacy)->GetRegisteredSurfaces(nullptr, found);
    return WriteCommonObjects(status, found, clientWrappers, objects);
}

int32_t RazevRegistryMakeNodeBrowser(void* legacy, void* node, void*& clientWrapper, void*& browser)
{
    if (Manager(legacy) == nullptr)
        return KyStatus::kNotInitialized;
    std::unique_ptr<KyNodeBrowserLegacy> made;
    const int32_t status = Manager(legacy)->MakeNodeBrowser(node, made);
    if (status != 0)
        return status;
    // The wrapper has to be read before release(), which leaves made null. On a failing status
    // neither output is assigned.
    clientWrapper = made != nullptr ? made->GetClientWrapper() : nullptr;
    browser = KyApiHandle(made.release());
    return 0;
}
