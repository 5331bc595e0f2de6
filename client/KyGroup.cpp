#include "client/KyGroup.h"

#include <mutex>
#include <unordered_set>

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyReportedWrappers.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// The adopted group wrappers alive, and their lock. Never destroyed, so
// that the wrappers stay reachable until the process ends.
std::mutex& AdoptedLock()
{
    static auto* const lock = new std::mutex;
    return *lock;
}

std::unordered_set<KyGroup*>& Adopted()
{
    static auto* const adopted = new std::unordered_set<KyGroup*>;
    return *adopted;
}

}  // namespace

KyGroup::KyGroup(void* object) : KyCommon(object)
{
    const std::lock_guard<std::mutex> hold(AdoptedLock());
    Adopted().insert(this);
}

KyGroup::~KyGroup()
{
    if (owned)
        return;
    if (handle != nullptr)
        KyWrapperRegistry::Forget(handle, static_cast<void*>(this));
    const std::lock_guard<std::mutex> hold(AdoptedLock());
    Adopted().erase(this);
}

int32_t KyGroup::SetClientWrapper(void* object, void* wrapper)
{
    return KySetReportedClientWrapper(RazevExportBind::KyGroupSetClientWrapper, object, wrapper);
}

tERR KyGroup::AddKyGroupMember(KyRefPtr<KyGroup> member)
{
    return KyCallWithOther(RazevExportBind::KyGroupAddKyGroupMember, Handle(), member);
}

tERR KyGroup::RemoveKyGroupMember(KyRefPtr<KyGroup> member)
{
    return KyCallWithOther(RazevExportBind::KyGroupRemoveKyGroupMember, Handle(), member);
}

tERR KyGroup::AddChannelStripMembers(std::vector<KyCommon*> strips)
{
    return KyBoundCall(RazevExportBind::KyGroupAddChannelStripMembers, Handle(), [&](auto bound) {
        KyListArgument handles(KyHandlesOf(strips));
        return bound(Handle(), handles.record());
    });
}

tERR KyGroup::AddKyGroupMembers(const std::vector<KyRefPtr<KyGroup>>& members)
{
    return KyBoundCall(RazevExportBind::KyGroupAddKyGroupMembers, Handle(), [&](auto bound) {
        // The copy keeps every group alive for the length of the call.
        const std::vector<KyRefPtr<KyGroup>> held(members);
        KyListArgument handles(KyHandlesOf(held));
        return bound(Handle(), handles.record());
    });
}

tERR KyGroup::ReplaceMembers(const std::vector<KyCommon*>& strips, const std::vector<KyRefPtr<KyGroup>>& members)
{
    return KyBoundCall(RazevExportBind::KyGroupReplaceMembers, Handle(), [&](auto bound) {
        KyListArgument stripHandles(KyHandlesOf(strips));
        const std::vector<KyRefPtr<KyGroup>> held(members);
        KyListArgument memberHandles(KyHandlesOf(held));
        return bound(Handle(), stripHandles.record(), memberHandles.record());
    });
}

tERR KyGroup::GetChannelStripMembers(std::vector<KyCommon*>& strips)
{
    return KyBoundCall(RazevExportBind::KyGroupGetChannelStripMembers, Handle(), [&](auto bound) {
        KyListResult wrappers;
        const tERR result = bound(Handle(), wrappers.record());
        // Whatever the status: what the library wrote, nothing after a failure.
        strips.clear();
        const std::vector<void*> reported = wrappers.Values();
        strips.reserve(reported.size());
        for (void* wrapper : reported)
            strips.push_back(static_cast<KyCommon*>(wrapper));
        return result;
    });
}

tERR KyGroup::GetKyGroupMembers(std::vector<KyRefPtr<KyGroup>>& members)
{
    return KyReportedListCall<KyGroup>(RazevExportBind::KyGroupGetKyGroupMembers, Handle(), members,
                                       WrapGroupHandleRef);
}

void KyGroup::ClearAllMembers()
{
    // The library has one clear per kind of member; each is bound on its own
    // so that a library without one still clears the other kind.
    int32_t status = kRazevBindNoResult;
    const auto clearStrips = RazevExportBind::KyGroupClearChannelStripMembers(&status);
    const auto clearGroups = RazevExportBind::KyGroupClearKyGroupMembers(&status);
    if (Handle() == nullptr)
        return;
    if (clearStrips != nullptr)
        clearStrips(Handle());
    if (clearGroups != nullptr)
        clearGroups(Handle());
}
