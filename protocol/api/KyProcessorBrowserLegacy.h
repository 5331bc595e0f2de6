// KyProcessorBrowserLegacy: the client-side view of a processor of another
// node, named by its handle and reached through the node proxy it shares
// with the node browser that made it; a surface asks it for a one-shot
// assignment.
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/api/KyBrowserLegacy.h"

class KySurfaceLegacy;

class KyProcessorBrowserLegacy : public KyBrowserLegacy {
public:
    // A browser that only names the processor (it asks the network nothing).
    explicit KyProcessorBrowserLegacy(const tRemoteHandleSpec& processor);
    // A browser that asks the processor's node through proxy, with the handle.
    KyProcessorBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy, const tRemoteHandleSpec& processor);
    ~KyProcessorBrowserLegacy() override;

    int32_t GetBrowserKind() const override { return kProcessorKind; }

    // The surface's one-shot assignment towards this processor; its result.
    int32_t AssignTo(KySurfaceLegacy& surface, uint32_t flags);
};
