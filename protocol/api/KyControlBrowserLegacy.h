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

// The browser's reference to the remote node's proxy.
struct KyGenericBrowserImpl {
    KyDOF::Node::IDOF_KyNode* proxy = nullptr;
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

class KyControlDualJoystickBrowserLegacy : public KyControlBrowserLegacy {
public:
    using KyControlBrowserLegacy::KyControlBrowserLegacy;
    int32_t GetBrowserKind() const override { return kDualJoystickKind; }
};
// The browsed knob-cell array takes members of an array of this process
// (localArray) as its peers: those at the given indices, or those of one
// page (KyControlKnobCellArrayBrowserLegacy.cpp). 29 when localArray has no
// valid handle of its own; the browsed array's answer otherwise.
class KyControlKnobCellArrayBrowserLegacy : public KyControlBrowserLegacy {
public:
    using KyControlBrowserLegacy::KyControlBrowserLegacy;
    int32_t GetBrowserKind() const override { return kKnobCellArrayKind; }
    int32_t AssignToTheseIndices(KyControlLegacy& localArray, const std::vector<int32_t>& indices);
    int32_t AssignToPage(KyControlLegacy& localArray, int32_t page, int32_t pageKind);
};
class KyControlMultiMeterBrowserLegacy : public KyControlBrowserLegacy {
public:
    using KyControlBrowserLegacy::KyControlBrowserLegacy;
    int32_t GetBrowserKind() const override { return kMultiMeterKind; }
};
class KyControlSwitchBrowserLegacy : public KyControlBrowserLegacy {
public:
    using KyControlBrowserLegacy::KyControlBrowserLegacy;
    int32_t GetBrowserKind() const override { return kSwitchKind; }
};

// 26 for a handle without its node id or first object number, or when the
// node cannot be asked; the node's status when it answers other than 0;
// else 0 with the browser of the control's kind.
int32_t MakeControlBrowserForHandle(KyDOF::Node::IDOF_KyNode& proxy, std::unique_ptr<KyControlBrowserLegacy>& browser,
                                    const tRemoteHandleSpec& handle);
