// RecordedCall: one call that reached the recording node, as the node peer's
// control interface hands it over: the operation's name and the wire bytes
// of the values it received.
#pragma once

#include <cstdint>
#include <vector>

#include "dof_comm/RecordFields.h"
#include "platform/TString.h"

namespace KyDOF::Node {

struct RecordedCall {
    tString operation;
    std::vector<uint8_t> arguments;
    KYDOF_RECORD(RecordedCall, operation, arguments);
};

}  // namespace KyDOF::Node
