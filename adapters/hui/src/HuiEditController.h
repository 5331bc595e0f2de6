// HuiEditController: the processor "Left Edit": a jog wheel, two nudge
// switches and eleven edit-mode switches, turned into HUI jog messages,
// cursor and zoom clicks and held modifier keys on the first HUI port.
#pragma once

#include <array>
#include <cstdint>

#include "HuiKyControlKinds.h"
#include "HuiKyProcessor.h"
#include "HuiStopwatch.h"

class CalderHuiTop;

class HuiEditController : public HuiKyProcessor {
public:
    static constexpr int32_t kModes = 11;
    static constexpr int32_t kNoMode = 11;
    static constexpr uint32_t kWheelId = 12;
    static constexpr uint32_t kNudgeForwardId = 13;
    static constexpr uint32_t kNudgeBackwardId = 14;
    static constexpr uint8_t kNoPort = 8;

    explicit HuiEditController(CalderHuiTop& top);
    ~HuiEditController() override;

    // Handlers of the wheel, the nudge switches and the mode switches.
    virtual void OnWheel(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                         KyPrimitiveControl* primitive, uint16_t value, void* payload);
    virtual void OnNudge(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                         KyPrimitiveControl* primitive, uint16_t value, void* payload);
    virtual void OnModeSwitch(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex,
                              uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t value, void* payload);

    // A LED report of zone 13 and a ping of the first port; the caller
    // holds the bridge lock.
    void OnHuiLed(uint8_t zone, uint8_t port, bool on);
    void OnPing();

    int32_t GetMode() const { return m_mode; }
    bool ModifiersHeld() const { return m_modifiersHeld; }
    HuiKyControlWheel& GetWheel() { return m_wheel; }
    HuiKyControlEditSwitch& GetModeSwitch(int32_t mode) { return m_modeSwitches[size_t(mode)]; }
    HuiKyControlEditSwitch& GetNudgeSwitch(bool forward) { return forward ? m_nudgeForward : m_nudgeBackward; }

private:
    void SetUpSwitch(HuiKyControlEditSwitch& control, uint32_t id, int32_t layoutName, const char16_t* name,
                     bool modeSwitch);
    void SelectMode(int32_t mode);
    void ApplyModeChange(int32_t mode);
    void Wheel(int32_t scale, int32_t movement);
    // Each returns the movement it consumed.
    float SendJog(float accumulated, int32_t scale);
    float ModeWheelStep(float accumulated, int32_t scale);
    void PressModifiers();
    void ReleaseModifiers();
    void Click(uint8_t zone, uint8_t port);

    CalderHuiTop& m_top;
    HuiKyControlWheel m_wheel;
    HuiKyControlEditSwitch m_nudgeForward;
    HuiKyControlEditSwitch m_nudgeBackward;
    std::array<HuiKyControlEditSwitch, kModes> m_modeSwitches;
    int32_t m_mode = kNoMode;
    std::array<uint8_t, 2> m_modifierPorts{kNoPort, kNoPort};
    bool m_modifiersHeld = false;
    HuiStopwatch m_modifierStopwatch;
    HuiStopwatch m_stepStopwatch;
    // Wheel movement not yet turned into HUI output.
    float m_wheelAccumulator = 0;
};
