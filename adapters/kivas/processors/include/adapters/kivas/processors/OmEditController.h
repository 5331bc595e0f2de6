// OmEditController: "Left Edit" or "Right Edit": a jog wheel that moves the
// host's active machine, two nudge keys, the jog-wheel mode keys, the
// scroll-wheel and "Active" keys and the "Jog-Wheel Editing" soft keys.
// Only one of the two drives the active machine at a time.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"
#include "client/KyControlKinds.h"

class OmEditController;

// The jog wheel: a turn sends ticks / divisor to the machine's position.
class OmKyControlWheel final : public OmKyControl {
public:
    void SetParameter(int32_t parameter) { parameterId = parameter; }
    int32_t Parameter() const { return parameterId; }
    // The request is the wheel record (divisor, ticks); an event without
    // one is ignored.
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;
    KyControlWheel& Wrapper() { return wheel_; }

private:
    KyControlWheel wheel_;
};

// A nudge key: every event moves the machine by its step.
class OmKyControlSwitchWheelInc final : public OmKyControlSwitch {
public:
    explicit OmKyControlSwitchWheelInc(float step) : step_(step) {}
    void SetParameter(int32_t parameter) { parameterId = parameter; }
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    float step_;
};

// A jog-wheel mode key; releasing one (or pressing the off key) selects
// the off mode.
class OmKyControlSwitchJogWheel final : public OmKyControlSwitch {
public:
    void SetParameter(int32_t parameter) { parameterId = parameter; }
    int32_t Parameter() const { return parameterId; }
    // Null in the off mode key itself.
    void SetOffKey(OmKyControlSwitchJogWheel* off) { off_ = off; }
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    OmKyControlSwitchJogWheel* off_ = nullptr;  // not owned
};

// "Active": takes the active machine for its controller, from the other.
class OmKyControlSwitchMachine final : public OmKyControlSwitch {
public:
    void SetOwner(OmEditController* owner) { owner_ = owner; }
    // The owner lets the machine go and the key shows off.
    void Deselect();
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    OmEditController* owner_ = nullptr;  // not owned
};

class OmEditController final : public OmKyProcessorSoftKey {
public:
    // Entries of the machine table: not driving it, and the active machine.
    static constexpr int32_t kNoMachine = 0;
    static constexpr int32_t kActiveMachine = 1;

    // Side 0 "Left Edit", 1 "Right Edit"; the left one resets the
    // process-wide machine table.
    OmEditController(OmAdapterLink* adapter, int32_t side);
    ~OmEditController() override;

    OmKyControl* BindParameter(OmParameterDescriptor& descriptor) override;
    void OnParametersComplete() override;
    void OnHostTick() override;

    // Puts the entry's parameters on the wheel, the nudges and the mode
    // keys; entry 0 clears the mode keys and lights "Off" and "Scroll Wheel".
    void SelectMachine(int32_t entry);
    void RebindModeKey(OmKyControlSwitchJogWheel& key, int32_t parameter);
    int32_t GetSide() const { return side_; }

    // The machine key of a side, while its controller is published; or null.
    static OmKyControlSwitchMachine* MachineKeyOf(int32_t side);

    OmKyControlWheel& Wheel() { return wheel_; }
    OmKyControlSwitchWheelInc& NudgeForward() { return nudgeForward_; }
    OmKyControlSwitchWheelInc& NudgeBackward() { return nudgeBackward_; }
    // Jog, Shuttle, Loop, Nav, Off: 0 to 4.
    OmKyControlSwitchJogWheel& ModeKey(int32_t mode);
    OmKyControlSwitch& ScrollWheelKey() { return scrollWheel_; }
    OmKyControlSwitchMachine& MachineKey() { return machine_; }

private:
    static constexpr int32_t kModes = 5;

    OmKyControlWheel wheel_;
    OmKyControlSwitchWheelInc nudgeForward_;
    OmKyControlSwitchWheelInc nudgeBackward_;
    OmKyControlSwitchJogWheel modes_[kModes];
    OmKyControlSwitch scrollWheel_;
    OmKyControlSwitchMachine machine_;
    int32_t side_;
    std::u16string groupName_;
};
