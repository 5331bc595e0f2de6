// SDOF_KyNode: the server stub of the node interface (dispatcher entries 1
// attribute, 2 node browser, 3 node); generated with the rest of the node
// interface from dof_comm/interfaces/Node.iface.
#pragma once

#include "dof_comm/NodeInterface.h"
