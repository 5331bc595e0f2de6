#include "protocol/model/ImplKyControlKnobCellArray.h"

#include <algorithm>

#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/core/KyStringBlob.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/nodes/DOF_KyAppNode.h"

using namespace KyDOF::Node;

namespace {

// Inserts pageBreak before the first greater break, keeping equal ones.
void InsertBreak(std::vector<uint32_t>& breaks, uint32_t pageBreak)
{
    breaks.insert(std::upper_bound(breaks.begin(), breaks.end(), pageBreak), pageBreak);
}

void DropBreaksAbove(std::vector<uint32_t>& breaks, uint32_t last)
{
    std::erase_if(breaks, [last](uint32_t pageBreak) { return pageBreak > last; });
}

Ints AsInts(const std::vector<uint32_t>& breaks)
{
    return Ints(breaks.begin(), breaks.end());
}

}  // namespace

ImplKyControlKnobCellArray::ImplKyControlKnobCellArray(KyControlLegacy* clientControl, KyControlClient* client)
    : ImplKyControlKind<kCTL_KnobCellArray>(clientControl, client)
{
    // The peer node's calls read the array part from receive threads: it is
    // made before the control is published, not lazily on the first call.
    Array();
}

ImplKyControlKnobCellArray::~ImplKyControlKnobCellArray()
{
    // A remote call may be reading the page lists: let it end first.
    CloseToCalls();
}

// ---- Page breaks ----

int32_t ImplKyControlKnobCellArray::NewPage(uint32_t pageBreak)
{
    KyScopedLock hold(m_pagesLock);
    InsertBreak(m_pages, pageBreak);
    return 0;
}

int32_t ImplKyControlKnobCellArray::NewConfigPage(uint32_t pageBreak)
{
    KyScopedLock hold(m_pagesLock);
    InsertBreak(m_configPages, pageBreak);
    return 0;
}

int32_t ImplKyControlKnobCellArray::GetPages(std::vector<uint32_t>& pages)
{
    KyScopedLock hold(m_pagesLock);
    pages = m_pages;
    return 0;
}

int32_t ImplKyControlKnobCellArray::GetConfigPages(std::vector<uint32_t>& pages)
{
    KyScopedLock hold(m_pagesLock);
    pages = m_configPages;
    return 0;
}

int32_t ImplKyControlKnobCellArray::SetKnobCellOrder(int32_t order)
{
    KyScopedLock hold(m_pagesLock);
    m_knobCellOrder = order;
    return 0;
}

int32_t ImplKyControlKnobCellArray::GetKnobCellOrder(int32_t& order)
{
    KyScopedLock hold(m_pagesLock);
    order = m_knobCellOrder;
    return 0;
}

void ImplKyControlKnobCellArray::PrunePages(uint32_t lastMember)
{
    // The surface side mirrors the processor's pages and keeps them.
    if (!IsProcessorSide())
        return;
    KyScopedLock hold(m_pagesLock);
    DropBreaksAbove(m_pages, lastMember);
    DropBreaksAbove(m_configPages, lastMember);
}

// ---- Queries of remote nodes ----

void ImplKyControlKnobCellArray::OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId)
{
    ImplKyControl::OnNodeChanged(node, nodeId);
    m_queryNodeId.store(nodeId);
}

int32_t ImplKyControlKnobCellArray::GetKnobNumberingOrder(int32_t&)
{
    return KyStatus::kNotProvided;
}

int32_t ImplKyControlKnobCellArray::GetPeerSubstituteSwitch(int32_t& id)
{
    uint32_t value = 0;
    Array().GetPeerSubstituteSwitch(value);
    id = static_cast<int32_t>(value);
    return 0;
}

int32_t ImplKyControlKnobCellArray::GetPeerKnobCellByIndex(int32_t, Handle&)
{
    return KyStatus::kNotProvided;
}

int32_t ImplKyControlKnobCellArray::GetChildKnobCellArrayByIndex(int32_t, Handle&)
{
    return KyStatus::kNotProvided;
}

void ImplKyControlKnobCellArray::NameLive(KyObjectHandle handle, const ImplKyControl* object, Handle& out)
{
    out.Clear();
    ImplKyObject* found = nullptr;
    if (object == nullptr || RazevHandleTable::Lookup(handle, found) != 0 || found != object)
        return;
    KyRemoteHandle::MakeFromHandle(handle, static_cast<int32_t>(m_queryNodeId.load()), 0, 0, out);
}

int32_t ImplKyControlKnobCellArray::GetPeerKnobCellByID(int32_t memberId, Handle& peer)
{
    peer.Clear();
    KyControlMember record;
    if (CopyMemberRecord(memberId, record) != 0)
        return KyStatus::kNotFound;
    NameLive(record.peerHandle, record.peerImpl, peer);
    return 0;
}

int32_t ImplKyControlKnobCellArray::GetChildKnobCellArrayByID(int32_t memberId, Handle& child)
{
    child.Clear();
    KyControlMember record;
    if (CopyMemberRecord(memberId, record) != 0)
        return 0;
    if (record.childPresent)
        NameLive(record.childHandle, record.childImpl, child);
    return 0;
}

