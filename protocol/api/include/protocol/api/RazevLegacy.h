// RazevLegacy: the library manager as the exported manager calls see it; the
// operations that register and unregister nodes, make browsers of the nodes
// on the network and list what a node holds.
// RazevReal is the one implementation. No virtual destructor: the manager is
// deleted as a RazevReal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/TString.h"

class KyNodeBrowserLegacy;
class KyNodeLegacy;
class KyProcessorLegacy;
class KySurfaceLegacy;

class RazevLegacy {
public:
    virtual int32_t RegisterNode(KyNodeLegacy* node, const tString& applicationName) = 0;
    virtual int32_t UnregisterNode(KyNodeLegacy* node) = 0;
    virtual int32_t GetRegisteredNodes(std::vector<std::unique_ptr<KyNodeBrowserLegacy>>& browsers) = 0;
    virtual int32_t GetRegisteredProcessors(KyNodeLegacy* node, std::vector<KyProcessorLegacy*>& processors) = 0;
    virtual int32_t GetRegisteredSurfaces(KyNodeLegacy* node, std::vector<KySurfaceLegacy*>& surfaces) = 0;
    // serviceName: the std::string the exported call passes untyped.
    virtual int32_t MakeNodeBrowser(void* serviceName, std::unique_ptr<KyNodeBrowserLegacy>& browser) = 0;

protected:
    RazevLegacy() = default;
    ~RazevLegacy() = default;
    RazevLegacy(const RazevLegacy&) = delete;
    RazevLegacy& operator=(const RazevLegacy&) = delete;
};
