/*
 * Gives an object its table handle, attribute store, node binding and list of peers, and holds off
 * its destruction while calls are under way. The constructor registers the handle, leases then
 * raise a counter, and the destructor clears the peers, removes the handle and waits on that
 * counter before it frees the lock. Changes reported by the attribute store pass through small
 * forwarding methods to the handlers or on to the owner. The peer methods work under the lock that
 * PeerLock picks, while CallPeers runs its calls on a copy, with that lock let go.
 */
#include "protocol/core/ImplKyObject.h"

#include <algorithm>
#include <new>

#include "protocol/core/KyStatus.h"
#include "protocol/core/RazevHandleTable.h"

ImplKyObject::ImplKyObject(uint32_t attributeFlags) : m_attributes(attributeFlags)
{
    m_handle = RazevHandleTable::Add(this, m_handleTable);
}

namespace {

// The peer lock of the objects whose own could not be made (the heap had no
// room): shared, which a leaf that calls nothing while held allows. Made
// when the library is loaded and never destroyed.
alignas(KyLock) unsigned char g_sparePeerLockStorage[sizeof(KyLock)];
KyLock* const g_sparePeerLock = ::new (static_cast<void*>(g_sparePeerLockStorage)) KyLock("ImplKyObject peers");

}  // namespace

ImplKyObject::~ImplKyObject()
{
    {
        // The own lock, made here if no call made it yet: a call still under
        // way may be adding the first peer.
        KyScopedLock hold(OwnPeerLock());
        m_peers.clear();
    }
    CloseToCalls();
    // The calls of this thread that led here return to an object that is
    // gone: their leases must not touch it.
    KyObjectCallLease::AbandonHeldByThisThread(this);
    // No call is under way now, so none makes the lock any more.
    KyLock* const own = m_peerLock.load(std::memory_order_acquire);
    // The spare lock sits in static storage and other objects may be using it, so only a lock made
    // with new is deleted.
    if (own != g_sparePeerLock)
        delete own;
    m_state = kStateDestroyed;
}

void ImplKyObject::CloseToCalls()
{
    // Leases are taken under the table's lock, which the release takes
    // too: once it is done, no lease begins.
    if (!m_closedToCalls.exchange(true))
        RazevHandleTable::Remove(m_handle, m_handleTable);
    // A call that destroys the object it was made to waits only for the
    // others.
    const int32_t own = KyObjectCallLease::HeldByThisThread(this);
    for (int32_t under = m_callsUnderWay.load(); under > own; under = m_callsUnderWay.load())
        m_callsUnderWay.wait(under);
}

// When the object is already closed, the result is false and the lease is left as it was, so no
// EndCall is owed.
bool ImplKyObject::LeaseForCall(KyObjectCallLease& lease)
{
    if (m_closedToCalls.load())
        return false;
    m_callsUnderWay.fetch_add(1);
    lease.Take(this);
    return true;
}

// Unlike LeaseForCall, this does not look at m_closedToCalls and cannot refuse, so the caller must
// already know that the object stays alive.
void ImplKyObject::LendForCall(KyObjectCallLease& lease)
{
    m_callsUnderWay.fetch_add(1);
    lease.TakeLender(this);
}

void ImplKyObject::EndCall()
{
    if (m_callsUnderWay.fetch_sub(1) == 1)
        m_callsUnderWay.notify_all();
}

void ImplKyObject::SetNode(DOF_KyAppNode* node, uint32_t nodeId)
{
    // Setting the same pair again is no change, so OnNodeChanged hears only real ones.
    if (node == m_node && nodeId == m_nodeId)
        return;
    m_node = node;
    m_nodeId = nodeId;
    OnNodeChanged(node, nodeId);
}

int32_t ImplKyObject::OnAttributeChanged(const AttributeChangeData& change)
{
    // The change climbs from owner to owner until one handles it; an object without an owner ends
    // the climb with kNotProvided.
    return m_owner != nullptr ? m_owner->OnAttributeChanged(change) : KyStatus::kNotProvided;
}

void ImplKyObject::OnIntAttributeSet(int32_t, int32_t, int32_t) {}

// KyAttributes::Deliver makes this call after letting go of the store's lock, so a handler can
// read or set attributes. The handler's status is dropped.
void ImplKyObject::NotifyAttributeChange(const AttributeChangeData& change)
{
    OnAttributeChanged(change);
}

// The store reports numbers set under number keys here even when the setter asked for no
// notification.
void ImplKyObject::OnIntAttributeStored(int32_t key, int32_t value, int32_t previous)
{
    OnIntAttributeSet(key, value, previous);
}

