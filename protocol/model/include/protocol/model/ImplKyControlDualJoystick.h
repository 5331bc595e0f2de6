// ImplKyControlDualJoystick: a control with two joysticks. It adds the
// joystick-1-used flag, which the processor side sets and its assigned
// surface controls follow (control event 42), and which travels in the
// control's kind state.
#pragma once

#include <atomic>
#include <cstdint>

#include "protocol/model/ImplKyControlKinds.h"
#include "protocol/nodes/ImplKyControlDualJoystickOperations.h"

class ImplKyControlDualJoystick : public ImplKyControlKind<kCTL_DualJoystick>,
                                  public ImplKyControlDualJoystickOperations {
public:
    // Sub-kind of the control event that carries the flag.
    static constexpr int32_t kJoystick1UseSubKind = 14;

    explicit ImplKyControlDualJoystick(KyControlLegacy* clientControl, KyControlClient* client = nullptr);
    ~ImplKyControlDualJoystick() override { CloseToCalls(); }

    // Stores the flag and sends it to every assigned peer; 0.
    int32_t SetJoystick1Used(bool used);
    bool IsJoystick1Used() const { return m_joystick1Used; }
    // Slot 59 (node method 100): 1 or 0; 0.
    int32_t GetJoystick1Used(int32_t& used) override;

    // Slots 56 to 58: the flag is the first word of the kind state; a
    // received control event of sub-kind 14 sets it from its value word.
    int32_t GetKindState(DOF_RAZEV_Types::PrimitiveSpecialSettings& state) override;
    void SetKindState(const DOF_RAZEV_Types::PrimitiveSpecialSettings& state) override;
    int32_t OnControlEvent(const DOF_RAZEV_Types::ControlSendDataW_WN& message) override;

private:
    // Set by the client's thread, read by receive threads.
    std::atomic<bool> m_joystick1Used = false;
};
