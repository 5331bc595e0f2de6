// KyArrayControl: what the client-side knob-cell array and switch array
// share: the control is an array from its construction, members join it by
// PushBack and leave it by Remove, and it is the container that its members'
// membership lists name. An array that goes first lets its members go.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/model/KyMembershipContainer.h"

class KyArrayControl : public KyControlLegacy, public KyMembershipContainer {
public:
    KyArrayControl(tCTL type, const tString& name);
    ~KyArrayControl() override;

    // Adds member with the next free id (written to id).
    int32_t PushBack(KyControlLegacy& member, uint32_t& id);
    // Adds member under the id that its remote counterpart has.
    int32_t PushBackMatchingRemoteID(KyControlLegacy& member, int32_t remoteId, uint32_t& id);
    // Takes member out of the array; 20 when it is no member of it.
    int32_t Remove(KyControlLegacy& member);
    // Takes the member with that member id out of the array; 20 when none
    // has it.
    int32_t RemoveMember(uint32_t memberId);
    int32_t GetControl(int32_t index, KyControlLegacy*& member);
    int32_t GetContainedControlByMemberID(int32_t id, KyControlLegacy*& member);
    int32_t GetContainedControls(std::vector<KyControlLegacy*>& members);
    int32_t GetControlCount(int32_t& count);
    // The primitive primitiveId of the member at index.
    int32_t GetPrimitive(int32_t index, uint32_t primitiveId, KyPrimitiveControlLegacy*& primitive);

    // ---- KyMembershipContainer ----
    void UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t memberValue) override;

private:
    int32_t Add(KyControlLegacy& member, int32_t requestedId, uint32_t& id);
};
