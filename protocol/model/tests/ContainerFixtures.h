// Fixtures of the processor and surface tests: a control that records what
// its container asks of it, and a node that carries the object operations
// of its peers to the objects of this process by their handles, as the
// node's own routing does for local objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "protocol/api/KyCommonLegacy.h"
#include "protocol/model/ImplKyObject.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyContainerControl.h"
#include "protocol/model/RazevHandleTable.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyAttributes.h"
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
    uint32_t GetId() override { return m_id; }
    bool IsControlArray() override { return false; }
    void SetParentProcessor(KyProcessorLegacy* processor) override { parentProcessor = processor; }
    void SetParentSurface(KySurfaceLegacy* surface) override { parentSurface = surface; }
    void Freeze() override { calls.push_back("Freeze"); }
    void Refresh() override { calls.push_back("Refresh"); }
    void SetPersistenceIDPrefix(const tString& prefix) override { persistencePrefix = prefix; }
    void SetUserVisibleNamePrefix(const tString& prefix) override { userVisiblePrefix = prefix; }
    void QuickFreeze(bool notify) override { calls.push_back(notify ? "QuickFreeze+" : "QuickFreeze"); }
    void QuickThaw(bool notify) override { calls.push_back(notify ? "QuickThaw+" : "QuickThaw"); }
    void FreezeForPeers(bool) override { calls.push_back("FreezeForPeers"); }
    void DetachUnlessSuppressed(bool) override { calls.push_back("DetachUnlessSuppressed"); }
    void DropAssignmentsToNode(int32_t, bool) override { calls.push_back("DropAssignmentsToNode"); }
    void UnassignThisRemoteSurfaceControl() override { calls.push_back("UnassignThisRemoteSurfaceControl"); }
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
        calls.push_back("GetFullAssignData");
        return assignResult;
    }
    void GetKindState(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&) override {}
    void RecordRemoteMember(const DOF_RAZEV_Types::OneSurfaceSideAssignReplyW&) override
    {
        calls.push_back("RecordRemoteMember");
    }
    void AssignAttributesTo(const tRemoteHandleSpec&) override {}
    void GetArrayMembers(std::vector<KyContainerControl*>& members) override { members.clear(); }
    int32_t FullAssignTo(const tRemoteHandleSpec&) override { return 0; }
    int32_t ApplyFullAssignment(const tRemoteHandleSpec&,
                                const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&) override
    {
        calls.push_back("ApplyFullAssignment");
        return assignResult;
    }
    void SetKindState(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&) override {}

private:
    std::unique_ptr<Implementation> m_implementation;
    uint32_t m_id;
};

// Carries the processor and surface operations it is asked for to the
// object of this process that the handle names (nothing for others), and
// counts them.
class LoopbackNode : public DOF_KyAppNode {
public:
    LoopbackNode() : DOF_KyAppNode(client) {}

    FakeNodeClient client;
    std::vector<std::string> calls;

    template <class T>
    T* Find(const tRemoteHandleSpec& handle)
    {
        ImplKyObject* object = nullptr;
        if (RazevHandleTable::Lookup({handle.objectKeyA, handle.objectKeyB}, object) != 0)
            return nullptr;
        return dynamic_cast<T*>(object);
    }

    int32_t RemoteViaNodeSurfaceFreezeSurface(const tRemoteHandleSpec& handle, int32_t& answer) override
    {
        calls.push_back("FreezeSurface");
        ImplKySurface* surface = Find<ImplKySurface>(handle);
        return surface != nullptr ? surface->FreezeSurface(answer) : 12;
    }
    void RemoteViaNodeSurfaceSend(const tRemoteHandleSpec& handle,
                                  const DOF_RAZEV_Types::ControlSendDataW_WN& data) override
    {
        calls.push_back("SurfaceSend");
        if (ImplKySurface* surface = Find<ImplKySurface>(handle))
            surface->Send(data);
    }
    void RemoteViaNodeProcessorSend(const tRemoteHandleSpec& handle,
                                    const DOF_RAZEV_Types::ControlSendDataW_WN& data) override
    {
        calls.push_back("ProcessorSend");
        if (ImplKyProcessor* processor = Find<ImplKyProcessor>(handle))
            processor->Send(data);
    }
    int32_t RemoteViaNodeSurfaceTwoWaySurfaceBackdoorCommand(const tRemoteHandleSpec& handle, int32_t command,
                                                             const DOF_RAZEV_Types::BackdoorSendData& data,
                                                             DOF_RAZEV_Types::BackdoorReplyData& reply) override
    {
        calls.push_back("TwoWaySurfaceBackdoor");
        ImplKySurface* surface = Find<ImplKySurface>(handle);
        return surface != nullptr ? surface->TwoWaySurfaceBackdoorCommand(command, data, reply) : 12;
    }
    void RemoteViaNodeSurfaceOneWaySurfaceBackdoorCommand(const tRemoteHandleSpec& handle, int32_t command,
                                                          const DOF_RAZEV_Types::BackdoorSendData& data) override
    {
        calls.push_back("OneWaySurfaceBackdoor");
        if (ImplKySurface* surface = Find<ImplKySurface>(handle))
            surface->OneWaySurfaceBackdoorCommand(command, data);
    }
    int32_t RemoteViaNodeSurfaceUnassign(const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer,
                                         bool flag) override
    {
        calls.push_back("SurfaceUnassign");
        ImplKySurface* surface = Find<ImplKySurface>(handle);
        return surface != nullptr ? surface->Unassign(peer, flag) : 12;
    }
    int32_t RemoteViaNodeProcessorUnassign(const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer,
                                           bool flag) override
    {
        calls.push_back("ProcessorUnassign");
        ImplKyProcessor* processor = Find<ImplKyProcessor>(handle);
        return processor != nullptr ? processor->Unassign(peer, flag) : 11;
    }
    int32_t RemoteViaNodeSurfaceUnassignByNodeID(const tRemoteHandleSpec&, int32_t, bool) override
    {
        calls.push_back("SurfaceUnassignByNodeID");
        return 0;
    }
    int32_t RemoteViaNodeProcessorUnassignByNodeID(const tRemoteHandleSpec&, int32_t, bool) override
    {
        calls.push_back("ProcessorUnassignByNodeID");
        return 0;
    }
    int32_t RemoteViaNodeSurfaceAssignProcessorToThisSurfaceOneShot(
        const tRemoteHandleSpec& handle, const DOF_RAZEV_Types::tProcessorToSurfaceAssignData& request,
        DOF_RAZEV_Types::tProcessorToSurfaceAssignReply& reply) override
    {
        ImplKySurface* surface = Find<ImplKySurface>(handle);
        return surface != nullptr ? surface->AssignProcessorToThisSurfaceOneShot(request, reply) : 12;
    }
    int32_t RemoteViaNodeProcessorAssignSurfaceToThisProcessorOneShot(const tRemoteHandleSpec& handle,
                                                                      const tRemoteHandleSpec& peer,
                                                                      const DOF_RAZEV_Types::tProcAssignData& request,
                                                                      DOF_RAZEV_Types::tProcAssignReply& reply) override
    {
        ImplKyProcessor* processor = Find<ImplKyProcessor>(handle);
        return processor != nullptr ? processor->AssignSurfaceToThisProcessorOneShot(peer, request, reply) : 11;
    }

    int32_t Count(const std::string& call) const
    {
        int32_t n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};
