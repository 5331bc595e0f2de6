// KyControlLegacy: the client-side control object. It makes and owns the
// control's implementation (ImplKyControl) and the client primitives of its
// kind, named and numbered as the kind lists them, and it is the control
// that a processor or surface holds (KyContainerControl).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/TString.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyProtocolNumbers.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyControlClient.h"

class KyPrimitiveControlLegacy;

class KyControlLegacy : public KyCommonLegacy, public KyControlClient {
public:
    static constexpr int32_t kObjectType = 4;

    // A control of the kind type named name, with the kind's primitives.
    KyControlLegacy(tCTL type, const tString& name);
    ~KyControlLegacy() override;

    ImplKyControl& Implementation() { return *m_implementation; }
    tCTL GetType() const { return m_type; }

    // The kind's type (tCTL); 0.
    virtual int32_t GetType(tCTL& type);
    // How many primitives the kind has (none for an array).
    virtual uint32_t GetPrimitiveCount();

    // The client's own operations (each logs its signature), SetId among
    // them.
    int32_t GetId(uint32_t& id);
    RAZEV_LEGACY_METHODS(KyControlLegacy);
    // The first primitive with that id, in the order they were added; 20
    // when there is none, 30 on an array (primitive untouched then).
    int32_t GetPrimitive(uint32_t id, KyPrimitiveControlLegacy*& primitive);
    // The implementation of that primitive (GetPrimitive); null when there is
    // none or it has no implementation.
    ImplKyPrimitiveControl* PrimitiveImplementation(uint32_t id);
    // The primitives in the order they were added; 30 on an array.
    int32_t GetContainedPrimitives(std::vector<KyPrimitiveControlLegacy*>& primitives);
    int32_t Thaw();
    // Adds a primitive made elsewhere (the control does not own it).
    int32_t AddPrimitiveControl(KyPrimitiveControlLegacy& primitive);
    // Answered from the control's own data: whether it is an array member,
    // the child knob-cell array below it and its peer knob cell (20 when
    // there is none).
    int32_t GetIsArrayMember(bool& isMember);
    int32_t GetChildKnobCellArray(KyControlLegacy*& child);
    int32_t GetPeerKnobCell(KyControlLegacy*& peer);
    // Attribute 0 through this object; false when the object fails.
    bool TryGetTUID(tString* tuid);

    // ---- KyControlClient ----
    int32_t GetClientId(uint32_t& id) override { return GetId(id); }
    int32_t FindPrimitive(uint32_t id, KyPrimitiveControlLegacy*& primitive) override
    {
        return GetPrimitive(id, primitive);
    }
    int32_t ThawControl() override { return Thaw(); }
    int32_t GetPrimitiveId(KyPrimitiveControlLegacy& primitive, uint32_t& id) override;
    void PlacePrimitive(KyPrimitiveControlLegacy& primitive, int32_t index, int32_t arrayId) override;

    // ---- KyContainerControl ----
    KyCommonLegacy& ControlClient() override { return *this; }
    ImplKyObject& ControlImplementation() override { return *m_implementation; }
    KyMembershipList& ControlMemberships() override { return GetMembershipList(); }
    uint32_t GetId() override;
    bool IsControlArray() override;
    void SetParentProcessor(KyProcessorLegacy* processor) override;
    void SetParentSurface(KySurfaceLegacy* surface) override;
    void Freeze() override;
    void Refresh() override;
    void SetPersistenceIDPrefix(const tString& prefix) override;
    void SetUserVisibleNamePrefix(const tString& prefix) override;
    void QuickFreeze(bool notify) override;
    void QuickThaw(bool notify) override;
    void FreezeForPeers(bool notify) override;
    void DetachUnlessSuppressed(bool notify) override;
    void DropAssignmentsToNode(int32_t nodeId, bool notify) override;
    void UnassignThisRemoteSurfaceControl() override;
    void SetSuppressDetach(bool suppress) override;
    void SyncControl() override;
    bool GetControlType(int32_t& type) override;
    int32_t GetMemberId() override;
    bool GetHasPeer() override;
    bool GetIsPeer() override;
    bool HasChild() override;
    void OnPeerLevelChange(int32_t level) override;
    void SetLegCountFromProcessor(int32_t legs) override;
    bool FindByPersistencePath(const std::vector<tString>& components, size_t position) override;
    int32_t GetFullAssignData(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place) override;
    void GetKindState(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place) override;
    void RecordRemoteMember(const DOF_RAZEV_Types::OneSurfaceSideAssignReplyW& reply) override;
    void AssignAttributesTo(const tRemoteHandleSpec& remoteArray) override;
    void GetArrayMembers(std::vector<KyContainerControl*>& members) override;
    int32_t FullAssignTo(const tRemoteHandleSpec& remoteMember) override;
    int32_t ApplyFullAssignment(const tRemoteHandleSpec& processorControl,
                                const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data) override;
    void SetKindState(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data) override;
    void SendValuesChangedSince(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place) override;
    void BeginTakingState() override;
    void EndTakingState() override;

private:
    void AddKindPrimitives();
    // The kind's steps once every primitive is added (the graph's colours).
    void FinishKind();

    tCTL m_type;
    // The kind's primitives, made here; they outlive the implementation,
    // which lets go of them when it is destroyed.
    std::vector<std::unique_ptr<KyPrimitiveControlLegacy>> m_ownPrimitives;
    // Own primitives that the implementation cannot list, having no
    // implementation of their own (the bitmap display's), with their ids;
    // made for the first, as most kinds have none.
    using UnlistedPrimitives = std::vector<std::pair<uint32_t, KyPrimitiveControlLegacy*>>;
    std::unique_ptr<UnlistedPrimitives> m_unlisted;
    std::unique_ptr<ImplKyControl> m_implementation;
};
