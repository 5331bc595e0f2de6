// The short type names in which the node interface is described
// (dof_comm/interfaces/Node.iface), and the statuses a node answers when the
// handle of a request names no object of the expected kind.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "dof_comm/RecordIO.h"

namespace KyDOF::Node {

using namespace DOF_RAZEV_Types;

using Handle = tRemoteHandleSpec;
using Handles = std::vector<tRemoteHandleSpec>;
using Bytes = std::vector<uint8_t>;
using Ints = std::vector<int32_t>;
using Text = tString;        // wide string
using Narrow = std::string;  // narrow string
template <class T>
using Seq = std::vector<T>;

// kNoLookup for methods that look nothing up.
inline constexpr int32_t kNoLookup = INT32_MIN;
inline constexpr int32_t kNoControl = 35;  // controls, knob-cell arrays, attributes
inline constexpr int32_t kNoProcessor = 11;
inline constexpr int32_t kNoSurface = 12;

}  // namespace KyDOF::Node
