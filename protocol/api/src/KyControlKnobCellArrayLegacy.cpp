/*
 * Offers the client side of a local knob cell array and forwards its calls to the implementation
 * object that its base class provides. Calls take one of three routes: straight to the
 * implementation, through its Array() part for children and the substitute switch, or through a
 * checked downcast for pages and cell order. Statuses come back unchanged, and the wrapper itself
 * adds only some verbose log lines and kNotArray when the downcast fails.
 */
#include "protocol/api/KyControlKnobCellArrayLegacy.h"

#include "platform/QLSLog.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlKnobCellArray.h"

// The control type is fixed here, so callers choose only the name.
KyControlKnobCellArrayLegacy::KyControlKnobCellArrayLegacy(const tString& name)
    : KyArrayControl(kCTL_KnobCellArray, name)
{}

int32_t KyControlKnobCellArrayLegacy::AddPeerKnobCell(int32_t cellId, KyControlLegacy& peer, uint32_t& peerId)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlKnobCellArrayLegacy::AddPeerKnobCell( int id = %d, ... )", cellId);
    // The last argument is -1 where AddPeerKnobCellMatchingRemoteID passes its remote id. Calling
    // that method with -1 therefore makes the same implementation call, just without the log line.
    return Implementation().AddPeerKnobCell(cellId, &peer.Implementation(), peerId, -1);
}

int32_t KyControlKnobCellArrayLegacy::AddPeerKnobCellMatchingRemoteID(int32_t cellId, KyControlLegacy& peer,
                                                                      int32_t remoteId, uint32_t& peerId)
{
    return Implementation().AddPeerKnobCell(cellId, &peer.Implementation(), peerId, remoteId);
}

int32_t KyControlKnobCellArrayLegacy::GetPeerKnobCell(int32_t cellId, KyControlLegacy*& peer, uint32_t& peerId)
{
    return Implementation().GetPeerKnobCell(cellId, peer, peerId);
}

int32_t KyControlKnobCellArrayLegacy::GetPeerKnobCellID(int32_t cellId, uint32_t& peerId)
{
    return Implementation().GetPeerKnobCellID(cellId, peerId);
}

int32_t KyControlKnobCellArrayLegacy::SetPeerSubstituteSwitch(uint32_t id)
{
    return Implementation().Array().SetPeerSubstituteSwitch(id);
}

int32_t KyControlKnobCellArrayLegacy::GetPeerSubstituteSwitch(uint32_t& id)
{
    return Implementation().Array().GetPeerSubstituteSwitch(id);
}

int32_t KyControlKnobCellArrayLegacy::AddChild(int32_t cellId, KyControlKnobCellArrayLegacy& child)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlKnobCellArrayLegacy::AddChild( int id = %d, ... )", cellId);
    // Takes the child by reference and hands over the address of its implementation, not of the
    // wrapper.
    return Implementation().Array().AddChild(cellId, &child.Implementation());
}

int32_t KyControlKnobCellArrayLegacy::GetChild(int32_t cellId, KyControlLegacy*& child)
{
    return Implementation().Array().GetChild(cellId, child);
}

int32_t KyControlKnobCellArrayLegacy::RemoveChild(int32_t cellId)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlKnobCellArrayLegacy::RemoveChild( int id = %d )", cellId);
    return Implementation().Array().RemoveChild(cellId);
}

int32_t KyControlKnobCellArrayLegacy::EngageChild(int32_t cellId)
{
    // Goes to the implementation itself and not to Array(), unlike adding or removing a child.
    return Implementation().EngageChildOnPeers(cellId);
}

int32_t KyControlKnobCellArrayLegacy::DisengageChild(int32_t cellId)
{
    return Implementation().DisengageChildOnPeers(cellId);
}

// The pointer form of dynamic_cast gives null instead of throwing when the implementation is of
// another class, so each caller must test the result. The pointer is borrowed and must not be
// deleted.
ImplKyControlKnobCellArray* KyControlKnobCellArrayLegacy::KnobCellImplementation()
{
    return dynamic_cast<ImplKyControlKnobCellArray*>(&Implementation());
}

int32_t KyControlKnobCellArrayLegacy::NewPage(uint32_t page)
{
    ImplKyControlKnobCellArray* implementation = KnobCellImplementation();
    // Without a knob cell implementation nothing is changed and the caller gets kNotArray; the
    // other page and order methods follow the same pattern.
    return implementation != nullptr ? implementation->NewPage(page) : KyStatus::kNotArray;
}

int32_t KyControlKnobCellArrayLegacy::NewConfigPage(uint32_t page)
{
    ImplKyControlKnobCellArray* implementation = KnobCellImplementation();
    return implementation != nullptr ? implementation->NewConfigPage(page) : KyStatus::kNotArray;
}

int32_t KyControlKnobCellArrayLegacy::GetPages(std::vector<uint32_t>& pages)
{
    ImplKyControlKnobCellArray* implementation = KnobCellImplementation();
    // On kNotArray the caller's vector is neither cleared nor filled, so old contents remain and
    // the status must be checked first.
    return implementation != nullptr ? implementation->GetPages(pages) : KyStatus::kNotArray;
}

int32_t KyControlKnobCellArrayLegacy::GetConfigPages(std::vector<uint32_t>& pages)
{
    ImplKyControlKnobCellArray* implementation = KnobCellImplementation();
    return implementation != nullptr ? implementation->GetConfigPages(pages) : KyStatus::kNotArray;
}

int32_t KyControlKnobCellArrayLegacy::SetKnobCellOrder(int32_t order)
{
    ImplKyControlKnobCellArray* implementation = KnobCellImplementation();
    return implementation != nullptr ? implementation->SetKnobCellOrder(order) : KyStatus::kNotArray;
}

int32_t KyControlKnobCellArrayLegacy::GetKnobCellOrder(int32_t& order)
{
    ImplKyControlKnobCellArray* implementation = KnobCellImplementation();
    // As with the page lists, order keeps its previous value when the result is kNotArray.
    return implementation != nullptr ? implementation->GetKnobCellOrder(order) : KyStatus::kNotArray;
}
