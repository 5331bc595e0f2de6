// CurrentNode: the protocol node a settings page acts on, and the page's
// header line naming its application and workstation.
#pragma once

#include <string>

class CKyNodeQV2;

namespace CurrentNode {

// The entire surface's node, else the one assigned last; null without one.
// Global application lock.
CKyNodeQV2* Get();
// The application of the current node " on " its workstation.
std::string Header();

}  // namespace CurrentNode
