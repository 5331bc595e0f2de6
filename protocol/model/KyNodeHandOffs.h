// KyNodeHandOffs: what the application node hands to a processor or surface
// when it registers or unregisters it: the four name prefixes from the
// node's simple names (internal 7, persistence 3, friendly 1, user-visible
// 5, in that order) and the node binding; on the way out the unassignment
// and the release of the binding. The node calls these beside its own
// registration records.
#pragma once

class DOF_KyAppNode;
class ImplKyContainerObject;
class KyProcessorLegacy;
class KySurfaceLegacy;

namespace KyNodeHandOffs {

// Prefixes from the node's names, then attached to the node.
void Registered(DOF_KyAppNode& node, ImplKyContainerObject& object);
void ProcessorRegistered(DOF_KyAppNode& node, KyProcessorLegacy& processor);
void SurfaceRegistered(DOF_KyAppNode& node, KySurfaceLegacy& surface);

// One processor unregistered: its surfaces are told (under its object
// lock), then it lets the node go. all: every processor goes at once, and
// the surfaces are not told.
void ProcessorUnregistered(KyProcessorLegacy& processor, bool all);
// A surface unregistered: it forgets its processors (telling none), then
// lets the node go.
void SurfaceUnregistered(KySurfaceLegacy& surface);

// The node's persistence ID, friendly name or user-visible name changed:
// the registered object's prefixes follow (the internal name has none to
// follow).
void NodeNamesChanged(DOF_KyAppNode& node, ImplKyContainerObject& object);

}  // namespace KyNodeHandOffs
