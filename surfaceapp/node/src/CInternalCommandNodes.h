// CInternalCommandNodes: the internal commands' node calls
// (CCommandInternalNodes) over the node manager and its nodes.
#pragma once

#include <memory>

#include "surfaceapp/commandsets/CCommandInternalNodes.h"

class CKyNodeManager;

std::shared_ptr<CCommandInternalNodes> MakeInternalCommandNodes(CKyNodeManager& manager);
