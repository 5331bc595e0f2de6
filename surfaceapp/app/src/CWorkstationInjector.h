// CWorkstationInjector: the injector of a connected workstation. It forwards
// every key and mouse event to the workstation's key-injector and
// mouse-injector objects through their proxies; a proxy that is not bound
// (yet, or any more) sends nothing. A failed call is logged and dropped,
// never thrown. Any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "dof_comm/WSKeyEventInjectorInterface.h"
#include "dof_comm/WSMouseEventInjectorInterface.h"
#include "platform/KyLock.h"
#include "surfaceapp/hardware/CInjector.h"

namespace KyDOF {
class ClientModule;
}

class CWorkstationInjector : public CInjector {
public:
    CWorkstationInjector() = default;
    ~CWorkstationInjector() override;
    CWorkstationInjector(const CWorkstationInjector&) = delete;
    CWorkstationInjector& operator=(const CWorkstationInjector&) = delete;

    // Binds the key proxy to the object index keyIndex and the mouse proxy to
    // mouseIndex of the workstation's service, through its module (which must
    // outlive the injector's calls). False when either could not be bound.
    bool BindProxies(KyDOF::ClientModule& module, uint32_t keyIndex, uint32_t mouseIndex);
    // Lets go of the module: the injector sends nothing from now on, however
    // long its holders keep it. Called before the module goes.
    void UnbindProxies();

    void SyncToggleKeysState(uint8_t capsLock, uint8_t numLock, uint8_t scrollLock) override;
    void InjectMouseEvent(uint32_t dx, uint32_t dy, uint32_t flags, uint32_t wheel) override;
    void SetMouseDoubleClickSpeed(uint32_t speed) override;
    // A release (up) goes to the workstation's InjectKeyUp, a press to its
    // InjectKeyDown.
    void InjectKeyEvent(bool up, uint32_t virtualKey, uint32_t flags, uint32_t extra) override;
    void SendKeyMethod4() override;
    void InjectKeySequence(const std::vector<CKeyRecord>& keys) override;
    bool IsNullInjector() const override { return false; }

private:
    // Held across each call, so that the module is not let go under it.
    mutable KyLock lock_{"CWorkstationInjector"};
    IDOF_WSKeyEventInjector keys_ KY_GUARDED_BY(lock_);
    IDOF_WSMouseEventInjector mouse_ KY_GUARDED_BY(lock_);
};
