// HUIReceiver: what a HUI port object reports of the messages it decoded.
#pragma once

#include <cstdint>

class HUIReceiver {
public:
    virtual void OnMeter(int32_t port, uint8_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level) = 0;
    virtual void OnSwitchLed(int32_t port, uint8_t zone, uint8_t zonePort, uint8_t bit5, int32_t on) = 0;
    virtual void OnFader(int32_t port, uint8_t strip, int32_t position) = 0;
    virtual void OnVpotRing(int32_t port, uint8_t ring, uint8_t centre, int32_t mode, int32_t position) = 0;
    // name: four characters and a terminating zero.
    virtual void OnStripName(int32_t port, uint8_t strip, const char* name) = 0;
    // text: the 16 time-code characters and a terminating zero.
    virtual void OnTimeCode(int32_t port, const char* text) = 0;
    // text: the 80 characters of the main display and a terminating zero.
    virtual void OnMainDisplay(int32_t port, const char* text) = 0;
    virtual void OnPing(int32_t port) = 0;
    virtual ~HUIReceiver() = default;
};

// HuiTop: the bridge side a HUI port object reports to and sends through.
class HuiTop : public HUIReceiver {
public:
    // One MIDI message to HUI port index 0 to 3.
    virtual void SendMidi(int32_t portIndex, const uint8_t* bytes, uint32_t length) = 0;
};
