/*
 * Translates between the client's buffers of pointers and the object lists that a group works
 * with. Incoming handles are resolved to objects before the group is called, and members going out
 * are written as their client wrappers, with the group handles beside them where groups are asked
 * for.
 */
#include "protocol/api/KyGroupCalls.h"

#include <vector>

#include "KyApiPointerList.h"
#include "KyApiValues.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyGroupLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

// Keeps order and length, one object for each handle. An entry that comes out null is not filtered
// here: AddMembers answers it with kWrongObjectKind, and ReplaceMembers drops it.
std::vector<KyCommonLegacy*> ObjectsIn(const KyStringBuffer* array)
{
    std::vector<void*> handles;
    KyApiValuesIn(array, handles);
    std::vector<KyCommonLegacy*> objects;
    objects.reserve(handles.size());
    for (void* handle : handles)
        objects.push_back(KyApiObject<KyCommonLegacy>(handle));
    return objects;
}

}  // namespace

int32_t KyGroupAddMembersFrom(KyGroupLegacy& group, KyStringBuffer* objects)
{
    return group.AddMembers(ObjectsIn(objects));
}

int32_t KyGroupReplaceMembersFrom(KyGroupLegacy& group, KyStringBuffer* first, KyStringBuffer* second)
{
    return group.ReplaceMembers(ObjectsIn(first), ObjectsIn(second));
}

int32_t KyGroupChannelStripMembersInto(KyGroupLegacy& group, KyStringBuffer* wrappers)
{
    std::vector<KyCommonLegacy*> members;
    // Asked before the buffer is checked, so a released group reports kReleased even when wrappers
    // is null. The false asks for processors and surfaces, without nested groups.
    const int32_t status = group.GetMembers(false, members);
    if (status != 0)
        return status;
    if (wrappers == nullptr)
        return KyStatus::kRemoteFailed;
    std::vector<void*> out;
    for (const KyCommonLegacy* member : members)
        out.push_back(member->GetClientWrapper());
    return KyApiWritePointers(wrappers, out) ? 0 : KyStatus::kRemoteFailed;
}

int32_t KyGroupGroupMembersInto(KyGroupLegacy& group, KyStringBuffer* wrappers, KyStringBuffer* groups)
{
    std::vector<KyCommonLegacy*> members;
    const int32_t status = group.GetMembers(true, members);
    if (status != 0)
        return status;
    if (wrappers == nullptr || groups == nullptr)
        return KyStatus::kRemoteFailed;
    std::vector<void*> outWrappers;
    std::vector<void*> outGroups;
    // Both lists are filled in one pass, so the same index in each names the same group.
    for (const KyCommonLegacy* member : members) {
        outWrappers.push_back(member->GetClientWrapper());
        outGroups.push_back(KyApiHandle(member));
    }
    // The second buffer is written only when the first succeeded. If the second fails, the first
    // has already been filled although the result is kRemoteFailed.
    return KyApiWritePointers(wrappers, outWrappers) && KyApiWritePointers(groups, outGroups) ? 0
                                                                                              : KyStatus::kRemoteFailed;
}
