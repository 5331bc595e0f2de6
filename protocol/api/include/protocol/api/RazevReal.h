// RazevReal: the library manager, one per process. Building it starts the
// library (crash handler from the settings, transport time-outs, the object
// broker with its multicast groups, port range and interface, the periodic
// thread's priority); deleting it stops the library again in a fixed order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/api/RazevLegacy.h"

class RazevReal final : public RazevLegacy {
public:
    // Makes the process's object broker (the default: KyDOF::BonjORB::Create).
    using BrokerMaker = void (*)();

    // Starts the library; an exception of any step escapes, and whatever the
    // steps had built is taken down again before it does.
    explicit RazevReal(int32_t priorityArgument, BrokerMaker makeBroker = nullptr);
    ~RazevReal();

    int32_t RegisterNode(KyNodeLegacy* node, const tString& applicationName) override;
    int32_t UnregisterNode(KyNodeLegacy* node) override;
    int32_t GetRegisteredNodes(std::vector<std::unique_ptr<KyNodeBrowserLegacy>>& browsers) override;
    int32_t GetRegisteredProcessors(KyNodeLegacy* node, std::vector<KyProcessorLegacy*>& processors) override;
    int32_t GetRegisteredSurfaces(KyNodeLegacy* node, std::vector<KySurfaceLegacy*>& surfaces) override;
    int32_t MakeNodeBrowser(void* serviceName, std::unique_ptr<KyNodeBrowserLegacy>& browser) override;

    // The KyThread priority of every node registered by this process.
    int32_t GetNodeThreadPriority() const { return m_nodeThreadPriority; }
    // The KyThread priority of the periodic update thread (PeriodicThreadPrio).
    int32_t GetPeriodicThreadPriority() const { return m_periodicThreadPriority; }
    // Whether the first-chance fault handler is in place in this process.
    bool HasVectoredHandler() const { return m_vectoredHandler; }
    // One registered node: the client node and the name it was registered
    // under.
    struct NodeRecord {
        KyNodeLegacy* node = nullptr;
        std::string name;
    };
    // The registered nodes in registration order. No lock: the client
    // serialises registration, unregistration and the stop.
    const std::vector<NodeRecord>& GetNodeList() const { return m_nodes; }

private:
    // Deletes the process's broker when it goes, also when a later start
    // step throws.
    struct BrokerOwner {
        ~BrokerOwner();
    };

    bool m_vectoredHandler = false;
    std::vector<NodeRecord> m_nodes;
    int32_t m_nodeThreadPriority = 0;
    int32_t m_periodicThreadPriority = 0;
    std::unique_ptr<BrokerOwner> m_broker;
};