int32_t ImplKyControlKnobCellArray::EngageChildIfOneExists(int32_t memberId, bool& engaged, Handle& child,
                                                           tKnobCellArrayAssignData& mine,
                                                           tKnobCellArrayAssignData& childData)
{
    engaged = false;
    child.Clear();
    KyControlMember record;
    if (CopyMemberRecord(memberId, record) != 0)
        return KyStatus::kNotFound;
    ResolveNodeId();
    DOF_KyAppNode* node = GetNodeId() != 0 ? GetNode() : nullptr;
    if (node == nullptr)
        return KyStatus::kNotInThisState;
    int32_t engageAlways = 0;
    node->Attributes().GetAttribute(kAttrNodeEngageAlways, engageAlways);
    const bool hasChild = record.childPresent && record.childImpl != nullptr;
    if (!hasChild || engageAlways != 0) {
        const int32_t result = EngageChildOnPeers(memberId);
        if (result == KyStatus::kEngageRefused || result == KyStatus::kNotInThisState)
            return result;
        if (result != 0)
            return KyStatus::kNotFound;
    }
    if (!hasChild)
        return KyStatus::kNotFound;
    // The lease keeps the child from going while it is described.
    KyObjectCallLease lease;
    if (RazevHandleTable::LeaseForCall(record.childHandle, lease) != 0 || lease.Get() != record.childImpl)
        return KyStatus::kNotFound;
    KyRemoteHandle::MakeFromHandle(record.childHandle, static_cast<int32_t>(GetNodeId()), 0, 0, child);
    engaged = true;
    GetKCAData(mine);
    auto* childArray = dynamic_cast<ImplKyControlKnobCellArray*>(lease.Get());
    if (childArray == nullptr)
        return KyStatus::kNotFound;
    childArray->GetKCAData(childData);
    return 0;
}

int32_t ImplKyControlKnobCellArray::GetGroups(Seq<OneKnobCellArrayGroupEntry>&)
{
    return KyStatus::kNotProvided;
}

int32_t ImplKyControlKnobCellArray::GetPages(Ints& pages)
{
    KyScopedLock hold(m_pagesLock);
    pages = AsInts(m_pages);
    return 0;
}

int32_t ImplKyControlKnobCellArray::GetConfigPages(Ints& pages)
{
    KyScopedLock hold(m_pagesLock);
    pages = AsInts(m_configPages);
    return 0;
}

int32_t ImplKyControlKnobCellArray::GetKCAData(tKnobCellArrayAssignData& data)
{
    uint32_t substitute = 0;
    Array().GetPeerSubstituteSwitch(substitute);
    KyScopedLock hold(m_pagesLock);
    data.knobCellOrder = m_knobCellOrder;
    data.peerSubstituteSwitch = static_cast<int32_t>(substitute);
    data.pages = AsInts(m_pages);
    data.configurationPages = AsInts(m_configPages);
    data.groups.clear();
    return 0;
}

int32_t ImplKyControlKnobCellArray::SetAssignmentDetails(int32_t, int32_t)
{
    return KyStatus::kNotProvided;
}

// ---- Assignment of chosen members to a peer array ----

bool ImplKyControlKnobCellArray::PageSelects(size_t position, int32_t page, int32_t pageKind)
{
    // Only the first ordinary page selects members: those below its first
    // break (a first break of 0, or none, leaves the whole list on it).
    if (page != 0 || pageKind != 0)
        return false;
    KyScopedLock hold(m_pagesLock);
    const std::vector<uint32_t>& breaks = !m_pages.empty() ? m_pages : m_configPages;
    return breaks.empty() || breaks.front() == 0 || position < breaks.front();
}

int32_t ImplKyControlKnobCellArray::AssignToPeerControlArrayPage(const Handle& peer,
                                                                 const Seq<tOneKyControlEntryLightWithPersID>& remote,
                                                                 int32_t page, int32_t pageKind)
{
    return AssignSelected(peer, remote,
                          [this, page, pageKind](size_t position) { return PageSelects(position, page, pageKind); });
}

int32_t ImplKyControlKnobCellArray::AssignToTheseIndicesInPeerControlArray(
    const Handle& peer, const Seq<tOneKyControlEntryLightWithPersID>& remote, const Ints& indices)
{
    return AssignSelected(peer, remote, [&indices](size_t position) {
        return std::find(indices.begin(), indices.end(), static_cast<int64_t>(position)) != indices.end();
    });
}

int32_t ImplKyControlKnobCellArray::AssignToTheseIDsInPeerControlArray(const Handle&,
                                                                       const Seq<tOneKyControlEntryLightWithPersID>&,
                                                                       const Ints&)
{
    return 0;
}

int32_t ImplKyControlKnobCellArray::AssignSelected(const Handle& peer,
                                                   const Seq<tOneKyControlEntryLightWithPersID>& remote,
                                                   const std::function<bool(size_t)>& selects)
{
    ResolveNodeId();
    if (!KyRemoteHandle::IsSetPair(peer.nodeId, peer.objectKeyA) || !IsControlArray() || GetNodeId() == 0 ||
        GetNode() == nullptr)
        return KyStatus::kTargetMissing;
    // Positions pair up to the shorter list; a member already assigned to
    // the remote control at its position is left as it is.
    return Array().PushMembersToPeerArray(peer, remote.size(),
                                          [&remote, &selects](size_t position, KyControlMember& member,
                                                              OneProcessorSideControlFullAssignDataW3_WN& entry) {
                                              if (!selects(position) || member.control == nullptr)
                                                  return false;
                                              tString remoteName;
                                              UnmarshalStringFromOctetStream(remote[position].persistenceIdBytes,
                                                                             remoteName);
                                              if (member.control->HasPeerNamed(remoteName))
                                                  return false;
                                              return member.control->GetFullAssignData(entry) == 0;
                                          });
}
