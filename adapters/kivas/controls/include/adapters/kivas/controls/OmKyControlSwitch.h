// OmKyControlSwitch: a surface switch bound to one host parameter, as a
// trigger, a two-state or a stepped switch; and its kinds that move a
// strip's plug-in focus, mirror a knob cell or arm a recording.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"
#include "adapters/kivas/controls/OmStripLink.h"
#include "client/KyControlKinds.h"

class OmKyControlKnobCell;

class OmKyControlSwitch : public OmSoftKey {
public:
    static constexpr int32_t kTrigger = 0;
    static constexpr int32_t kTwoState = 1;
    static constexpr int32_t kStepped = 2;

    // Binds once; callers test IsBound first. An empty name, layout code -1,
    // LED colour -1 or state count 0 leaves that part alone.
    void Bind(int32_t switchMode, int32_t parameter, uint16_t triggerType, uint32_t controlId,
              const std::u16string& name, int32_t layoutCode, int32_t ledColor, bool attribute57, bool ledOverride,
              uint16_t stateCount, OmKyProcessor* owner);

    // Two-state switches show a Bool (or Byte), stepped ones a Float.
    void OnHostBool(uint32_t parameter, uint8_t value) override;
    void OnHostFloat(uint32_t parameter, float value) override;
    void OnHostByte(uint32_t parameter, uint8_t value) override;
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

    // While live: the switch's state, or its LED.
    virtual void SetSwitchIndex(uint16_t index);
    virtual void SetLedIndex(uint16_t index);
    // Sends the surface's change to the host; the host's reply shows it.
    virtual void OnSurfaceSwitch(uint16_t value);

    KyControlSwitch& Switch() override { return switch_; }
    int32_t SwitchMode() const { return switchMode_; }

protected:
    uint16_t triggerType_ = 0;
    KyControlSwitch switch_;
    int32_t switchMode_ = kTrigger;
};

// A strip key that opens a plug-in's window or releases the strip's focus,
// and always returns to off.
class OmKyControlSwitchFocus final : public OmKyControlSwitch {
public:
    // Parameter -1 is allowed: such a key only releases the focus.
    void BindFocus(int32_t parameter, uint32_t controlId, int32_t layoutCode, bool opensFocus, OmKyProcessor* owner,
                   OmStripLink* strip);
    void OnHostBool(uint32_t, uint8_t) override {}
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    bool opensFocus_ = false;
    OmStripLink* strip_ = nullptr;  // not owned
};

// A switch whose state a knob cell shows too: the host's state and the
// surface's presses are mirrored on the linked cell.
class OmKyControlSwitchDuplicate final : public OmKyControlSwitch {
public:
    // Not owned; null unlinks.
    void SetLinkedCell(OmKyControlKnobCell* cell) { linkedCell_ = cell; }
    OmKyControlKnobCell* LinkedCell() const { return linkedCell_; }
    void OnHostBool(uint32_t parameter, uint8_t value) override;
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    OmKyControlKnobCell* linkedCell_ = nullptr;  // not owned
};

// A strip's record-arm key: stepped, two states, always live; a negative
// host value shows off.
class OmKyControlSwitchRecordArm final : public OmKyControlSwitch {
public:
    void BindRecordArm(int32_t parameter, uint32_t controlId);
    void OnHostFloat(uint32_t parameter, float value) override;
};
