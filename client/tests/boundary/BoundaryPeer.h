// The peer mode of razev_boundary ("razev_boundary peer processor|surface"):
// a client of the protocol library that binds it only through the generated
// RazevExports callers, reads one command a line on standard input and prints
// one JSON line per result and per library callback, in the shape the
// cross-process test harness reads (protocol/peer/tests/PeerProcess.h).
#pragma once

#include <string>

namespace BoundaryPeer {

// Runs the command loop until "quit" or the end of the input; the exit code.
int Run(const std::string& role);

}  // namespace BoundaryPeer
