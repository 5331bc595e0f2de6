// DOF_WSKeyEventInjector and DOF_WSMouseEventInjector: the objects behind the
// workstation's key-injector and mouse-injector interfaces. They turn the
// surface application's keys into key requests for a KeyboardDevice and its
// mouse records into records for a MouseDevice, for callers the service
// object lets inject.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "dof_comm/WSKeyEventInjectorInterface.h"
#include "dof_comm/WSMouseEventInjectorInterface.h"
#include "platform/KyTickClock.h"
#include "workstation/WSInputDevices.h"

// Whether the caller of the call being dispatched may inject.
using WSInjectGate = std::function<bool()>;

class DOF_WSKeyEventInjector : public WSKeyEventInjectorOperations {
public:
    // The longest key sequence taken; each key holds the dispatch lock for
    // the pause after it.
    static constexpr size_t kMaxSequence = 512;
    static constexpr int64_t kKeyPauseMicroseconds = 10000;

    // keyboard null: nothing is injected, and the failure is logged once.
    // clock null: the system's.
    DOF_WSKeyEventInjector(std::unique_ptr<KeyboardDevice> keyboard, int keyboardError,
                           std::shared_ptr<KyTickClock> clock, WSInjectGate mayInject);

    void SyncToggleKeysState(bool capsLock, bool numLock, bool scrollLock) override;
    void InjectKeySequence(const std::vector<QVTypes::tKeyEvent>& keys) override;
    void InjectKeyUp(const QVTypes::tKeyEvent& key) override;
    void InjectKeyDown(const QVTypes::tKeyEvent& key) override;
    void ResetKeys() override {}

    // The driver flags of sender flags: bit 1 (release) becomes bit 7.
    static uint8_t DriverFlags(uint32_t senderFlags);

private:
    void Down(uint32_t virtualKey, uint32_t senderFlags);
    void Up(uint32_t virtualKey, uint32_t senderFlags);
    void Send(uint8_t scanCode, uint8_t driverFlags);
    void Pause();
    void Toggle(uint32_t virtualKey, bool wanted, uint32_t pressFlags);

    std::unique_ptr<KeyboardDevice> keyboard_;
    std::shared_ptr<KyTickClock> clock_;
    WSInjectGate mayInject_;
};

class DOF_WSMouseEventInjector : public WSMouseEventInjectorOperations {
public:
    // mouse null: mouse calls do nothing.
    DOF_WSMouseEventInjector(std::unique_ptr<MouseDevice> mouse, WSInjectGate mayInject);

    void InjectMouseEvent(int32_t x, int32_t y, int32_t flags, int32_t data) override;
    void SetMouseDoubleClickSpeed(uint32_t) override {}

private:
    std::unique_ptr<MouseDevice> mouse_;
    WSInjectGate mayInject_;
};
