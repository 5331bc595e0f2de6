// Fixtures of the processor and surface tests: a control that records what
// its container asks of it, and an application node that counts the
// processor and surface operations its routing carries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "protocol/api/KyCommonLegacy.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyContainerControl.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/tests/FakeNodeClient.h"

class RecordingControl : public KyCommonLegacy, public KyContainerControl {
public:
    class Implementation : public ImplKyObject {
    public:
        Implementation() : ImplKyObject(kObjectAttributeFlags) { OwnAttributeStore(); }
    };

    // layout < 0: no attribute 35.
    explicit RecordingControl(uint32_t id = 1, int32_t layout = -1)
        : KyCommonLegacy(4), m_implementation(std::make_unique<Implementation>()), m_id(id)
    {
        BindAttributeStore(&m_implementation->Attributes());
        GetMembershipList().BindControl(this);
        if (layout >= 0)
            m_implementation->Attributes().SetAttribute(35, layout, 0u);
    }
    ~RecordingControl() override { UndoMemberships(); }

    std::vector<std::string> calls;
    tString persistencePrefix;
    tString userVisiblePrefix;
    KyProcessorLegacy* parentProcessor = nullptr;
    KySurfaceLegacy* parentSurface = nullptr;
    int32_t assignResult = 0;

    int32_t Count(const std::string& call) const
    {
        int32_t n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

    KyCommonLegacy& ControlClient() override { return *this; }
    ImplKyObject& ControlImplementation() override { return *m_implementation; }
    KyMembershipList& ControlMemberships() override { return GetMembershipList(); }
    uint32_t GetId() override { return m_id; }
    bool IsControlArray() override { return false; }
    void SetParentProcessor(KyProcessorLegacy* processor) override { parentProcessor = processor; }
    void SetParentSurface(KySurfaceLegacy* surface) override { parentSurface = surface; }
    void Freeze() override { calls.emplace_back("Freeze"); }
    void Refresh() override { calls.emplace_back("Refresh"); }
    void SetPersistenceIDPrefix(const tString& prefix) override { persistencePrefix = prefix; }
    void SetUserVisibleNamePrefix(const tString& prefix) override { userVisiblePrefix = prefix; }
    void QuickFreeze(bool notify) override { calls.push_back(notify ? "QuickFreeze+" : "QuickFreeze"); }
    void QuickThaw(bool notify) override { calls.push_back(notify ? "QuickThaw+" : "QuickThaw"); }
    void FreezeForPeers(bool) override { calls.emplace_back("FreezeForPeers"); }
    void DetachUnlessSuppressed(bool) override { calls.emplace_back("DetachUnlessSuppressed"); }
    void DropAssignmentsToNode(int32_t, bool) override { calls.emplace_back("DropAssignmentsToNode"); }
    void UnassignThisRemoteSurfaceControl() override { calls.emplace_back("UnassignThisRemoteSurfaceControl"); }
    void SetSuppressDetach(bool) override {}
    void SyncControl() override {}
    bool GetControlType(int32_t& type) override
    {
        type = 3;
        return true;
    }
    int32_t GetMemberId() override { return 0; }
    bool GetHasPeer() override { return false; }
    bool GetIsPeer() override { return false; }
    bool HasChild() override { return false; }
    void OnPeerLevelChange(int32_t) override {}
    void SetLegCountFromProcessor(int32_t) override {}
    bool FindByPersistencePath(const std::vector<tString>&, size_t) override { return false; }
    int32_t GetFullAssignData(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&) override
    {
        calls.emplace_back("GetFullAssignData");
        return assignResult;
    }
    void GetKindState(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&) override {}
    void RecordRemoteMember(const DOF_RAZEV_Types::OneSurfaceSideAssignReplyW&) override
    {
        calls.emplace_back("RecordRemoteMember");
    }
    void AssignAttributesTo(const tRemoteHandleSpec&) override {}
    void GetArrayMembers(std::vector<KyContainerControl*>& members) override { members.clear(); }
    int32_t FullAssignTo(const tRemoteHandleSpec&) override { return 0; }
    int32_t ApplyFullAssignment(const tRemoteHandleSpec&,
                                const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&) override
    {
        calls.emplace_back("ApplyFullAssignment");
        return assignResult;
    }
    void SetKindState(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&) override {}
    void SendValuesChangedSince(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&) override {}
    void BeginTakingState() override {}
    void EndTakingState() override {}

private:
    std::unique_ptr<Implementation> m_implementation;
    uint32_t m_id;
};

// The client of a test node, made before the node that calls it from its
// constructor on.
struct LoopbackNodeClient {
    FakeNodeClient client;
};

// The application node with its own routing of object operations, counting
// the processor and surface operations it is asked for.
class LoopbackNode : public LoopbackNodeClient, public DOF_KyAppNode {
public:
    LoopbackNode() : DOF_KyAppNode(client) {}

