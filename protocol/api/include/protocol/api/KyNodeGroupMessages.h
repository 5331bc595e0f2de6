// KyNodeGroupMessages: a node's handling of the group messages its peers
// send (node messages 14 and 17, and the push request 15): mirrors of the
// peer's groups are made, changed and destroyed in the node's relationship
// manager, and the client hears of each through node event 53. Every list a
// message carries is read only as far as it reaches; a message too short
// for its subtype is ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "dof_comm/SendRecords.h"

class KyCommonLegacy;
class KyNodeLegacy;
class KyRelationshipManager;

namespace KyNodeGroupMessages {

// Node event of group changes: the group's name, the subtype, and for
// subtype 16 the attribute change.
inline constexpr int32_t kGroupEvent = 53;
inline constexpr int32_t kOtherEvent = 54;

// Messages 14 and 17, on the transport thread that delivers them.
void Handle(KyNodeLegacy& node, KyRelationshipManager& manager, int32_t code,
            const DOF_RAZEV_Types::BackdoorSendData& record);
// Message 15 subtype 3: every group pushed to the requester whose id the
// request carries.
void HandleRequest(KyRelationshipManager& manager, const DOF_RAZEV_Types::BackdoorSendData& record);

// The objects the handles (three words each, from word first on, count
// handles) stand for on this node: a mirror group of that origin, else the
// first surface not yet taken that is assigned to that object. Handles that
// match nothing are skipped; words past the end are never read.
std::vector<KyCommonLegacy*> ResolveHandles(KyNodeLegacy& node, KyRelationshipManager& manager,
                                            const std::vector<int32_t>& words, std::size_t first, std::size_t count);

}  // namespace KyNodeGroupMessages
