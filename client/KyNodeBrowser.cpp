#include "client/KyNodeBrowser.h"

#include <new>

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyNode.h"
#include "client/KyProcessorBrowser.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

inline constexpr int32_t kProcessorBrowserCode = 1024;
inline constexpr int32_t kSurfaceBrowserCode = 1280;

// A narrow UTF-8 text (null: empty) as a text record of this module's heap,
// for one call.
class NarrowTextArgument {
public:
    explicit NarrowTextArgument(const char* text)
    {
        if (!KyStringFromUtf8(&record_, text, false))
            throw std::bad_alloc();
    }
    ~NarrowTextArgument() { KyStringBufferRelease(&record_); }
    NarrowTextArgument(const NarrowTextArgument&) = delete;
    NarrowTextArgument& operator=(const NarrowTextArgument&) = delete;

    KyStringBuffer* record() { return &record_; }

private:
    KyStringBuffer record_{};
};

// A new wrapper of the list's class for every listed handle (null stays null).
template <class T>
std::vector<T*> WrapListed(const KyListResult& list, int32_t code)
{
    const std::vector<void*> handles = list.Values();
    std::vector<T*> wrapped(handles.size(), nullptr);
    for (size_t i = 0; i < handles.size(); ++i)
        wrapped[i] = KyBrowserFromLookupAs<T>(nullptr, handles[i], code);
    return wrapped;
}

}  // namespace

tERR KyNodeBrowser::GetOneContainedProcessor(int32_t index, KyProcessorBrowser*& processor)
{
    return KyBrowserLookupCall<KyProcessorBrowser>(RazevExportBind::KyNodeBrowserGetOneContainedProcessor, handle_,
                                                   processor, index);
}

tERR KyNodeBrowser::GetOneContainedSurface(int32_t index, KySurfaceBrowser*& surface)
{
    return KyBrowserLookupCall<KySurfaceBrowser>(RazevExportBind::KyNodeBrowserGetOneContainedSurface, handle_, surface,
                                                 index);
}

tERR KyNodeBrowser::GetAllContainedProcessors(std::vector<KyProcessorBrowser*>& processors)
{
    return KyBoundCall<KyUnbound::kPreset>(
        RazevExportBind::KyNodeBrowserGetAllContainedProcessors, handle_, [&](auto bound) {
            KyListResult list;
            const tERR result = bound(handle_, list.record());
            if (result == 0)
                processors = WrapListed<KyProcessorBrowser>(list, kProcessorBrowserCode);
            return result;
        });
}

tERR KyNodeBrowser::GetAllContainedSurfaces(std::vector<KySurfaceBrowser*>& surfaces)
{
    return KyBoundCall<KyUnbound::kPreset>(RazevExportBind::KyNodeBrowserGetAllContainedSurfaces, handle_,
                                           [&](auto bound) {
                                               KyListResult list;
                                               const tERR result = bound(handle_, list.record());
                                               if (result == 0)
                                                   surfaces = WrapListed<KySurfaceBrowser>(list, kSurfaceBrowserCode);
                                               return result;
                                           });
}

tERR KyNodeBrowser::AttachToNode(KyNode& node, const char* className, const char* typeName)
{
    return KyBoundCall(RazevExportBind::KyNodeBrowserAttachToNode, handle_, [&](auto bound) {
        NarrowTextArgument classText(className);
        NarrowTextArgument typeText(typeName);
        return bound(handle_, node.Handle(), classText.record(), typeText.record());
    });
}

tERR KyNodeBrowser::AttachToNodeAndGetAppset(KyNode& node, const char* className, const char* typeName,
                                             const tString& path)
{
    return KyBoundCall(RazevExportBind::KyNodeBrowserAttachToNodeAndGetAppset, handle_, [&](auto bound) {
        NarrowTextArgument classText(className);
        NarrowTextArgument typeText(typeName);
        KyTextArgument pathText(path);
        return bound(handle_, node.Handle(), classText.record(), typeText.record(), pathText.record());
    });
}
