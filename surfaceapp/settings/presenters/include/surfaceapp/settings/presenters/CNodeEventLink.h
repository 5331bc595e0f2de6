// CNodeEventLink: a settings page's connection to the node manager's node
// events while it shows: an event raised on another thread reaches the
// page's handler later on the user-interface thread, through the
// main-thread queue, and not at all once the page is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace CNodeEventLink {

using Handler = std::function<void(int32_t surface, int32_t code, int32_t a, int32_t b)>;

// Connected while the returned handle is held (under the global application
// lock); empty without a node manager. handler runs on the user-interface
// thread only, while page lives.
std::shared_ptr<void> Connect(const std::weak_ptr<void>& page, Handler handler);

}  // namespace CNodeEventLink
