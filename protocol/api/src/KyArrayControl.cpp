#include "protocol/api/KyArrayControl.h"

#include "platform/QLSLog.h"
#include "protocol/core/KyStatus.h"

KyArrayControl::KyArrayControl(tCTL type, const tString& name) : KyControlLegacy(type, name)
{
    Implementation().SetControlArray(true);
}

KyArrayControl::~KyArrayControl()
{
    UndoMemberships();
    // While this object is still the container the members' lists name.
    Implementation().ReleaseMembers();
}

int32_t KyArrayControl::Add(KyControlLegacy& member, int32_t requestedId, uint32_t& id)
{
    return Implementation().AddMember(&member.Implementation(), member.Implementation().GetRemoteHandle(), GetId(), id,
                                      requestedId);
}

int32_t KyArrayControl::PushBack(KyControlLegacy& member, uint32_t& id)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyArrayControl::PushBack( KyControlLegacy* )");
    return Add(member, -1, id);
}

int32_t KyArrayControl::PushBackMatchingRemoteID(KyControlLegacy& member, int32_t remoteId, uint32_t& id)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyArrayControl::PushBackMatchingRemoteID( KyControlLegacy*, int id = %d )",
             remoteId);
    return Add(member, remoteId, id);
}

int32_t KyArrayControl::Remove(KyControlLegacy& member)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyArrayControl::Remove( KyControlLegacy* )");
    ImplKyControl& implementation = member.Implementation();
    if (implementation.GetContainingArray() != &Implementation())
        return KyStatus::kNotFound;
    return Implementation().RemoveMember(implementation.GetMemberId());
}

int32_t KyArrayControl::RemoveMember(uint32_t memberId)
{
    return Implementation().RemoveMember(static_cast<int32_t>(memberId));
}

int32_t KyArrayControl::GetControl(int32_t index, KyControlLegacy*& member)
{
    return Implementation().GetContainedControlByIndex(index, member);
}

int32_t KyArrayControl::GetContainedControlByMemberID(int32_t id, KyControlLegacy*& member)
{
    return Implementation().GetContainedControlByMemberID(id, member);
}

int32_t KyArrayControl::GetContainedControls(std::vector<KyControlLegacy*>& members)
{
    return Implementation().GetContainedControls(members);
}

int32_t KyArrayControl::GetControlCount(int32_t& count)
{
    return Implementation().GetContainedControlCount(count);
}

int32_t KyArrayControl::GetPrimitive(int32_t index, uint32_t primitiveId, KyPrimitiveControlLegacy*& primitive)
{
    return Implementation().GetMemberPrimitive(index, primitiveId, primitive);
}

void KyArrayControl::UndoMembership(KyMembershipOperation, KyCommonLegacy& member, int32_t)
{
    // The member goes first: it leaves the array (its entry is gone already).
    if (auto* control = dynamic_cast<KyControlLegacy*>(&member))
        Remove(*control);
}
