// ImplKySurface: the implementation object behind an exported surface
// (KySurfaceLegacy): the surface side's container of controls. It mirrors
// the processor from the other side: it answers a processor's one-shot
// assignment and starts one towards a processor, is frozen and thawed by
// processors and by its node (raising kEVT_Frozen, kEVT_Thawed and
// kEVT_Unassignment to its client) and relays attribute changes to and from
// the processors it is assigned to, which are its peers.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "dof_comm/AssignmentRecords.h"
#include "dof_comm/AttributeRecords.h"
#include "protocol/model/ImplKyContainerObject.h"
#include "protocol/nodes/ImplKySurfaceOperations.h"
#include "protocol/nodes/KyRegisteredContainers.h"

class KySurfaceClient;
class KySurfaceLegacy;

class ImplKySurface : public ImplKyContainerWith<ImplKySurfaceOperations>, public KyRegisteredSurface {
public:
    static constexpr int32_t kObjectType = 3;
    // Surface events.
    static constexpr int32_t kEVT_Frozen = 4;
    static constexpr int32_t kEVT_Thawed = 6;
    static constexpr int32_t kEVT_Unassignment = 8;
    // The freeze answers: ready (others: not ready, or not to be frozen).
    static constexpr int32_t kReady = 1;

    // owner: the client object, handed back to the client side; client:
    // the same object as the events go to it.
    ImplKySurface(KySurfaceLegacy* owner, KySurfaceClient& client);
    ~ImplKySurface() override;

    // ---- Client calls ----
    int32_t AddControl(KyContainerControl& control);
    int32_t RemoveControl(KyContainerControl& control);
    // Unassigns every control (asking their processor controls to drop
    // them with notify, clearing their peers otherwise); unless
    // controlsOnly, tells the processors (with notify) and forgets them.
    bool UnassignAll(bool notify, bool controlsOnly);
    // Asks the processor for a one-shot assignment of this surface; the
    // node call's answer, 29 when it raised.
    int32_t AssignProcessor(const tRemoteHandleSpec& processor, uint32_t flags);

    // ---- Node calls: registration (ImplKyContainerRegistration.cpp) ----
    ImplKyObject& RegisteredObject() override { return *this; }
    void JoinNode(DOF_KyAppNode& node) override;
    void FollowNodeNames(DOF_KyAppNode& node) override;
    void LeaveNode() override;

    // ---- Node calls ----
    // A remote node went: its assignments are dropped, and every processor
    // of that node leaves the peer list.
    bool UnassignAllProcessorsOfNode(int32_t nodeId, bool notify) override;
    void FreezeSurfaceNow(bool notify) override;
    void ThawSurface() override;

    // ---- Operations the node carries from other nodes ----
    void Send(const DOF_RAZEV_Types::ControlSendDataW_WN& data) override;

    // ---- Virtual slots after the base's ----
    int32_t OnAttributeChanged(const AttributeChangeData& change) override;
    int32_t AssignProcessorToThisSurfaceOneShot(const DOF_RAZEV_Types::tProcessorToSurfaceAssignData& request,
                                                DOF_RAZEV_Types::tProcessorToSurfaceAssignReply& reply) override;
    int32_t TransferAttributesToSurface(const std::vector<DOF_RAZEV_Types::OneFullAttributeW>& attributes) override;
    int32_t Unassign(const tRemoteHandleSpec& processor, bool notify) override;
    int32_t UnassignByFullPersistenceIDW(const tString& name, bool notify) override;
    int32_t TwoWaySurfaceBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data,
                                         DOF_RAZEV_Types::BackdoorReplyData& reply) override;
    void OneWaySurfaceBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data) override;
    int32_t FreezeSurface(int32_t& status) override;
    int32_t ThawControlRoundTrip(int32_t& status) override;
    void ThawControlOneWay() override;

    // ---- Internal operations ----
    int32_t FindContainedControlById(uint32_t id, KyContainerControl*& control);
    void SendToPeers(const DOF_RAZEV_Types::ControlSendDataW_WN& data);
    void ListContainedControls(std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& controls);

    bool IsFrozen() const { return m_frozen.load(); }
    KySurfaceLegacy* Owner() const { return m_owner; }
    KySurfaceClient& Client() const { return m_client; }

private:
    // Sets the frozen flag unless it was set; true when this call set it.
    bool MarkFrozen();
    void RaiseSurfaceEvent(int32_t event, const char* name, void* data, int32_t dataKind);
    void UnassignedEvent();

    KySurfaceLegacy* m_owner;
    KySurfaceClient& m_client;
    std::atomic<bool> m_frozen{false};
};
