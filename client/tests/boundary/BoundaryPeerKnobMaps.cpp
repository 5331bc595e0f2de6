// The boundary peer's commands of knob-map sets, maps and entries.
#include "client/tests/boundary/BoundaryPeerSession.h"

namespace BoundaryPeer {

std::vector<Session::Command> Session::KnobMapCommands()
{
    return {};
}

}  // namespace BoundaryPeer