    std::vector<std::string> calls;

    int32_t RemoteViaNodeSurfaceFreezeSurface(const tRemoteHandleSpec& handle, int32_t& answer) override
    {
        calls.emplace_back("FreezeSurface");
        return DOF_KyAppNode::RemoteViaNodeSurfaceFreezeSurface(handle, answer);
    }
    void RemoteViaNodeSurfaceSend(const tRemoteHandleSpec& handle,
                                  const DOF_RAZEV_Types::ControlSendDataW_WN& data) override
    {
        calls.emplace_back("SurfaceSend");
        DOF_KyAppNode::RemoteViaNodeSurfaceSend(handle, data);
    }
    void RemoteViaNodeProcessorSend(const tRemoteHandleSpec& handle,
                                    const DOF_RAZEV_Types::ControlSendDataW_WN& data) override
    {
        calls.emplace_back("ProcessorSend");
        DOF_KyAppNode::RemoteViaNodeProcessorSend(handle, data);
    }
    int32_t RemoteViaNodeSurfaceTwoWaySurfaceBackdoorCommand(const tRemoteHandleSpec& handle, int32_t command,
                                                             const DOF_RAZEV_Types::BackdoorSendData& data,
                                                             DOF_RAZEV_Types::BackdoorReplyData& reply) override
    {
        calls.emplace_back("TwoWaySurfaceBackdoor");
        return DOF_KyAppNode::RemoteViaNodeSurfaceTwoWaySurfaceBackdoorCommand(handle, command, data, reply);
    }
    void RemoteViaNodeSurfaceOneWaySurfaceBackdoorCommand(const tRemoteHandleSpec& handle, int32_t command,
                                                          const DOF_RAZEV_Types::BackdoorSendData& data) override
    {
        calls.emplace_back("OneWaySurfaceBackdoor");
        DOF_KyAppNode::RemoteViaNodeSurfaceOneWaySurfaceBackdoorCommand(handle, command, data);
    }
    int32_t RemoteViaNodeSurfaceUnassign(const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer,
                                         bool flag) override
    {
        calls.emplace_back("SurfaceUnassign");
        return DOF_KyAppNode::RemoteViaNodeSurfaceUnassign(handle, peer, flag);
    }
    int32_t RemoteViaNodeProcessorUnassign(const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer,
                                           bool flag) override
    {
        calls.emplace_back("ProcessorUnassign");
        return DOF_KyAppNode::RemoteViaNodeProcessorUnassign(handle, peer, flag);
    }
    int32_t RemoteViaNodeSurfaceUnassignByNodeID(const tRemoteHandleSpec& handle, int32_t nodeId, bool flag) override
    {
        calls.emplace_back("SurfaceUnassignByNodeID");
        return DOF_KyAppNode::RemoteViaNodeSurfaceUnassignByNodeID(handle, nodeId, flag);
    }
    int32_t RemoteViaNodeProcessorUnassignByNodeID(const tRemoteHandleSpec& handle, int32_t nodeId, bool flag) override
    {
        calls.emplace_back("ProcessorUnassignByNodeID");
        return DOF_KyAppNode::RemoteViaNodeProcessorUnassignByNodeID(handle, nodeId, flag);
    }

    int32_t Count(const std::string& call) const
    {
        int32_t n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};
