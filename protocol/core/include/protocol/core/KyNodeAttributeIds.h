// The node-level attribute ids that the node objects, the processors and the
// client objects share, under one name each.
#pragma once

#include <cstdint>

// The node's own meter level (3 or more: meters go out as datagrams).
inline constexpr int32_t kATR_MeterLevel = 94;
// The meter level of the attached peer node.
inline constexpr int32_t kATR_PeerMeterLevel = 95;
// The node id of the processor node a surface node is attached to.
inline constexpr int32_t kATR_PeerNodeId = 96;
// 1 while nodes are attached (processor batches go out by multicast).
inline constexpr int32_t kATR_AttachedNodesPresent = 97;
