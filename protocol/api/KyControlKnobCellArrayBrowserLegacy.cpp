// The knob-cell array browser's assignments: the local array's member list
// goes to the browsed array, which pushes the members it selects (by index,
// or by page) to the local array's members at the same positions.
#include <vector>

#include "dof_comm/IDOF_KyNode.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/model/ImplKyControl.h"

namespace {

// The local array's own handle and member list; false when it has no valid
// handle of its own or no member list.
bool DescribeLocalArray(KyControlLegacy& localArray, tRemoteHandleSpec& own,
                        std::vector<DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID>& entries)
{
    ImplKyControl& implementation = localArray.Implementation();
    implementation.MakeOwnHandleSpec(own, 0);
    if (!KyRemoteHandle::IsSet(own))
        return false;
    return implementation.GetMemberEntriesWithPersID(entries) == 0;
}

}  // namespace

int32_t KyControlKnobCellArrayBrowserLegacy::AssignToTheseIndices(KyControlLegacy& localArray,
                                                                  const std::vector<int32_t>& indices)
{
    tRemoteHandleSpec own;
    std::vector<DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID> entries;
    if (!DescribeLocalArray(localArray, own, entries))
        return kRefused;
    return GetProxy()->ControlKcaBrsrAssignToTheseIndicesInPeerControlArray(GetHandle(), own, entries, indices);
}

int32_t KyControlKnobCellArrayBrowserLegacy::AssignToPage(KyControlLegacy& localArray, int32_t page, int32_t pageKind)
{
    tRemoteHandleSpec own;
    std::vector<DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID> entries;
    if (!DescribeLocalArray(localArray, own, entries))
        return kRefused;
    return GetProxy()->ControlKcaBrsrAssignToPeerControlArrayPage(GetHandle(), own, entries, page, pageKind);
}
