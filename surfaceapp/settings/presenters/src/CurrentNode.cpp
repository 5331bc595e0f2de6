#include "CurrentNode.h"

#include "platform/KyText.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

namespace CurrentNode {

CKyNodeQV2* Get()
{
    return CQV2NodeInfo().GetNode(CQV2NodeInfo::kLastAssigned);
}

std::string Header()
{
    CQV2NodeInfo info;
    tString application;
    tString workstation;
    info.GetNodeName(application, CQV2NodeInfo::kLastAssigned);
    info.GetNodeWorkstationName(workstation, CQV2NodeInfo::kLastAssigned);
    return KyNarrowString(application) + " on " + KyNarrowString(workstation);
}

}  // namespace CurrentNode
