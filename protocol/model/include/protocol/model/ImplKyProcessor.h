// ImplKyProcessor: the implementation object behind an exported processor
// (KyProcessorLegacy): the application side's container of controls. It
// takes its full names from the node's prefixes, orders its controls by
// layout code for one-shot assignment, freezes and thaws the surfaces it is
// assigned to and relays attribute changes to and from them. Its peers are
// those surfaces, reached through the node's object operations.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "dof_comm/AssignmentRecords.h"
#include "dof_comm/ControlRecords.h"
#include "dof_comm/SendRecords.h"
#include "protocol/model/ImplKyContainerObject.h"
#include "protocol/model/KyLayoutMatch.h"
#include "protocol/nodes/ImplKyProcessorOperations.h"
#include "protocol/nodes/KyRegisteredContainers.h"

class KyObjectCallLease;

class KyProcessorClient;
class KyProcessorLegacy;

class ImplKyProcessor : public ImplKyContainerWith<ImplKyProcessorOperations>, public KyRegisteredProcessor {
public:
    static constexpr int32_t kObjectType = 2;
    static constexpr uint32_t kAssignToSurfaceFailed = 0x80004005;
    static constexpr int32_t kHostKindKey = 64;
    static constexpr int32_t kAssignmentGenerationKey = 42;
    static constexpr int32_t kMeterLegCountKey = 54;
    static constexpr uint32_t kMultiMeterLayoutCode = 63;
    // Processor message that a removed control sends to the surfaces.
    static constexpr int32_t kControlRemovedMessage = 30;

    // owner: the client object, handed back to the client side; client:
    // the same object as the events go to it.
    ImplKyProcessor(KyProcessorLegacy* owner, KyProcessorClient& client);
    ~ImplKyProcessor() override;

    // ---- Client calls ----
    int32_t AddControl(KyContainerControl& control);
    int32_t RemoveControl(KyContainerControl& control);
    int32_t Refresh();
    // Freezes the processor and its controls once every assigned surface
    // answered ready; a surface that keeps answering "not ready" is given
    // up after the node freeze's time and logged, and the processor goes
    // on frozen.
    int32_t FreezeWithStatusCheck();

    // ---- Node calls: registration (ImplKyContainerRegistration.cpp) ----
    ImplKyObject& RegisteredObject() override { return *this; }
    void JoinNode(DOF_KyAppNode& node) override;
    void FollowNodeNames(DOF_KyAppNode& node) override;
    void LeaveNode(bool all) override;

    // ---- Node calls ----
    bool UnassignFromAllSurfaces(bool notify);
    bool UnassignAllOfNode(int32_t nodeId, bool notify) override;
    void SetAssignmentHold(bool hold) override;
    int32_t FreezeAssignedRemotePeers(bool notify) override;
    int32_t ThawAssignedRemotePeers(bool notify) override;
    void PropagatePeerLevel(int32_t level) override;
    bool ResolvePersistencePath(const std::vector<tString>& components, size_t position) override;

    // ---- Operations the node carries from other nodes ----
    int32_t AssignSurfaceToThisProcessorOneShot(const tRemoteHandleSpec& surface,
                                                const DOF_RAZEV_Types::tProcAssignData& request,
                                                DOF_RAZEV_Types::tProcAssignReply& reply) override;
    void Send(const DOF_RAZEV_Types::ControlSendDataW_WN& data) override;

    // ---- Virtual slots after the base's ----
    int32_t OnAttributeChanged(const AttributeChangeData& change) override;
    void OnIntAttributeSet(int32_t key, int32_t value, int32_t previous) override;
    int32_t GetContainedControlByLayoutName(int32_t code, DOF_RAZEV_Types::OneKyControlEntryW_WN& control) override;
    int32_t GetContainedControlByControlType(int32_t type, DOF_RAZEV_Types::OneKyControlEntryW_WN& control) override;
    int32_t AssignToSurface(const tRemoteHandleSpec& surface) override;
    int32_t AssignToSurfaceEnhanced(const tRemoteHandleSpec& surface,
                                    const std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& controls) override;
    int32_t Unassign(const tRemoteHandleSpec& surface, bool notify) override;
    int32_t UnassignByFullPersistenceIDW(const tString& name, bool notify) override;
    int32_t AssignControlToControlByPersistenceIDW(const tRemoteHandleSpec& surface, const tString& name) override;
    void SyncProcessor() override;
    int32_t TwoWayProcessorBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data,
                                           DOF_RAZEV_Types::BackdoorReplyData& reply) override;
    void OneWayProcessorBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data) override;
    virtual int32_t SendProcessorMessage5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    virtual int32_t SendProcessorMessage(int32_t code);

    // ---- Internal operations ----
    void SendToPeers(const DOF_RAZEV_Types::ControlSendDataW_WN& data);
    int32_t SendTwoWayBackdoorToPeers(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data,
                                      DOF_RAZEV_Types::BackdoorReplyData& reply);
    int32_t SendOneWayBackdoorToPeers(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data);
    bool RebuildLayoutMap();
    bool AssignControlArray(KyContainerControl& array, const tRemoteHandleSpec& remoteArray);
    // The first control of the multi-meter layout, leased so that it stays
    // while the caller uses it without the container lock; null when none.
    KyContainerControl* FindMultiMeterControl(KyObjectCallLease& lease);

    bool IsFrozen() const { return m_frozen.load(); }
    bool IsDetachSuppressed() const { return m_suppressDetach.load(); }
    KyProcessorLegacy* Owner() const { return m_owner; }
    KyProcessorClient& Client() const { return m_client; }

private:
    void QuickFreezeControls();
    // Fills the per-control places from the matches: an array is assigned
    // on its own, any other control takes the next place.
    void FillPlaces(const tRemoteHandleSpec& surface, const std::vector<KyLayoutMatch::Match>& matches,
                    const std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& surfaceControls,
                    std::vector<DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN>& places,
                    bool recordSurfaceControls);
    tString SimplePersistenceID();

    KyProcessorLegacy* m_owner;
    KyProcessorClient& m_client;
    // Guarded by the object lock.
    KyLayoutMatch::LayoutMap m_layoutMap;
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_suppressDetach{false};
};