void ImplKyObject::SetIdentifyingObjectType(int32_t objectType)
{
    m_objectType = objectType;
}

void ImplKyObject::SetIdentifyingText(int32_t key, const tString& text)
{
    // Only the four full names are mirrored in members; other keys stay in the attribute store
    // alone.
    switch (key) {
        case kATR_FullFriendlyName:
            m_fullFriendlyName = text;
            break;
        case kATR_FullPersistenceID:
            m_fullPersistenceID = text;
            break;
        case kATR_FullUserVisibleName:
            m_fullUserVisibleName = text;
            break;
        case kATR_FullInternalName:
            m_fullInternalName = text;
            break;
        default:
            break;
    }
}

int32_t ImplKyObject::GetObjectType()
{
    int32_t value = 0;
    // A missing entry and a text value both give 0, which is also the number a new store starts
    // with, so 0 does not tell these cases apart.
    return m_attributes.GetAttribute(kATR_RazevObjectType, value) == KyStatus::kOK ? value : 0;
}

int32_t ImplKyObject::GetSpecificObjectType()
{
    int32_t value = 0;
    // Here a failed read gives kNoControlType instead of 0, since 0 can be a stored value.
    return m_attributes.GetAttribute(kATR_SpecificObjectType, value) == KyStatus::kOK ? value : kNoControlType;
}

int32_t ImplKyObject::GetIntAttribute(int32_t key, int32_t& value)
{
    value = 0;
    const int32_t result = m_attributes.GetAttribute(key, value);
    if (result != KyStatus::kOK)
        value = 0;
    return result;
}

int32_t ImplKyObject::GetStringAttributeW(int32_t key, tString& value)
{
    value.clear();
    return m_attributes.GetAttribute(key, value);
}

int32_t ImplKyObject::GetStringAttributeW(const tString& key, tString& value)
{
    value.clear();
    return m_attributes.GetAttribute(key, value);
}

// Entries with text keys are left out of the records: the store lists only those keyed by number.
void ImplKyObject::ListTransferableAttributes(std::vector<DOF_RAZEV_Types::OneFullAttributeW>& records)
{
    m_attributes.RemoteGetAllAttributesForOneObjectW(records);
}

void ImplKyObject::OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId)
{
    m_node = node;
    m_nodeId = nodeId;
}

// A null node means detach. Attachments are counted, so after two attaches of the same node the
// first detach lowers the count from 2 to 1 and keeps the node, and the second reaches 0 and
// clears it.
void ImplKyObject::AttachNode(DOF_KyAppNode* node, uint32_t nodeId)
{
    if (node != nullptr) {
        ++m_attachments;
        if (node != m_node)
            SetNode(node, nodeId);
        return;
    }
    // A detach without a matching attach must not take the count below zero, or a later attach
    // would not bring it back to 1.
    if (m_attachments > 0)
        --m_attachments;
    if (m_attachments == 0)
        SetNode(nullptr, 0);
}

uint32_t ImplKyObject::GetNodeId()
{
    // Zero means not known yet, so each call tries again until an id is found; callers must be
    // ready for 0.
    if (m_nodeId.load() == 0)
        ResolveNodeId();
    return m_nodeId.load();
}

DOF_KyAppNode* ImplKyObject::GetNode()
{
    if (m_node.load() == nullptr)
        ResolveNode();
    return m_node.load();
}

int32_t ImplKyObject::GetRemoteHandleSpec(tRemoteHandleSpec& spec)
{
    // Cleared first, so that a caller who gets an error status never sees an old spec.
    spec.Clear();
    const uint32_t nodeId = GetNodeId();
    if (nodeId == 0)
        return KyStatus::kNotInitialized;
    // A handle no longer live in the table must not be given out, as its index and serial would
    // lead peers to nothing.
    if ((RazevHandleTable::Check(m_handle) & RazevHandleTable::kCheckNotLive) != 0)
        return KyStatus::kBadRevision;
    spec = tRemoteHandleSpec::Make(static_cast<int32_t>(nodeId), m_handle.index, m_handle.serial);
    return 0;
}

void ImplKyObject::MakeOwnHandleSpec(tRemoteHandleSpec& spec, int32_t member)
{
    KyRemoteHandle::MakeFromHandle(m_handle, static_cast<int32_t>(GetNodeId()), 0, member, spec);
}

KyLock& ImplKyObject::PeerLock()
{
    // An object that offers a lock of its own guards its peers with that one, and then no peer
    // lock needs to be made for it.
    KyLock* borrowed = GetObjectLock();
    return borrowed != nullptr ? *borrowed : OwnPeerLock();
}

