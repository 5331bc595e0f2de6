// KyMembershipContainer: what a membership list needs of a container that an
// exported object joins (a node, processor, surface, switch array,
// knob-cell array or group): the removal that ends one membership when the
// member is destroyed without leaving first.
#pragma once

#include <cstdint>

class KyCommonLegacy;

// Which membership an entry records, and so how it is undone.
enum class KyMembershipOperation : int32_t {
    kNodeProcessor = 0,     // processor registered with a node: UnregisterProcessor
    kNodeSurface = 1,       // surface registered with a node: UnregisterSurface
    kProcessorControl = 2,  // control held by a processor: RemoveControl
    kSurfaceControl = 3,    // control held by a surface: RemoveControl
    kSwitchArray = 4,       // switch in a switch array: Remove (member value)
    kKnobCellArray = 5,     // knob cell in a knob-cell array: Remove (member)
    kGroupMember = 9,       // member of a group: RemoveChannelStripMember
    kGroupMaster = 10,      // master of a group: the master removal with notification
    kNone = 12,             // a new entry
};

class KyMembershipContainer {
public:
    // Ends the membership of member as the container's own removal does;
    // the removal calls back into the member's list, which by then holds
    // the entry no more.
    virtual void UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t memberValue) = 0;

protected:
    ~KyMembershipContainer() = default;
};
