/*
 * Turns a link's stored table handle into a call lease or a status, reading the implementation
 * itself only while binding.
 */
#include "KyImplementationCheck.h"

#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyStatus.h"
#include "protocol/core/RazevHandleTable.h"

void KyImplementationLink::Bind(ImplKyObject* implementation)
{
    bound_ = implementation != nullptr;
    detached_ = false;
    handle_ = bound_ ? implementation->GetRemoteHandle() : KyObjectHandle{};
}

int32_t KyCheckImplementation(const KyImplementationLink& link, KyObjectCallLease& lease)
{
    // Runs before the first test, so a caller's leftover lease never survives a failed check.
    lease.Release();
    if (!link.bound_)
        return KyStatus::kNoObject;
    if (link.detached_)
        return KyStatus::kObjectGone;
    // A stale serial, an empty entry or an object that is closing: gone.
    if (RazevHandleTable::LeaseForCall(link.handle_, lease) != 0 || !lease)
        return KyStatus::kObjectGone;
    return 0;
}
