// The client node object's registrations: processors and surfaces handed to
// the node by their implementations, listed back as the client objects, and
// noted in each object's membership list, so that one destroyed while
// registered leaves the node on its way out.
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyWorkstationClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

// The handle a node records for a registered object: its entry in the
// library's handle table, the index in the low half, the serial in the high.
uint64_t RegistrationHandle(const ImplKyObject& implementation)
{
    const KyObjectHandle handle = implementation.GetRemoteHandle();
    return static_cast<uint64_t>(static_cast<uint32_t>(handle.index)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(handle.serial)) << 32);
}

// The client objects of what the node lists; the node holds only the
// implementations this client object registered.
template <class Implementation, class Registrant, class Client>
void ListOwners(const std::vector<Registrant*>& registered, std::vector<Client*>& clients)
{
    clients.clear();
    for (Registrant* registrant : registered)
        clients.push_back(static_cast<Implementation*>(registrant)->Owner());
}

using KyMembershipChange = bool (KyMembershipList::*)(KyMembershipContainer*);

// The registration's entry in the client object's membership list, added or
// removed; an implementation without a client object has no list.
template <class Implementation, class Registrant>
void NoteRegistration(Registrant& registrant, KyMembershipContainer& node, KyMembershipChange change)
{
    if (auto* owner = static_cast<Implementation&>(registrant).Owner())
        (owner->GetMembershipList().*change)(&node);
}

}  // namespace

int32_t KyNodeLegacy::RegisterProcessor(KyProcessorLegacy& processor)
{
    KyWorkstationClient::Process().StartOnce();
    return node_->RegisterProcessor(processor.Implementation(), RegistrationHandle(processor.Implementation()));
}

int32_t KyNodeLegacy::UnregisterProcessor(KyProcessorLegacy& processor)
{
    return node_->UnregisterProcessor(processor.Implementation());
}

int32_t KyNodeLegacy::UnregisterAllProcessors()
{
    return node_->UnregisterAllProcessors();
}

int32_t KyNodeLegacy::RegisterSurface(KySurfaceLegacy& surface)
{
    return node_->RegisterSurface(surface.Implementation(), RegistrationHandle(surface.Implementation()));
}

int32_t KyNodeLegacy::UnregisterSurface(KySurfaceLegacy& surface)
{
    return node_->UnregisterSurface(surface.Implementation());
}

int32_t KyNodeLegacy::UnregisterAllSurfaces()
{
    return node_->UnregisterAllSurfaces();
}

int32_t KyNodeLegacy::GetContainedProcessors(std::vector<KyProcessorLegacy*>& processors)
{
    std::vector<KyRegisteredProcessor*> registered;
    const int32_t status = node_->GetContainedProcessors(registered);
    if (status == 0)
        ListOwners<ImplKyProcessor>(registered, processors);
    return status;
}

int32_t KyNodeLegacy::GetContainedSurfaces(std::vector<KySurfaceLegacy*>& surfaces)
{
    // A processor node refuses, and the caller's list stays.
    std::vector<KyRegisteredSurface*> registered;
    const int32_t status = node_->GetContainedSurfaces(registered);
    if (status == 0)
        ListOwners<ImplKySurface>(registered, surfaces);
    return status;
}

void KyNodeLegacy::ProcessorRegistration(KyRegisteredProcessor& processor, bool registered)
{
    NoteRegistration<ImplKyProcessor>(
        processor, *this,
        registered ? &KyMembershipList::AddNodeRegistration : &KyMembershipList::RemoveNodeRegistration);
}

void KyNodeLegacy::SurfaceRegistration(KyRegisteredSurface& surface, bool registered)
{
    NoteRegistration<ImplKySurface>(
        surface, *this,
        registered ? &KyMembershipList::AddNodeSurfaceRegistration : &KyMembershipList::RemoveNodeSurfaceRegistration);
}

void KyNodeLegacy::UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t)
{
    // Registered twice, an object has two records; none may outlive it.
    if (operation == KyMembershipOperation::kNodeProcessor) {
        ImplKyProcessor& processor = static_cast<KyProcessorLegacy&>(member).Implementation();
        while (node_->UnregisterProcessor(processor) == 0) {
        }
    } else if (operation == KyMembershipOperation::kNodeSurface) {
        ImplKySurface& surface = static_cast<KySurfaceLegacy&>(member).Implementation();
        while (node_->UnregisterSurface(surface) == 0) {
        }
    }
}
