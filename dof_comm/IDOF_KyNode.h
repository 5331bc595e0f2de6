// IDOF_KyNode: the client proxy of the node interface, which offers the
// node-browser and attribute methods too; generated with the rest of the
// node interface from dof_comm/interfaces/Node.iface.
#pragma once

#include "dof_comm/NodeInterface.h"
