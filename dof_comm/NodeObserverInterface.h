// The node-observer interface: a process that registers or unregisters a node
// tells the workstation client of its host about it, with two one-way calls.
// DOF_NodeObserver is the local object the stub calls (the workstation
// client implements it), IDOF_NodeObserver the proxy, SDOF_NodeObserver the
// stub, all from the one method table below.
#pragma once

#include <cstdint>
#include <string>

#include "dof_comm/MethodTable.h"
#include "framework/Interface.h"
#include "framework/Stub.h"
#include "framework/TString.h"

// Parameter names, in order: 0 node instance name, host name, process name,
// process version, process id; 1 node instance name, host name, process
// name, process id.
#define DOF_NODE_OBSERVER_METHODS(X, S)                                                                \
    X(S, 0, NodeCreated, OneWay, In<std::string>, In<tString>, In<tString>, In<tString>, In<uint64_t>) \
    X(S, 1, NodeDestroyed, OneWay, In<std::string>, In<tString>, In<tString>, In<uint64_t>)

namespace DOF_NodeObserverMethods {
using namespace KyDOF::MethodTableTerms;
namespace Signatures {
DOF_NODE_OBSERVER_METHODS(KYDOF_SIGNATURE, DOF_NodeObserverMethods)
}
}  // namespace DOF_NodeObserverMethods

class DOF_NodeObserver {
public:
    virtual ~DOF_NodeObserver() = default;
    DOF_NODE_OBSERVER_METHODS(KYDOF_TARGET_OPERATION, DOF_NodeObserverMethods)
};

namespace DOF_NodeObserverMethods {

struct Description {
    static constexpr uint64_t kInterfaceId = 5292012110300ull;  // 0x4D0248081DC
    static constexpr uint16_t kDispatcherIndex = 1;
    using Target = DOF_NodeObserver;
    static Target* TargetOf(KyDOF::Stub& stub);
};

DOF_NODE_OBSERVER_METHODS(KYDOF_METHOD_TYPE, DOF_NodeObserverMethods)

using Dispatcher =
    KyDOF::InterfaceDispatcher<Description DOF_NODE_OBSERVER_METHODS(KYDOF_METHOD_LIST, DOF_NodeObserverMethods)>;

}  // namespace DOF_NodeObserverMethods

class IDOF_NodeObserver : public KyDOF::Interface {
public:
    DOF_NODE_OBSERVER_METHODS(KYDOF_PROXY_OPERATION, DOF_NodeObserverMethods)
};

// Dispatcher table: the placeholder, then the observer dispatcher.
class SDOF_NodeObserver : public KyDOF::Stub {
public:
    using Table = KyDOF::DispatcherTable<&DOF_NodeObserverMethods::Dispatcher::Dispatch>;

    explicit SDOF_NodeObserver(DOF_NodeObserver* target = nullptr) : target_(target) {}
    uint64_t GetInterfaceID() override { return DOF_NodeObserverMethods::Description::kInterfaceId; }
    int32_t Dispatch(KyDOF::RPCPacket& packet) override { return Table::Dispatch(*this, packet); }
    DOF_NodeObserver* GetTarget() const { return target_; }
    void SetTarget(DOF_NodeObserver* target) { target_ = target; }

private:
    DOF_NodeObserver* target_;
};

inline DOF_NodeObserver* DOF_NodeObserverMethods::Description::TargetOf(KyDOF::Stub& stub)
{
    return static_cast<SDOF_NodeObserver&>(stub).GetTarget();
}
