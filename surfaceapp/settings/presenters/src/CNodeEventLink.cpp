/*
 * Connects a page's handler to node events and forwards them to the user-interface thread. The
 * caller receives the connection as an untyped shared pointer, or null when connecting failed.
 */
#include "surfaceapp/settings/presenters/CNodeEventLink.h"

#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/settings/presenters/CMainQueuePost.h"

namespace CNodeEventLink {

std::shared_ptr<void> Connect(const std::weak_ptr<void>& page, Handler handler)
{
    // Shared, because a posted call can still be waiting after the signal's own lambda is gone.
    auto shared = std::make_shared<Handler>(std::move(handler));
    CQV2NodeInfo::SigConnection connection =
        CQV2NodeInfo().ConnectNodeEvents([page, shared](int32_t surface, int32_t code, int32_t a, int32_t b) {
            // The same event, unchanged, on the user-interface thread.
            CMainQueuePost::RunOnUserInterfaceThread(page,
                                                     [shared, surface, code, a, b] { (*shared)(surface, code, a, b); });
        });
    if (!connection)
        return nullptr;
    return std::make_shared<CQV2NodeInfo::SigConnection>(std::move(connection));
}

}  // namespace CNodeEventLink