KyLock& ImplKyObject::OwnPeerLock()
{
    // The acquire load pairs with the release in the exchange below, so a thread that sees the
    // pointer also sees the finished lock.
    KyLock* lock = m_peerLock.load(std::memory_order_acquire);
    if (lock != nullptr)
        return *lock;
    KyLock* made = g_sparePeerLock;
    try {
        made = new KyLock("ImplKyObject peers");
    } catch (const std::bad_alloc&) {
    }
    // The first one stored is the one: a thread that lost the race drops its own.
    if (m_peerLock.compare_exchange_strong(lock, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return *made;
    if (made != g_sparePeerLock)
        delete made;
    return *lock;
}

int32_t ImplKyObject::AddPeer(int32_t nodeId, int32_t index, int32_t serial, const tString* name)
{
    // Zero in either field names no peer; the entry is ignored, yet the result is still 0.
    if (nodeId == 0 || index == 0)
        return 0;
    // The name is copied before the lock is taken, which keeps that allocation out of the locked
    // part.
    KyPeerEntry entry{nodeId, index, serial, name != nullptr ? *name : tString()};
    KyScopedLock hold(PeerLock());
    // Duplicates are not looked for: a peer added twice is listed and called twice, and RemovePeer
    // takes out one entry at a time.
    m_peers.push_back(std::move(entry));
    return 0;
}

int32_t ImplKyObject::AddPeerBySpec(const tRemoteHandleSpec& spec, const tString* name)
{
    return AddPeer(spec.nodeId, spec.objectKeyA, spec.objectKeyB, name);
}

int32_t ImplKyObject::RemovePeer(int32_t nodeId, int32_t index, int32_t serial)
{
    KyScopedLock hold(PeerLock());
    const auto found = std::find_if(m_peers.begin(), m_peers.end(), [&](const KyPeerEntry& peer) {
        return peer.nodeId == nodeId && peer.index == index && peer.serial == serial;
    });
    if (found != m_peers.end())
        m_peers.erase(found);
    return 0;
}

int32_t ImplKyObject::RemovePeerByName(const tString& name)
{
    KyScopedLock hold(PeerLock());
    // Names need not be unique; only the first match goes. Peers added without a name have an
    // empty one and match an empty text.
    const auto found =
        std::find_if(m_peers.begin(), m_peers.end(), [&](const KyPeerEntry& peer) { return peer.name == name; });
    if (found != m_peers.end())
        m_peers.erase(found);
    return 0;
}

int32_t ImplKyObject::RemovePeersOfNode(int32_t nodeId)
{
    KyScopedLock hold(PeerLock());
    std::erase_if(m_peers, [nodeId](const KyPeerEntry& peer) { return peer.nodeId == nodeId; });
    return 0;
}

int32_t ImplKyObject::RemovePeerAt(std::size_t position)
{
    KyScopedLock hold(PeerLock());
    // A position past the end is ignored, as the list may have shrunk since the caller counted it.
    if (position < m_peers.size())
        m_peers.erase(m_peers.begin() + static_cast<std::ptrdiff_t>(position));
    return 0;
}

int32_t ImplKyObject::ClearPeers()
{
    KyScopedLock hold(PeerLock());
    m_peers.clear();
    return 0;
}

bool ImplKyObject::HasPeerNamed(const tString& name)
{
    KyScopedLock hold(PeerLock());
    return std::any_of(m_peers.begin(), m_peers.end(), [&](const KyPeerEntry& peer) { return peer.name == name; });
}

void ImplKyObject::GetPeers(KyPeerList& out)
{
    out.m_entries.clear();
    out.m_ownerNodeId = 0;
    KyScopedLock hold(PeerLock());
    out.m_entries = m_peers;
    out.m_ownerNodeId = static_cast<int32_t>(m_nodeId.load());
}

void ImplKyObject::CallPeers(const PeerCall& call)
{
    // The calls run on a snapshot without the peer lock, so a call may add or remove peers. Such
    // changes count from the next round on: a peer removed midway is still called in this one.
    KyPeerList peers;
    GetPeers(peers);
    DOF_KyAppNode* node = GetNode();
    if (GetNodeId() == 0 || node == nullptr)
        return;
    for (size_t i = 0; i < peers.Count(); ++i) {
        tRemoteHandleSpec spec;
        if (peers.GetPeerSpec(i, spec, true) == 0)
            call(*node, spec);
    }
}
