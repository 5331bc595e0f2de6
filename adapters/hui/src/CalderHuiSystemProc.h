// CalderHuiSystemProc: the processor "System Controls": the first port's
// main display as a text display, the bank and channel stepping switches and
// the two window switches the display interpretation reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "HuiKyControl.h"
#include "HuiKyProcessor.h"
#include "client/KyControlKinds.h"

class CalderHuiTop;

class CalderHuiSystemProc : public HuiKyProcessor {
public:
    static constexpr int32_t kSwitches = 7;
    // The stepping switches come first; the window switches send nothing.
    static constexpr int32_t kSteppingSwitches = 5;

    explicit CalderHuiSystemProc(CalderHuiTop& top);
    ~CalderHuiSystemProc() override;
    CalderHuiSystemProc(const CalderHuiSystemProc&) = delete;
    CalderHuiSystemProc& operator=(const CalderHuiSystemProc&) = delete;

    // Shows a main-display text; the caller holds the bridge lock.
    void SetDisplayText(const std::u16string& text);
    // Whether the first, respectively the second, window switch is on.
    bool IsAutoAlternateOpenOn();
    bool IsAutoAlternateCloseOn();

    KyControlTextDisplay& GetDisplay() { return m_display; }
    KyControlSwitch* GetSwitch(uint32_t id) { return id < m_switches.size() ? &m_switches[id] : nullptr; }

private:
    // A surface's press or release of a stepping switch; under the bridge lock.
    void Press(uint32_t id, uint16_t index);
    void BankToStart();
    bool IsOn(uint32_t id);

    CalderHuiTop& m_top;
    KyControlTextDisplay m_display;
    std::array<KyControlSwitch, kSwitches> m_switches;
    std::array<HuiKyControl, kSteppingSwitches> m_presses;
};
