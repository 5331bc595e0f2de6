// KyControlBrowserLegacy and its kinds: the client-side view of a control of
// another node, named by its handle and reached through that node's proxy
// (held, not owned, by a KyGenericBrowserImpl: the browsers of the node own
// the proxy). Its attribute questions go through the node with the handle.
// MakeControlBrowserForHandle asks the node for the control's type and makes
// the browser of that kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyBrowserLegacy.h"
#include "protocol/model/KyRemoteHandle.h"

namespace KyDOF::Node {
class IDOF_KyNode;
}
class KyControlLegacy;

// The browser's reference to the remote node's proxy. With an owner the
// browser keeps the proxy alive (it outlives the browser that made it);
// without one it borrows the proxy.
struct KyGenericBrowserImpl {
    KyDOF::Node::IDOF_KyNode* proxy = nullptr;
    std::shared_ptr<KyDOF::Node::IDOF_KyNode> owner;
};

class KyControlBrowserLegacy : public KyBrowserLegacy {
public:
    static constexpr int32_t kRefused = 29;
    static constexpr int32_t kNotDone = 35;

    KyControlBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder, const tRemoteHandleSpec& control);
    ~KyControlBrowserLegacy() override;

    int32_t GetBrowserKind() const override { return kControlKind; }
    KyDOF::Node::IDOF_KyNode* GetProxy() const { return m_holder->proxy; }

    // Assigns control (of this process) to the browsed control: the array
    // assignment for a control array, the plain one otherwise. 29 when the
    // control has no valid handle of its own.
    int32_t AssignTo(KyControlLegacy& control);

private:
    std::unique_ptr<KyGenericBrowserImpl> m_holder;
};

// 26 for a handle without its node id or first object number, or when the
// node cannot be asked; the node's status when it answers other than 0;
// else 0 with the browser of the control's kind.
int32_t MakeControlBrowserForHandle(KyDOF::Node::IDOF_KyNode& proxy, std::unique_ptr<KyControlBrowserLegacy>& browser,
                                    const tRemoteHandleSpec& handle);
// The same, for a browser that shares the proxy and keeps it alive.
int32_t MakeControlBrowserForHandle(const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy,
                                    std::unique_ptr<KyControlBrowserLegacy>& browser, const tRemoteHandleSpec& handle);
