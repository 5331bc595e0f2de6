// CalderHuiStripProc: one HUI channel strip as a processor: fader with touch
// and mute, select, solo, record-ready, trim, automation step and mode,
// meter, name and focus, and the strip's knob set.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "HuiKnobSet.h"
#include "HuiKyProcessor.h"
#include "HuiStopwatch.h"
#include "client/KyControlKinds.h"

class CalderHuiTop;
class HUIReruraz;
class KyPrimitiveTable;

class CalderHuiStripProc : public HuiKyProcessor {
public:
    // The strip's colour by HUI port.
    static constexpr std::array<int32_t, 4> kStripUnitColour{0x0019FF, 0xFFDE43, 0xA900FF, 0x28D94F};

    CalderHuiStripProc(CalderHuiTop& top, int32_t stripIndex);
    ~CalderHuiStripProc() override;

    // A surface action, under the bridge lock throughout.
    void OnPrimitiveCallback(tEVT event, uint32_t first, uint32_t controlId, uint32_t memberIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t index,
                             void* payload) override;

    // The application's reports for this strip; the caller holds the lock.
    void OnHuiFader(int32_t position);
    void OnHuiMeter(int32_t side, uint8_t altFlag, uint8_t overFlag, int32_t level);
    void OnHuiLed(uint8_t zone, uint8_t port, bool on);
    void OnHuiAutoLed(uint8_t flag, int32_t on);
    void OnHuiRing(uint8_t index, uint8_t centre, int32_t mode, int32_t position);
    void OnHuiStripName(uint8_t index, const std::u16string& text);

    void Select();
    void Deselect();
    void FocusFromDisplay();
    void ClearSelection();
    float NameMatchScore(const std::u16string& text) const;

    int32_t GetStripIndex() const { return m_stripIndex; }
    KyControlFader& GetFader() { return m_fader; }
    KyControlSwitch& GetSwitch(uint32_t id);
    KyControlAutomationStatus& GetAutomationStatus() { return m_automation; }
    KyControlMultiMeter& GetMeter() { return m_meter; }
    KyControlTextDisplay& GetNameDisplay() { return m_name; }
    KyControlGraph& GetGraph() { return m_graph; }
    KyControlDualJoystick& GetJoystick() { return m_joystick; }
    bool IsPanTracking() const { return m_panTracking; }
    HuiKnobSet& GetKnobSet() { return m_knobSet; }
    bool IsFocused() const { return m_focused; }

private:
    // With pressSwitch, primitive 0 takes the shared switch table's two entries.
    // The joystick's position and switch, the pan value read from the name
    // display while tracking, and the ring shown on the pan graph.
    void JoystickPosition(uint16_t index);
    void JoystickSwitch(uint16_t index);
    void ReadPanValue(const std::u16string& text);
    void StepPanTowardTarget();
    void ShowPanRing(uint8_t index, int32_t position);
    void ShowPanPosition(float x, float y);
    void SetUpSwitch(KyControlSwitch& control, uint32_t id, int32_t layoutName, bool pressSwitch);
    void StepAutomation();
    void Trim(bool pressed);
    void ChangeFocus(uint16_t index);
    void MarkFocused();
    void SetLed(KyControl& control, uint32_t primitiveId, bool on);
    void SendSwitch(uint8_t port, bool pressed);

    CalderHuiTop& m_top;
    int32_t m_stripIndex;
    HUIReruraz* m_huiPort = nullptr;
    KyPrimitiveTable* m_switchTable = nullptr;
    KyPrimitiveTable* m_faderTable = nullptr;
    KyControlFader m_fader;
    KyControlSwitch m_select;
    KyControlSwitch m_solo;
    KyControlSwitch m_autoStepSwitch;
    KyControlAutomationStatus m_automation;
    KyControlSwitch m_recordReady;
    KyControlSwitch m_trim;
    KyControlSwitch m_focus;
    KyControlMultiMeter m_meter;
    KyControlTextDisplay m_name;
    KyControlGraph m_graph;
    KyControlDualJoystick m_joystick;
    KyPrimitiveTable* m_joystickTable = nullptr;
    HuiKnobSet m_knobSet;
    HuiStopwatch m_selectTimer;
    int32_t m_autoStep = 0;
    bool m_focused = false;
    std::array<float, 2> m_meterHold{-70.0f, -70.0f};
    std::u16string m_storedName;
    bool m_panTracking = false;
    bool m_panTargetPending = false;
    int32_t m_panTarget = 0;
    int32_t m_panCurrent = 0;
    bool m_panValueFresh = false;
    int32_t m_savedAssignMode = 0;
    float m_panX = 0.0f;
    float m_panY = 0.0f;
};
