// The node-browser interface: what one node asks of another node as a whole
// (its processors and surfaces, attaching and detaching, unassigning, data
// payloads, notifications and node messages, freezing and thawing, the
// keep-alive and the identity of the process behind it). DOF_KyNodeBrowser is
// the local object the stub calls (the node implements it), IDOF_KyNodeBrowser
// the proxy, SDOF_KyNodeBrowser the stub; each extends its attribute
// counterpart, and all three come from the one method table below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dof_comm/AttributeInterface.h"
#include "dof_comm/RemoteHandleSpec.h"
#include "protocol/nodes/DOF_KyCommonAttributeAccess.h"

// The methods of the node-browser interface, in number order. Parameter
// names, in order: 0 count; 1 index, processor; 2 count, processors; 3 count;
// 4 index, surface; 5 count, surfaces; 6 object, text; 7 name, flag;
// 8 persistence id, flag; 9-10 node id, flag; 12 caller instance name,
// caller TUID, caller simple persistence id, caller node id, class, type,
// target instance name, target full persistence id, target node id;
// 13/15 payload kind, length, bytes; 14/16 payload kind, length, bytes;
// 17-18 event; 19 code, data, reply; 20 code, data; 21-22 answer;
// 24 sender node id; 25 host name, process name, process version, process id.
#define DOF_KY_NODE_BROWSER_METHODS(X, S)                                                                         \
    X(S, 0, GetContainedProcessorCount, TwoWayStatus, Out<int32_t>)                                               \
    X(S, 1, GetOneContainedProcessor, TwoWayStatus, In<int32_t>, Out<tRemoteHandleSpec>)                          \
    X(S, 2, GetAllContainedProcessors, TwoWayStatus, Out<int32_t>, InOut<std::vector<tRemoteHandleSpec>>)         \
    X(S, 3, GetContainedSurfaceCount, TwoWayStatus, Out<int32_t>)                                                 \
    X(S, 4, GetOneContainedSurface, TwoWayStatus, In<int32_t>, Out<tRemoteHandleSpec>)                            \
    X(S, 5, GetAllContainedSurfaces, TwoWayStatus, Out<int32_t>, InOut<std::vector<tRemoteHandleSpec>>)           \
    X(S, 6, SendObjectText, TwoWayStatus, In<tRemoteHandleSpec>, In<tString>)                                     \
    X(S, 7, RemoteUnassign, TwoWayStatus, In<std::string>, In<bool>)                                              \
    X(S, 8, RemoteUnassignByFullPersistenceIDW, TwoWayStatus, In<tString>, In<bool>)                              \
    X(S, 9, DetachFromNode, TwoWayStatus, In<int32_t>, In<bool>)                                                  \
    X(S, 10, DetachFromNodeOneWay, OneWay, In<int32_t>, In<bool>)                                                 \
    X(S, 11, StopKeepAlive, OneWay)                                                                               \
    X(S, 12, AttachToNode, TwoWayStatus, In<std::string>, In<tString>, In<tString>, In<int32_t>, In<std::string>, \
      In<std::string>, Out<std::string>, Out<tString>, Out<int32_t>)                                              \
    X(S, 13, RequestDataFromSurfaceNode, TwoWayStatus, In<int32_t>, Out<uint32_t>, InOut<std::vector<uint8_t>>)   \
    X(S, 14, SendDataToSurfaceNode, TwoWayStatus, In<int32_t>, In<uint32_t>, In<std::vector<uint8_t>>)            \
    X(S, 15, RequestDataFromProcessorNode, TwoWayStatus, In<int32_t>, Out<uint32_t>, InOut<std::vector<uint8_t>>) \
    X(S, 16, SendDataToProcessorNode, TwoWayStatus, In<int32_t>, In<uint32_t>, In<std::vector<uint8_t>>)          \
    X(S, 17, SendNotificationToProcessorNode, OneWay, In<int32_t>)                                                \
    X(S, 18, SendNotificationToSurfaceNode, OneWay, In<int32_t>)                                                  \
    X(S, 19, SendNodeMessageWithReply, TwoWayStatus, In<int32_t>, In<BackdoorSendData>, InOut<BackdoorReplyData>) \
    X(S, 20, SendNodeMessage, OneWay, In<int32_t>, In<BackdoorSendData>)                                          \
    X(S, 21, Freeze, TwoWayStatus, Out<int32_t>)                                                                  \
    X(S, 22, ThawRoundTrip, TwoWayStatus, Out<int32_t>)                                                           \
    X(S, 23, Thaw, OneWay)                                                                                        \
    X(S, 24, KeepAlive, OneWay, In<int32_t>)                                                                      \
    X(S, 25, GetNodeProcessInfo, TwoWay, Out<tString>, Out<tString>, Out<tString>, Out<uint64_t>)

