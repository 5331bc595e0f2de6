#include "protocol/core/KyRemoteHandle.h"

namespace KyRemoteHandle {

void Make(int32_t nodeId, int32_t index, int32_t serial, int32_t requester, int32_t member, tRemoteHandleSpec& out)
{
    out = tRemoteHandleSpec::Make(nodeId, index, serial);
    out.reserved[kMemberWord] = member;
    out.reserved[kRequesterWord] = requester;
}

void MakeFromHandle(KyObjectHandle handle, int32_t nodeId, int32_t requester, int32_t member, tRemoteHandleSpec& out)
{
    Make(nodeId, handle.index, handle.serial, requester, member, out);
}

}  // namespace KyRemoteHandle
