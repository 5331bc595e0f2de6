// PeerPayloadJson: how the razevpeer test peer writes what the library hands
// its callbacks (event payloads) and the handles it names objects by, as JSON
// values inside its lines (PeerOutput).
#pragma once

#include <string>
#include <vector>

#include "dof_comm/RemoteHandleSpec.h"
#include "protocol/nodes/KyNodeClient.h"

namespace RazevPeer {

// A JSON array of items that already are JSON.
std::string JsonArray(const std::vector<std::string>& items);
// One payload of a node, processor or surface event as a JSON object.
std::string PayloadJson(const KyNodeEventPayload& payload);
// The payloads that carry something, as a JSON array.
std::string PayloadsJson(const KyNodeEventPayload* payloads, size_t count);
// A handle as {"nodeId":..,"index":..,"serial":..}.
std::string HandleJson(const DOF_RAZEV_Types::tRemoteHandleSpec& handle);

}  // namespace RazevPeer
