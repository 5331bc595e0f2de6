// The boundary peer's commands of groups and relationship managers.
#include "client/tests/boundary/BoundaryPeerSession.h"

namespace BoundaryPeer {

std::vector<Session::Command> Session::GroupCommands()
{
    return {};
}

}  // namespace BoundaryPeer
