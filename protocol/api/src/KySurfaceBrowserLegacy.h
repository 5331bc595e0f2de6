// KySurfaceBrowserLegacy: the client-side view of a surface of another node,
// named by its handle and reached through the node proxy it shares with the
// node browser that made it. It answers the base browser questions only.
#pragma once

#include <memory>

#include "protocol/api/KyBrowserLegacy.h"

class KySurfaceBrowserLegacy : public KyBrowserLegacy {
public:
    KySurfaceBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy, const tRemoteHandleSpec& surface)
        : KyBrowserLegacy(std::move(proxy), surface, false)
    {}

    int32_t GetBrowserKind() const override { return kSurfaceKind; }
};
