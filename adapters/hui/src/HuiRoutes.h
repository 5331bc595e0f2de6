// HuiRoutes: the processors' side of the bridge's routing, by processor and
// call; the strip index is the processor slot 0 to 31.
#pragma once

#include <cstdint>
#include <string>

class HuiRoutes {
public:
    virtual ~HuiRoutes() = default;

    // Strip processors.
    virtual void StripMeter(int32_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level) = 0;
    virtual void StripAutoLed(int32_t strip, uint8_t bit5, int32_t on) = 0;
    virtual void StripLed(int32_t strip, uint8_t zone, uint8_t zonePort, bool on) = 0;
    virtual void StripFader(int32_t strip, int32_t position) = 0;
    virtual void StripRing(int32_t strip, uint8_t ring, uint8_t centre, int32_t mode, int32_t position) = 0;
    virtual void StripName(int32_t strip, uint8_t nameStrip, const std::u16string& name) = 0;
    virtual void StripMainDisplay(int32_t strip, const std::u16string& text) = 0;
    virtual void StripSelect(int32_t strip) = 0;
    virtual void StripDeselect(int32_t strip) = 0;
    virtual void StripClearSelection(int32_t strip) = 0;
    virtual double StripNameMatchScore(int32_t strip, const std::u16string& abbreviation) = 0;
    virtual void StripFocusFromDisplay(int32_t strip) = 0;
    // The view kind of a strip's knob set.
    virtual int32_t StripKnobView(int32_t strip) = 0;
    virtual void StripKnobSetPing(int32_t strip) = 0;

    // The global, edit, transport and system processors.
    virtual void GlobalLed(uint8_t zone, uint8_t zonePort, bool on) = 0;
    virtual void GlobalPannerLed(int32_t value, bool state) = 0;
    virtual void EditLed(uint8_t zone, uint8_t zonePort, bool on) = 0;
    virtual void EditPing() = 0;
    virtual void TransportLed(uint8_t zone, uint8_t zonePort, bool on) = 0;
    virtual void TransportTimeCode(const std::u16string& text) = 0;
    virtual void SystemDisplayText(const std::u16string& text) = 0;
};
