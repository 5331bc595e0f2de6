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
    HuiKnobSet& GetKnobSet() { return m_knobSet; }
    bool IsFocused() const { return m_focused; }

private:
    // With pressSwitch, primitive 0 takes the shared switch table's two entries.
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
    HuiKnobSet m_knobSet;
    HuiStopwatch m_selectTimer;
    int32_t m_autoStep = 0;
    bool m_focused = false;
    std::array<float, 2> m_meterHold{-70.0f, -70.0f};
    std::u16string m_storedName;
};
