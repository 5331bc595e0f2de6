// The node peer as a surface node of its own: the recording node published
// through DNS-SD (the node stub at object index 0, the control stub at 1),
// attached to a processor node, and then driven by commands on standard
// input, one per line:
//   calls                                  prints "CALL <operation> <hex of
//                                          the arguments>" for every call
//                                          recorded since the last "calls",
//                                          then "END <count>"
//   message CODE V0 V1 V2 V3 TEXTS INTS    sends node message CODE to the
//                                          processor node: the four leading
//                                          integers, the texts and the
//                                          integers (comma-separated lists;
//                                          "," is two empty texts); "SENT"
// Before the commands it prints "NODE <instance>" once published and
// "ATTACHED <status> <node id> <full persistence id>" once the processor
// node answered the attach.
#pragma once

#include <string>

namespace KyDOF::Node {

// Runs until standard input ends; 0, or 3 when the node could not be
// published or the processor node did not come online.
int RunAttachedNode(const std::string& processorInstance, const std::string& name);

}  // namespace KyDOF::Node
