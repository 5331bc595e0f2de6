// Small helpers that the control's source files share.
#pragma once

#include <cstdint>

#include "protocol/core/KyRemoteHandle.h"

namespace ImplKyControlParts {

// An object's address as the 32-bit number the log lines show.
inline uint32_t Address(const void* object)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
}

// The handle of a remote control: node, index and serial as the peer sent
// them, and the requesting node where the peer names one.
inline tRemoteHandleSpec SpecOf(int32_t nodeId, int32_t index, int32_t serial, int32_t requester = 0)
{
    tRemoteHandleSpec spec;
    KyRemoteHandle::Make(nodeId, index, serial, requester, 0, spec);
    return spec;
}

}  // namespace ImplKyControlParts
