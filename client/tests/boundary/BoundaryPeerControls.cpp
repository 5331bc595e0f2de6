// The boundary peer's commands of controls, primitives and their browsers.
#include "client/tests/boundary/BoundaryPeerSession.h"

namespace BoundaryPeer {

std::vector<Session::Command> Session::ControlCommands()
{
    return {};
}

}  // namespace BoundaryPeer
