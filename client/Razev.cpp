// The protocol object: the process-wide instance and manager instance, node
// registration and the lists of what the library knows.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyClientText.h"
#include "client/KyNode.h"
#include "client/KyNodeBrowser.h"
#include "client/KyProcessorBrowser.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"
#include "client/RazevManager.h"

namespace {

// Browser type codes of the objects each list holds.
constexpr int32_t kNodeBrowserCode = 512;
constexpr int32_t kProcessorBrowserCode = 1024;
constexpr int32_t kSurfaceBrowserCode = 1280;

// Read from any thread; written by Initialize and Destroy, which run while
// nothing else uses the library.
std::atomic<Razev*> g_instance{nullptr};
std::atomic<void*> g_legacyInstance{nullptr};

// On status 0 replaces `list` with one wrapper per listed object; the two
// arrays the library filled are read only as far as each reaches.
template <class Browser>
tERR DeliverBrowsers(tERR status, const KyListResult& wrappers, const KyListResult& objects, int32_t code,
                     std::vector<Browser*>& list)
{
    if (status != 0)
        return status;
    const std::vector<void*> held = wrappers.Values();
    const std::vector<void*> listed = objects.Values();
    std::vector<Browser*> made(listed.size(), nullptr);
    // The objects array sets the length, and the wrappers array may be shorter: with three objects
    // and two wrappers, index 2 passes a null wrapper, so the lookup has only the object to go by.
    for (size_t i = 0; i < listed.size(); ++i)
        made[i] = KyBrowserFromLookupAs<Browser>(i < held.size() ? held[i] : nullptr, listed[i], code);
    // The new list is built aside and moved in whole, so an exception on the way leaves the old
    // one in place. Wrappers the old list pointed to are not destroyed here.
    list = std::move(made);
    return 0;
}

}  // namespace

Razev* Razev::GetInstance()
{
    return g_instance.load(std::memory_order_acquire);
}

void Razev::SetInstance(std::unique_ptr<Razev> object)
{
    // The object is taken by value, so this early return destroys a refused one and leaves the
    // stored manager instance as it was. The check and the store below are separate steps, which
    // relies on Initialize running alone.
    if (object == nullptr || GetInstance() != nullptr)
        return;
    g_instance.store(object.release(), std::memory_order_release);
    SetLegacyInstance(RetrieveLegacyInstance());
}

void Razev::ClearInstance()
{
    // The pointer is swapped for null before the delete, so GetInstance stops handing the object
    // out first; a second call deletes null, which does nothing.
    delete g_instance.exchange(nullptr, std::memory_order_acq_rel);
}

void* Razev::LegacyInstance()
{
    return g_legacyInstance.load(std::memory_order_acquire);
}

void Razev::SetLegacyInstance(void* instance)
{
    g_legacyInstance.store(instance, std::memory_order_release);
}

void Razev::ClearLegacyInstance()
{
    SetLegacyInstance(nullptr);
}

tERR Razev::RegisterNode(KyNode* node, const tString& appName)
{
    // On failure the status tells why: 46 when the library did not load, 47 when it lacks the
    // export. The binding is tested before the node, so a null node without a library gets the
    // binding's status, not 41.
    int32_t status = kRazevBindNoResult;
    const auto registerNode = RazevExportBind::RazevRegisterNode(&status);
    if (registerNode == nullptr)
        return status;
    void* const object = node != nullptr ? node->Handle() : nullptr;
    if (object == nullptr)
        return kRazevWrapperNoObject;
    KyTextArgument name(appName);
    return registerNode(LegacyInstance(), object, name.record());
}

tERR Razev::UnregisterNode(KyNode* node)
{
    int32_t status = kRazevBindNoResult;
    const auto unregisterNode = RazevExportBind::RazevUnregisterNode(&status);
    if (unregisterNode == nullptr)
        return status;
    void* const object = node != nullptr ? node->Handle() : nullptr;
    if (object == nullptr)
        return kRazevWrapperNoObject;
    return unregisterNode(LegacyInstance(), object);
}

tERR Razev::MakeNodeBrowser(const std::string* key, KyNodeBrowser*& browser)
{
    // With no status to fill, a library that did not load and an export it lacks both come back as
    // 45.
    const auto makeNodeBrowser = RazevExportBind::RazevMakeNodeBrowser(nullptr);
    if (makeNodeBrowser == nullptr)
        return kRazevBindNoResult;
    // Both start as null, so an output the library leaves unwritten reaches the lookup as null and
    // not as a stray address.
    void* clientWrapper = nullptr;
    void* object = nullptr;
    // The library reads the key as the narrow string itself and never writes it.
    const tERR status = makeNodeBrowser(LegacyInstance(), const_cast<std::string*>(key), &clientWrapper, &object);
    if (status != 0)
        return status;
    browser = KyBrowserFromLookupAs<KyNodeBrowser>(clientWrapper, object, kNodeBrowserCode);
    return 0;
}

tERR Razev::GetRegisteredNodes(std::vector<KyNodeBrowser*>& list)
{
    const auto getNodes = RazevExportBind::RazevGetRegisteredNodes(nullptr);
    if (getNodes == nullptr)
        return kRazevBindNoResult;
    KyListResult wrappers, objects;
    // Wrappers go first and objects second. Both records have the same type, so swapping them
    // would compile and make wrappers pass for objects.
    const tERR status = getNodes(LegacyInstance(), wrappers.record(), objects.record());
    return DeliverBrowsers(status, wrappers, objects, kNodeBrowserCode, list);
}

tERR Razev::GetRegisteredProcessors(uint32_t /*kind*/, std::vector<KyProcessorBrowser*>& list)
{
    const auto getProcessors = RazevExportBind::RazevGetRegisteredProcessorsV21(nullptr);
    if (getProcessors == nullptr)
        return kRazevBindNoResult;
    KyListResult wrappers, objects;
    const tERR status = getProcessors(LegacyInstance(), wrappers.record(), objects.record());
    return DeliverBrowsers(status, wrappers, objects, kProcessorBrowserCode, list);
}

tERR Razev::GetRegisteredSurfaces(uint32_t /*kind*/, std::vector<KySurfaceBrowser*>& list)
{
    const auto getSurfaces = RazevExportBind::RazevGetRegisteredSurfacesV21(nullptr);
    if (getSurfaces == nullptr)
        return kRazevBindNoResult;
    KyListResult wrappers, objects;
    const tERR status = getSurfaces(LegacyInstance(), wrappers.record(), objects.record());
    // The browser code is passed apart from the list's element type, so the two must be kept in
    // step: 1280 goes with KySurfaceBrowser.
    return DeliverBrowsers(status, wrappers, objects, kSurfaceBrowserCode, list);
}
