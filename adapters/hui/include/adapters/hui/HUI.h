// HUI: one HUI port's decoder, its last decoded state and its encoders.
#pragma once

#include <cstdint>

#include "adapters/hui/HUIReceiver.h"

class HUI {
public:
    static constexpr int32_t kZones = 29;
    static constexpr int32_t kZonePorts = 8;
    static constexpr int32_t kDisplayLength = 80;
    static constexpr int32_t kTimeCodeLength = 16;

    explicit HUI(int32_t portIndex);
    virtual ~HUI() = default;
    HUI(const HUI&) = delete;
    HUI& operator=(const HUI&) = delete;

    // Decodes one message. For a system-exclusive message status is F0,
    // data1 its length and sysex the whole message from its F0 on; every
    // read of it stays inside that length.
    void Parse(uint8_t status, uint32_t data1, uint8_t data2, const uint8_t* sysex);

    // Encoders; each message goes out through the top's SendMidi on this
    // object's port. Nothing is sent before a top is set.
    void SendFader(uint8_t strip, int32_t position);
    void SendVpot(uint8_t vpot, uint8_t code);
    void SendControlChange(uint8_t controller, uint8_t value);
    void SendSwitch(uint8_t zone, uint8_t port, bool pressed);
    // The port byte first with bit 6 inverted, then unchanged.
    void SendSwitchClick(uint8_t zone, uint8_t portByte);
    void SendPageStep(int32_t direction);

    int32_t GetPortIndex() const { return m_portIndex; }
    // The LED last reported for a zone and port (0 or 1; 0 outside the table).
    uint8_t GetLed(int32_t zone, int32_t zonePort) const;
    const char* GetMainDisplay() const { return m_display; }
    const char* GetTimeCode() const { return m_timeCode; }

protected:
    void SetReceiver(HUIReceiver* receiver) { m_receiver = receiver; }
    void SetTop(HuiTop* top) { m_top = top; }

private:
    void ParseControlChange(uint8_t controller, uint8_t value);
    void ParseSysEx(const uint8_t* message, uint32_t length);
    void ParseStripNames(const uint8_t* message, uint32_t length);
    void ParseMainDisplay(const uint8_t* message, uint32_t length);
    void Send3(uint8_t status, uint8_t data1, uint8_t data2);

    int32_t m_portIndex;
    HUIReceiver* m_receiver = nullptr;
    HuiTop* m_top = nullptr;
    uint8_t m_leds[kZones][kZonePorts] = {};
    char m_display[kDisplayLength + 1];
    bool m_pending = false;
    int32_t m_pendingIndex = 0;
    int32_t m_faderHigh = 0;
    char m_timeCode[kTimeCodeLength + 1];
};
