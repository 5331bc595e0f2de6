// KyNodeBrowserLegacy: the client-side view of a remote node, made by the
// manager for one node-browser service. Through the node's proxy it counts
// and lists the node's processors and surfaces (their browsers share the
// proxy, which goes with the last browser made from it), attaches a node of
// this process to it, fetches its AppSet files, exchanges surface data
// blocks with it and asks it to drop a node's assignments. Its own attribute
// questions go to the node itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"
#include "protocol/api/KyBrowserLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"

class IDOF_KyNodeLocal;
class KyNodeLegacy;
class KyProcessorBrowserLegacy;
class KySurfaceBrowserLegacy;

class KyNodeBrowserLegacy : public KyBrowserLegacy {
public:
    // A browser of the node behind the proxy of its node-browser service.
    explicit KyNodeBrowserLegacy(std::shared_ptr<IDOF_KyNodeLocal> proxy);
    // A browser over a node proxy that is bound some other way (it cannot
    // attach a node: that needs the service's proxy).
    explicit KyNodeBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy);
    ~KyNodeBrowserLegacy() override;

    int32_t GetBrowserKind() const override { return kNodeKind; }

    // The service proxy; only for a browser made with one.
    IDOF_KyNodeLocal& GetProxy() const { return *serviceProxy_; }
    // The instance name of the browsed node's service (empty without one).
    const std::string& GetServiceName() const;

    // GetContainedProcessorCount, GetContainedSurfaceCount: the browsed node's counts: the remote status (-1
    // unreachable), count 0 unless it answered; 41 (processors) or 35 (surfaces) for an exception.
    //
    // GetNetworkObject: the node proxy as an opaque pointer; 20 (object untouched) without one.
    //
    // UnassignAnythingAssignedToThisNode: asks the browsed node to drop every assignment of the node attached to it
    // under that name: the remote status, 28 for an exception.
    //
    // SendSurfaceDataPayloadToRemoteNode: sends length bytes as a payload of kind: the remote status; 6 for null bytes
    // with a length, 41 for an exception.
    //
    // GetSurfaceDataPayloadFromRemoteNode: fetches the payload of kind. On 0 bytes is a new block of the library heap
    // holding what was received (null when nothing was) and length its size: the bytes received decide, not the length
    // the node reported. A remote error comes back with bytes and length untouched; 41 for an exception, 28 when the
    // block cannot be allocated.
    RAZEV_LEGACY_METHODS(KyNodeBrowserLegacy);
    // A browser of the processor at index: 0, or 26 (with none) when the
    // call failed or the handle names nothing.
    int32_t GetOneContainedProcessor(int32_t index, std::unique_ptr<KyProcessorBrowserLegacy>& browser);
    // A browser of the surface at index; 0 also when none could be made.
    int32_t GetOneContainedSurface(int32_t index, std::unique_ptr<KySurfaceBrowserLegacy>& browser);
    // A browser for each handle the node listed, walking the handles
    // received (not the count the node reported): 26 when the call failed
    // or at the first handle that names nothing, the browsers made before it
    // staying in the list.
    int32_t GetAllContainedProcessors(std::vector<std::unique_ptr<KyProcessorBrowserLegacy>>& browsers);
    int32_t GetAllContainedSurfaces(std::vector<std::unique_ptr<KySurfaceBrowserLegacy>>& browsers);

    // Asks the browsed processor node to accept node (a surface node of this
    // process) with the surface's class and type names; once it accepted,
    // node takes this browser's proxy as its peer. The processor node's
    // answer (43 frozen, 44 refused), the node's attach step, 28 without the
    // service's proxy, 35 for an exception.
    int32_t AttachToNode(KyNodeLegacy& node, const std::string& className, const std::string& typeName);
    // The attach and, when it succeeded, the AppSet of the class written to
    // path (CheckAppsetFile); the attach's status.
    int32_t AttachToNodeAndGetAppset(KyNodeLegacy& node, const std::string& className, const std::string& typeName,
                                     const tString& path);

    // Asks the browsed node for the AppSet of a surface class, telling it the
    // AppSetUID of the file at path (none when it cannot be read): 0 with the
    // node's file, 0 without bytes when the UIDs are equal, 20 for a class
    // the node does not know, or the node's reading error.
    int32_t checkAppset(const tString& className, const tString& path, std::vector<uint8_t>& bytes);
    // checkAppset, writing a non-empty answer over the file at path: 0, 52
    // when the file cannot be opened, 54 after a short write (the file is
    // removed). Without an answer the reading status of the file at path
    // (0, 50 or 51); 35 for an exception. node (the asking application
    // node) is only logged.
    int32_t CheckAppsetFile(const void* node, const tString& className, const tString& path);

private:
    KyDOF::Node::IDOF_KyNode* Proxy() const { return GetSharedProxy().get(); }

    std::shared_ptr<IDOF_KyNodeLocal> serviceProxy_;
};
