// KyPeerEntry, one object an implementation object is assigned to, and
// KyPeerList, a snapshot of an object's peers taken under its lock together
// with the node id of the object that took it, so that the peers can be
// addressed afterwards without holding the lock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/TString.h"
#include "protocol/core/KyRemoteHandle.h"
#include "protocol/core/KyStatus.h"

struct KyPeerEntry {
    int32_t nodeId = 0;
    int32_t index = 0;
    int32_t serial = 0;
    tString name;  // the peer's full persistence ID, or empty
};

class KyPeerList {
public:
    // 0 with the peer's node id, index and serial; KyStatus::kNotFound with all three
    // 0 when the position is not below the count.
    int32_t GetPeer(std::size_t position, int32_t& nodeId, int32_t& index, int32_t& serial) const;
    // 0 with fields 1 to 3 from the entry and, with requester set, field 7
    // the snapshot's owner node id; KyStatus::kNotFound with the remote handle cleared.
    int32_t GetPeerSpec(std::size_t position, tRemoteHandleSpec& spec, bool requester) const;

    std::size_t Count() const { return m_entries.size(); }
    int32_t OwnerNodeId() const { return m_ownerNodeId; }
    const std::vector<KyPeerEntry>& Entries() const { return m_entries; }

private:
    friend class ImplKyObject;
    std::vector<KyPeerEntry> m_entries;
    int32_t m_ownerNodeId = 0;
};
