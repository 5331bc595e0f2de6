/*
 * Builds a processor browser from a handle, with or without a node proxy, and turns an assignment
 * into a call on the surface's implementation.
 */
#include "protocol/api/KyProcessorBrowserLegacy.h"

#include "dof_comm/IDOF_KyNode.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/model/ImplKySurface.h"

KyProcessorBrowserLegacy::KyProcessorBrowserLegacy(const tRemoteHandleSpec& processor)
    : KyBrowserLegacy(nullptr, processor, false)
{}

KyProcessorBrowserLegacy::KyProcessorBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy,
                                                   const tRemoteHandleSpec& processor)
    : KyBrowserLegacy(std::move(proxy), processor, false)
{}

KyProcessorBrowserLegacy::~KyProcessorBrowserLegacy()
{
    KyApiCall call(KyLegacyTags::kApi, "%s this = %x",
                   "__cdecl KyProcessorBrowserLegacy::~KyProcessorBrowserLegacy(void)", static_cast<const void*>(this));
}

// Only the handle and the flags are passed on; the proxy plays no part here, so a browser made
// from a handle alone takes the same path.
int32_t KyProcessorBrowserLegacy::AssignTo(KySurfaceLegacy& surface, uint32_t flags)
{
    return surface.Implementation().AssignProcessor(GetHandle(), flags);
}
