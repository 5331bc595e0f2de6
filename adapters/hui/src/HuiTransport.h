// HuiTransport: the processor "Transport": six transport switches sent as
// HUI switches on the first port, their LEDs from the application's
// reports, and the time code on a text display.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "HuiKyControl.h"
#include "HuiKyProcessor.h"
#include "client/KyControlKinds.h"

class CalderHuiTop;

// One transport switch: its protocol switch and its HUI zone and port.
class HuiKyControlTransportSwitch : public HuiKyControl {
public:
    // Zone 1D, port 8: a slot without a switch.
    static constexpr uint8_t kNoZone = 0x1D;
    static constexpr uint8_t kNoPort = 8;

    // The switch sends through top's first HUI port.
    void Setup(CalderHuiTop& top, uint32_t id, int32_t layoutName, const std::u16string& name, int32_t ledColor,
               uint8_t zone, uint8_t port);
    // A press (any index but 0) or release on the first HUI port.
    void Invoke(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                KyPrimitiveControl* primitive, uint16_t value, void* payload) override;

    KyControlSwitch& Control() { return m_switch; }
    uint8_t Zone() const { return m_zone; }
    uint8_t Port() const { return m_port; }

private:
    CalderHuiTop* m_top = nullptr;
    KyControlSwitch m_switch;
    uint8_t m_zone = kNoZone;
    uint8_t m_port = kNoPort;
};

class HuiTransport : public HuiKyProcessor {
public:
    static constexpr int32_t kSlots = 8;

    explicit HuiTransport(CalderHuiTop& top);
    ~HuiTransport() override;

    // A LED report of the first port outside the strip zones; the caller
    // holds the bridge lock.
    void OnHuiLed(uint8_t zone, uint8_t port, bool on);
    void SetTimeCode(const std::u16string& text);

    HuiKyControlTransportSwitch& GetSwitch(int32_t slot) { return m_switches[size_t(slot)]; }
    KyControlTextDisplay& GetTimeDisplay() { return m_timeDisplay; }

private:
    std::array<HuiKyControlTransportSwitch, kSlots> m_switches;
    KyControlTextDisplay m_timeDisplay;
};
