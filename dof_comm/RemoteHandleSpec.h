// tRemoteHandleSpec: the handle that names an object owned by some node (the
// owning node's id and the two halves of the key it finds the object under).
#pragma once

#include <array>
#include <cstdint>

#include "dof_comm/RecordFields.h"

namespace DOF_RAZEV_Types {

struct tRemoteHandleSpec {
    int32_t nodeId = 0;
    int32_t objectKeyA = 0;
    int32_t objectKeyB = 0;
    std::array<int32_t, 4> reserved{};  // 0 in every handle made here; carried unchanged

    static tRemoteHandleSpec Make(int32_t nodeId, int32_t objectKeyA, int32_t objectKeyB)
    {
        tRemoteHandleSpec handle;
        handle.nodeId = nodeId;
        handle.objectKeyA = objectKeyA;
        handle.objectKeyB = objectKeyB;
        return handle;
    }
    void Clear() { *this = tRemoteHandleSpec{}; }
    // Names an object only when both the node id and object key A are non-zero.
    bool IsSet() const { return nodeId != 0 && objectKeyA != 0; }
    bool IsEmpty() const { return !IsSet(); }

    KYDOF_RECORD(tRemoteHandleSpec, nodeId, objectKeyA, objectKeyB, reserved);
};

}  // namespace DOF_RAZEV_Types