namespace DOF_KyNodeBrowserMethods {
using namespace KyDOF::MethodTableTerms;
using namespace DOF_RAZEV_Types;
namespace Signatures {
DOF_KY_NODE_BROWSER_METHODS(KYDOF_SIGNATURE, DOF_KyNodeBrowserMethods)
}
}  // namespace DOF_KyNodeBrowserMethods

// The node-browser object: the operations that the node-browser stub calls,
// one per method, with the method's name. The node implements them. Its
// attributes are those of its own store, which reports to it.
class DOF_KyNodeBrowser : public DOF_KyCommonAttributeAccess {
public:
    DOF_KY_NODE_BROWSER_METHODS(KYDOF_TARGET_OPERATION, DOF_KyNodeBrowserMethods)
};

namespace DOF_KyNodeBrowserMethods {

struct Description {
    static constexpr uint64_t kInterfaceId = 1102013000127ull;  // 0x1009517E9BF
    static constexpr uint16_t kDispatcherIndex = 2;
    using Target = DOF_KyNodeBrowser;
    static Target* TargetOf(KyDOF::Stub& stub);
};

DOF_KY_NODE_BROWSER_METHODS(KYDOF_METHOD_TYPE, DOF_KyNodeBrowserMethods)

using Dispatcher =
    KyDOF::InterfaceDispatcher<Description DOF_KY_NODE_BROWSER_METHODS(KYDOF_METHOD_LIST, DOF_KyNodeBrowserMethods)>;

}  // namespace DOF_KyNodeBrowserMethods

// Client proxy: the two-way methods with a status return it or -1; method 25
// and the one-way methods return nothing, and outputs change only when the
// call succeeded.
class IDOF_KyNodeBrowser : public IDOF_KyAttribute {
public:
    DOF_KY_NODE_BROWSER_METHODS(KYDOF_PROXY_OPERATION, DOF_KyNodeBrowserMethods)
};

// Server stub: dispatcher entry 1 answers the attribute methods, entry 2 the
// node-browser methods, both for the same target.
class SDOF_KyNodeBrowser : public SDOF_KyAttribute {
public:
    using NodeBrowserTable = KyDOF::DispatcherTable<&DOF_KyAttributeMethods::Dispatcher::Dispatch,
                                                    &DOF_KyNodeBrowserMethods::Dispatcher::Dispatch>;

    explicit SDOF_KyNodeBrowser(DOF_KyNodeBrowser* target = nullptr) : SDOF_KyAttribute(target), target_(target) {}

    uint64_t GetInterfaceID() override { return DOF_KyNodeBrowserMethods::Description::kInterfaceId; }
    int32_t Dispatch(KyDOF::RPCPacket& packet) override { return NodeBrowserTable::Dispatch(*this, packet); }

    DOF_KyNodeBrowser* GetNodeBrowserTarget() const { return target_; }
    void SetTarget(DOF_KyNodeBrowser* target)
    {
        SDOF_KyAttribute::SetTarget(target);
        target_ = target;
    }

private:
    DOF_KyNodeBrowser* target_;
};

inline DOF_KyNodeBrowser* DOF_KyNodeBrowserMethods::Description::TargetOf(KyDOF::Stub& stub)
{
    return static_cast<SDOF_KyNodeBrowser&>(stub).GetNodeBrowserTarget();
}
