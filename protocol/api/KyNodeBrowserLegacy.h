// KyNodeBrowserLegacy: the client-side view of a remote node, made by the
// manager for one node-browser service. It owns the node proxy it is built
// with; a surface node of this process attaches through it to the processor
// node it shows, and asks that node for AppSet files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"

class IDOF_KyNodeLocal;
class KyNodeLegacy;

class KyNodeBrowserLegacy {
public:
    explicit KyNodeBrowserLegacy(std::shared_ptr<IDOF_KyNodeLocal> proxy);
    ~KyNodeBrowserLegacy();

    KyNodeBrowserLegacy(const KyNodeBrowserLegacy&) = delete;
    KyNodeBrowserLegacy& operator=(const KyNodeBrowserLegacy&) = delete;

    IDOF_KyNodeLocal& GetProxy() const { return *proxy_; }
    // The instance name of the browsed node's service.
    const std::string& GetServiceName() const;

    // Asks the browsed processor node to accept node (a surface node of this
    // process) with the surface's class and type names; once it accepted,
    // node takes this browser's proxy as its peer. The processor node's
    // answer (43 frozen, 44 refused), or the node's.
    int32_t AttachToNode(KyNodeLegacy& node, const std::string& className, const std::string& typeName);

    // Asks the browsed node for the AppSet of a surface class, telling it the
    // AppSetUID of the file at path (none when it cannot be read): 0 with the
    // node's file, 0 without bytes when the UIDs are equal, 20 for a class
    // the node does not know, or the node's reading error.
    int32_t checkAppset(const tString& className, const tString& path, std::vector<uint8_t>& bytes);

private:
    std::shared_ptr<IDOF_KyNodeLocal> proxy_;
};
