// CalderHuiSystemProc: the processor "System Controls": the first port's
// main display as a text display, the bank and channel stepping switches and
// the two window switches the display interpretation reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/KyControlKinds.h"
#include "client/KyProcessor.h"

class CalderHuiTop;

class CalderHuiSystemProc : public KyProcessor {
public:
    static constexpr int32_t kSwitches = 7;

    explicit CalderHuiSystemProc(CalderHuiTop& top);
    ~CalderHuiSystemProc() override;
    CalderHuiSystemProc(const CalderHuiSystemProc&) = delete;
    CalderHuiSystemProc& operator=(const CalderHuiSystemProc&) = delete;

    // A surface's press or release of switch controlId; under the bridge lock.
    void OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t controlId, uint32_t memberIndex, uint32_t d,
                             KyPrimitiveControl* primitive, uint16_t index, void* value) override;
    // Shows a main-display text; the caller holds the bridge lock.
    void SetDisplayText(const std::u16string& text);
    // Whether the first, respectively the second, window switch is on.
    bool IsAutoAlternateOpenOn();
    bool IsAutoAlternateCloseOn();

    KyControlTextDisplay& GetDisplay() { return m_display; }
    KyControlSwitch* GetSwitch(uint32_t id) { return id < m_switches.size() ? &m_switches[id] : nullptr; }

private:
    void BankToStart();
    bool IsOn(uint32_t id);

    CalderHuiTop& m_top;
    KyControlTextDisplay m_display;
    std::array<KyControlSwitch, kSwitches> m_switches;
};
