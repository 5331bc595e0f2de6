#include "protocol/model/KyNodeHandOffs.h"

#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

tString NodeName(DOF_KyAppNode& node, int32_t key)
{
    tString name;
    node.Attributes().GetAttribute(key, name);
    return name;
}

}  // namespace

namespace KyNodeHandOffs {

void Registered(DOF_KyAppNode& node, ImplKyContainerObject& object)
{
    object.SetNodeInternalNamePrefix(NodeName(node, kATR_SimpleInternalName));
    object.SetNodePersistencePrefix(NodeName(node, kATR_SimplePersistenceID));
    object.SetNodeFriendlyNamePrefix(NodeName(node, kATR_SimpleFriendlyName));
    object.SetNodeUserVisibleNamePrefix(NodeName(node, kATR_SimpleUserVisibleName));
    object.AttachNode(&node, static_cast<uint32_t>(node.GetNodeId()));
}

void ProcessorRegistered(DOF_KyAppNode& node, KyProcessorLegacy& processor)
{
    Registered(node, processor.Implementation());
}

void SurfaceRegistered(DOF_KyAppNode& node, KySurfaceLegacy& surface)
{
    Registered(node, surface.Implementation());
}

void ProcessorUnregistered(KyProcessorLegacy& processor, bool all)
{
    ImplKyProcessor& implementation = processor.Implementation();
    if (all) {
        implementation.UnassignFromAllSurfaces(false);
    } else {
        KyScopedLock hold(*implementation.GetContainerLock());
        implementation.UnassignFromAllSurfaces(true);
    }
    implementation.DetachNode();
}

void SurfaceUnregistered(KySurfaceLegacy& surface)
{
    surface.Implementation().UnassignAll(false, false);
    surface.Implementation().DetachNode();
}

void NodeNamesChanged(DOF_KyAppNode& node, ImplKyContainerObject& object)
{
    object.SetNodePersistencePrefix(NodeName(node, kATR_SimplePersistenceID));
    object.SetNodeFriendlyNamePrefix(NodeName(node, kATR_SimpleFriendlyName));
    object.SetNodeUserVisibleNamePrefix(NodeName(node, kATR_SimpleUserVisibleName));
}

}  // namespace KyNodeHandOffs
