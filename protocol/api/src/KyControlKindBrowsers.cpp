/*
 * Adds kind-specific questions to the browsers for dual joysticks, multi-meters and switches. Each
 * getter puts a default into the caller's output, then passes a small lambda to AskBrowsedControl,
 * which finds the proxy, supplies the browsed handle and turns a broken call into a status.
 * Answers are not cached here, so a getter asks the remote side again on each call while a proxy
 * exists.
 */
#include "protocol/api/KyControlKindBrowsers.h"

#include <exception>
#include <utility>

#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/RemoteMethod.h"
#include "protocol/api/KyApiCall.h"

namespace {

// Asks the browsed control through ask(proxy, handle): the remote status,
// -1 without a proxy, 41 (logged with what) when the call broke.
template <class Ask>
int32_t AskBrowsedControl(const KyBrowserLegacy& browser, const char* what, Ask ask)
{
    // The proxy is tested before anything else, so without one neither ask nor the exception log
    // is reached.
    KyDOF::Node::IDOF_KyNode* proxy = browser.GetSharedProxy().get();
    if (proxy == nullptr)
        return KyDOF::kCallFailed;
    try {
        // The lambda's result goes back unchanged, so a non-zero remote status reaches the getter
        // as it is. Only exceptions derived from std::exception become a status; others pass
        // through to the caller.
        return ask(*proxy, browser.GetHandle());
    } catch (const std::exception&) {
        KyBrowserLegacy::LogRemoteException(what);
        return kKyKindBrowserCallBroke;
    }
}

// The KyApiCall object lives just until this helper returns, whereas in the getters it spans the
// whole method, including the remote call.
void LogLifetime(const char* signature, const void* browser)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", signature, browser);
}

}  // namespace

// ---- Dual joystick ----

KyControlDualJoystickBrowserLegacy::KyControlDualJoystickBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder,
                                                                       const tRemoteHandleSpec& control)
    : KyControlBrowserLegacy(std::move(holder), control)
{
    // The base is complete when this body runs and holder has been handed on to it, so holder must
    // not be used here.
    LogLifetime(
        "void __cdecl KyControlDualJoystickBrowserLegacy::commonConstructor(class KyGenericBrowserImpl *,const "
        "struct tRemoteHandleSpec &)",
        this);
}

KyControlDualJoystickBrowserLegacy::~KyControlDualJoystickBrowserLegacy()
{
    LogLifetime("__cdecl KyControlDualJoystickBrowserLegacy::~KyControlDualJoystickBrowserLegacy(void)", this);
}

int32_t KyControlDualJoystickBrowserLegacy::GetJoystick1Used(bool& used) const
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlDualJoystickBrowserLegacy::GetJoystick1Used(bool &) const",
                   static_cast<const void*>(this));
    // Cleared before the call, so that a missing proxy or a broken call does not leave the
    // caller's old value in place.
    used = false;
    int32_t value = 0;
    const int32_t status =
        AskBrowsedControl(*this, "KyControlDualJoystickBrowserLegacy::GetJoystick1Used",
                          [&value](KyDOF::Node::IDOF_KyNode& proxy, const tRemoteHandleSpec& handle) {
                              return proxy.ControlDJSBrsrGetJoystick1Used(handle, value);
                          });
    // The integer reply becomes a bool only on success: status 0 with value 2 gives true, status 0
    // with value 0 gives false, and a non-zero status leaves used false whatever value holds.
    if (status == 0)
        used = value != 0;
    return status;
}

// ---- Multi-meter ----

KyControlMultiMeterBrowserLegacy::KyControlMultiMeterBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder,
                                                                   const tRemoteHandleSpec& control)
    : KyControlBrowserLegacy(std::move(holder), control)
{
    LogLifetime(
        "void __cdecl KyControlMultiMeterBrowserLegacy::commonConstructor(class KyGenericBrowserImpl *,const "
        "struct tRemoteHandleSpec &)",
        this);
}

KyControlMultiMeterBrowserLegacy::~KyControlMultiMeterBrowserLegacy()
{
    LogLifetime("__cdecl KyControlMultiMeterBrowserLegacy::~KyControlMultiMeterBrowserLegacy(void)", this);
}

// Hands the caller's own variable to the proxy, without the local copy and status test of
// GetJoystick1Used and GetSwitchMode. Callers must look at the result before relying on type,
// since it may have been written although the status is not 0.
int32_t KyControlMultiMeterBrowserLegacy::GetMasterMeterType(int32_t& type) const
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlMultiMeterBrowserLegacy::GetMasterMeterType(enum tMETERTYPE &) const",
                   static_cast<const void*>(this));
    type = kDefaultMeterType;
    // The proxy writes the received type whenever a whole reply arrived.
    return AskBrowsedControl(*this, "KyControlMultiMeterBrowserLegacy::GetMasterClipState",
                             [&type](KyDOF::Node::IDOF_KyNode& proxy, const tRemoteHandleSpec& handle) {
                                 return proxy.ControlMMBrsrGetMasterMeterType(handle, type);
                             });
}

// ---- Switch ----

KyControlSwitchBrowserLegacy::KyControlSwitchBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder,
                                                           const tRemoteHandleSpec& control)
    : KyControlBrowserLegacy(std::move(holder), control)
{
    LogLifetime(
        "void __cdecl KyControlSwitchBrowserLegacy::commonConstructor(class KyGenericBrowserImpl *,const "
        "struct tRemoteHandleSpec &)",
        this);
}

KyControlSwitchBrowserLegacy::~KyControlSwitchBrowserLegacy()
{
    LogLifetime("__cdecl KyControlSwitchBrowserLegacy::~KyControlSwitchBrowserLegacy(void)", this);
}

int32_t KyControlSwitchBrowserLegacy::GetSwitchMode(int32_t& mode) const
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlSwitchBrowserLegacy::GetSwitchMode(enum tSWITCH &) const",
                   static_cast<const void*>(this));
    mode = 0;
    // The reply lands in a local first, so a value that comes with a failing status stays hidden:
    // status 5 with received 3 still gives mode 0.
    int32_t received = 0;
    const int32_t status =
        AskBrowsedControl(*this, "KyControlSwitchBrowserLegacy::GetSwitchMode",
                          [&received](KyDOF::Node::IDOF_KyNode& proxy, const tRemoteHandleSpec& handle) {
                              return proxy.ControlSwitchBrsrGetSwitchMode(handle, received);
                          });
    if (status == 0)
        mode = received;
    return status;
}
