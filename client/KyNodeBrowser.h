// The browser wrapper of a remote node: attaching to it, its processors and surfaces, and data blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyBrowser.h"
#include "client/RazevWrapperMethods.h"

class KyNode;
class KyProcessorBrowser;
class KySurfaceBrowser;

class KyNodeBrowser : public KyBrowser {
public:
    KyNodeBrowser() = default;
    explicit KyNodeBrowser(void* object) : KyBrowser(object) {}
    ~KyNodeBrowser() override = default;

    // GetSurfaceDataPayloadFromRemoteNode: on 0 `bytes` is a block of the library's heap that the caller frees with
    // RazevMemoryAllocator::RazevDeleteArray; null on an error.
    RAZEV_WRAPPER_METHODS(KyNodeBrowser);
    // The browser of the processor at `index` (the caller's, ended with
    // KyBrowser::Destroy); null when the library handed out none.
    tERR GetOneContainedProcessor(int32_t index, KyProcessorBrowser*& processor);
    // A new wrapper for every processor, null where the library listed no
    // browser: 45 when the export cannot be bound; the list is replaced only
    // when the library answers 0.
    tERR GetAllContainedProcessors(std::vector<KyProcessorBrowser*>& processors);
    tERR GetOneContainedSurface(int32_t index, KySurfaceBrowser*& surface);
    tERR GetAllContainedSurfaces(std::vector<KySurfaceBrowser*>& surfaces);

    // Attaches the client's node to the browsed node; the class and type
    // names are UTF-8 (null: empty).
    tERR AttachToNode(KyNode& node, const char* className, const char* typeName);
    tERR AttachToNodeAndGetAppset(KyNode& node, const char* className, const char* typeName, const tString& path);
};
