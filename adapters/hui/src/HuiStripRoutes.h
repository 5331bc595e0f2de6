// HuiStripRoutes: the routes of the bridge's own strips: each strip report
// goes to the strip processor of its slot; the other processors are reached
// by the top itself.
#pragma once

#include "HuiRoutes.h"

class CalderHuiTop;
class CalderHuiStripProc;

class HuiStripRoutes : public HuiRoutes {
public:
    explicit HuiStripRoutes(CalderHuiTop& top) : m_top(top) {}

    void StripMeter(int32_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level) override;
    void StripAutoLed(int32_t strip, uint8_t bit5, int32_t on) override;
    void StripLed(int32_t strip, uint8_t zone, uint8_t zonePort, bool on) override;
    void StripFader(int32_t strip, int32_t position) override;
    void StripRing(int32_t strip, uint8_t ring, uint8_t centre, int32_t mode, int32_t position) override;
    void StripName(int32_t strip, uint8_t nameStrip, const std::u16string& name) override;
    void StripMainDisplay(int32_t strip, const std::u16string& text) override;
    void StripSelect(int32_t strip) override;
    void StripDeselect(int32_t strip) override;
    void StripClearSelection(int32_t strip) override;
    double StripNameMatchScore(int32_t strip, const std::u16string& abbreviation) override;
    void StripFocusFromDisplay(int32_t strip) override;
    int32_t StripKnobView(int32_t strip) override;
    void StripKnobSetPing(int32_t strip) override;

    void GlobalLed(uint8_t, uint8_t, bool) override {}
    void GlobalPannerLed(int32_t, bool) override {}
    void EditLed(uint8_t, uint8_t, bool) override {}
    void EditPing() override {}
    void TransportLed(uint8_t, uint8_t, bool) override {}
    void TransportTimeCode(const std::u16string&) override {}
    void SystemDisplayText(const std::u16string&) override {}

private:
    CalderHuiStripProc* Strip(int32_t strip) const;

    CalderHuiTop& m_top;
};
