/*
 * Builds the browser for a remote control and assigns local controls through it. Both
 * MakeControlBrowserForHandle overloads end in MakeOfKind, which asks the node for the control's
 * type and picks the class. They differ only in ownership: one borrows the proxy, the other shares
 * it, and that choice travels through the KyGenericBrowserImpl into the base class.
 */
#include "protocol/api/KyControlBrowserLegacy.h"

#include <utility>

#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/RemoteMethod.h"
#include "protocol/api/KyControlKindBrowsersLegacy.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyProtocolNumbers.h"

namespace {

constexpr int32_t kNoBrowser = 26;

// The proxy as the browser base holds it: shared with its owner, or
// borrowed when the holder has none.
std::shared_ptr<KyDOF::Node::IDOF_KyNode> ProxyOf(const KyGenericBrowserImpl& holder)
{
    if (holder.owner)
        return holder.owner;
    // The aliasing constructor with an empty owner gives a non-null pointer that counts and
    // deletes nothing, so the borrowed proxy must outlive the browser.
    return std::shared_ptr<KyDOF::Node::IDOF_KyNode>(std::shared_ptr<void>(), holder.proxy);
}

template <class Browser>
std::unique_ptr<KyControlBrowserLegacy> Make(KyDOF::Node::IDOF_KyNode& proxy,
                                             const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& owner,
                                             const tRemoteHandleSpec& handle)
{
    auto holder = std::make_unique<KyGenericBrowserImpl>();
    // Set with or without an owner, because GetProxy and ProxyOf read it.
    holder->proxy = &proxy;
    holder->owner = owner;
    return std::make_unique<Browser>(std::move(holder), handle);
}

}  // namespace

// The base is initialised before m_holder, so ProxyOf reads the holder before the move empties it.
// The holder must not be null.
KyControlBrowserLegacy::KyControlBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder,
                                               const tRemoteHandleSpec& control)
    : KyBrowserLegacy(ProxyOf(*holder), control, false), m_holder(std::move(holder))
{}

KyControlBrowserLegacy::~KyControlBrowserLegacy() = default;

int32_t KyControlBrowserLegacy::AssignTo(KyControlLegacy& control)
{
    ImplKyControl& implementation = control.Implementation();
    tRemoteHandleSpec own;
    implementation.MakeOwnHandleSpec(own, 0);
    // Checked before either assignment, so a control without a handle starts no exchange.
    if (!KyRemoteHandle::IsSet(own))
        return kRefused;
    // A whole array is assigned in one exchange, member by member.
    if (implementation.IsControlArray())
        return implementation.AssignArrayToProcessorArray(GetHandle());
    return implementation.AssignTo(GetHandle());
}

namespace {

int32_t MakeOfKind(KyDOF::Node::IDOF_KyNode& proxy, const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& owner,
                   std::unique_ptr<KyControlBrowserLegacy>& browser, const tRemoteHandleSpec& handle)
{
    // Cleared first, so that every failing return leaves the caller with null and not with an
    // earlier browser.
    browser.reset();
    if (KyRemoteHandle::IsEmpty(handle))
        return kNoBrowser;
    int32_t type = 0;
    const int32_t status = proxy.ControlGetControlType(handle, type);
    // A failed call gives 26, the same as an empty handle; any other non-zero status is the node's
    // own and passes unchanged.
    if (status == KyDOF::kCallFailed)
        return kNoBrowser;
    if (status != 0)
        return status;
    switch (type) {
        case kCTL_DualJoystick:
            browser = Make<KyControlDualJoystickBrowserLegacy>(proxy, owner, handle);
            break;
        case kCTL_KnobCellArray:
            browser = Make<KyControlKnobCellArrayBrowserLegacy>(proxy, owner, handle);
            break;
        case kCTL_MultiMeter:
            browser = Make<KyControlMultiMeterBrowserLegacy>(proxy, owner, handle);
            break;
        case kCTL_Switch:
            browser = Make<KyControlSwitchBrowserLegacy>(proxy, owner, handle);
            break;
        // A type without a class of its own still gets a working browser, the plain one.
        default:
            browser = Make<KyControlBrowserLegacy>(proxy, owner, handle);
            break;
    }
    return 0;
}

}  // namespace

int32_t MakeControlBrowserForHandle(KyDOF::Node::IDOF_KyNode& proxy, std::unique_ptr<KyControlBrowserLegacy>& browser,
                                    const tRemoteHandleSpec& handle)
{
    return MakeOfKind(proxy, nullptr, browser, handle);
}

int32_t MakeControlBrowserForHandle(const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy,
                                    std::unique_ptr<KyControlBrowserLegacy>& browser, const tRemoteHandleSpec& handle)
{
    // Needed here too: a null proxy returns before MakeOfKind would clear the browser.
    browser.reset();
    if (!proxy)
        return kNoBrowser;
    return MakeOfKind(*proxy, proxy, browser, handle);
}
