/*
 * Copies a peer entry out by position, as three numbers or as a handle spec; a position past the
 * end gives kNotFound with the outputs cleared.
 */
#include "protocol/core/KyPeerList.h"

int32_t KyPeerList::GetPeer(std::size_t position, int32_t& nodeId, int32_t& index, int32_t& serial) const
{
    nodeId = index = serial = 0;
    if (position >= m_entries.size())
        return KyStatus::kNotFound;
    const KyPeerEntry& entry = m_entries[position];
    nodeId = entry.nodeId;
    index = entry.index;
    serial = entry.serial;
    return KyStatus::kOK;
}

int32_t KyPeerList::GetPeerSpec(std::size_t position, tRemoteHandleSpec& spec, bool requester) const
{
    spec.Clear();
    if (position >= m_entries.size())
        return KyStatus::kNotFound;
    const KyPeerEntry& entry = m_entries[position];
    // Only a requester's spec carries the owner's node id; otherwise 0 is passed.
    KyRemoteHandle::Make(entry.nodeId, entry.index, entry.serial, requester ? m_ownerNodeId : 0, 0, spec);
    return KyStatus::kOK;
}
