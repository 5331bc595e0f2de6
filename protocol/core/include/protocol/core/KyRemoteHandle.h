// KyRemoteHandle: the operations every object of the library uses on a
// tRemoteHandleSpec, and KyObjectHandle, an object's entry (index, serial) in
// the process-wide handle table. Fields counted from 1: 1 owning node id,
// 2 index, 3 serial, 4 and 5 zero, 6 member number, 7 requester node id.
#pragma once

#include <atomic>
#include <cstdint>

#include "dof_comm/RemoteHandleSpec.h"

using DOF_RAZEV_Types::tRemoteHandleSpec;

struct KyObjectHandle {
    int32_t index = 0;
    int32_t serial = 0;
    friend bool operator==(const KyObjectHandle&, const KyObjectHandle&) = default;
};

// A handle that one thread sets while others read it, held as one 64-bit
// word so that every compiler makes it lock-free (a struct of two 32-bit
// fields need not be).
class KyAtomicObjectHandle {
public:
    void Store(KyObjectHandle handle)
    {
        bits_.store(static_cast<uint64_t>(static_cast<uint32_t>(handle.index)) |
                    static_cast<uint64_t>(static_cast<uint32_t>(handle.serial)) << 32);
    }
    KyObjectHandle Load() const
    {
        const uint64_t bits = bits_.load();
        return {static_cast<int32_t>(static_cast<uint32_t>(bits)),
                static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))};
    }

private:
    std::atomic<uint64_t> bits_{0};
};

namespace KyRemoteHandle {

// Positions of fields 6 and 7 inside the remote handle's reserved words.
inline constexpr std::size_t kMemberWord = 2;
inline constexpr std::size_t kRequesterWord = 3;

inline int32_t Member(const tRemoteHandleSpec& spec)
{
    return spec.reserved[kMemberWord];
}
inline int32_t Requester(const tRemoteHandleSpec& spec)
{
    return spec.reserved[kRequesterWord];
}

inline void Clear(tRemoteHandleSpec& spec)
{
    spec.Clear();
}
inline bool IsSet(const tRemoteHandleSpec& spec)
{
    return spec.IsSet();
}
inline bool IsEmpty(const tRemoteHandleSpec& spec)
{
    return spec.IsEmpty();
}
inline bool IsSetPair(int32_t nodeId, int32_t index)
{
    return nodeId != 0 && index != 0;
}

// Fields 1 to 3 from the first three arguments, 4 and 5 zero, 6 the member
// and 7 the requester.
void Make(int32_t nodeId, int32_t index, int32_t serial, int32_t requester, int32_t member, tRemoteHandleSpec& out);
void MakeFromHandle(KyObjectHandle handle, int32_t nodeId, int32_t requester, int32_t member, tRemoteHandleSpec& out);

}  // namespace KyRemoteHandle
