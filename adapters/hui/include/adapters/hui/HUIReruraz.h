// HUIReruraz: a HUI port object that also follows the application's screens:
// v-pot rings, strip names, the knob assignment and the main display's page.
#pragma once

#include <cstdint>

#include "adapters/hui/HUI.h"

class HUIReruraz : public HUI, private HUIReceiver {
public:
    static constexpr int32_t kRings = 13;
    static constexpr int32_t kNames = 9;

    // Display pages.
    static constexpr int32_t kPageInsert = 0;
    static constexpr int32_t kPageInsertMarked = 1;
    static constexpr int32_t kPageParameter = 2;
    static constexpr int32_t kPageOther = 3;
    static constexpr int32_t kPageNone = 4;

    explicit HUIReruraz(int32_t portIndex);

    // Reports go to top; the encoders send through it.
    void AttachTop(HuiTop* top);

    // Writes the stored ring state of ring 0 to 12; nothing for others.
    void GetVpotRing(int32_t ring, uint8_t& centre, int32_t& mode, int32_t& position) const;
    // The stored name of strip 0 to 8, that of strip 0 for others.
    const char* GetStripName(int32_t strip) const;

    // Sets displayPage from an 80-character main display.
    void RecognisePage(const char* text);

    int32_t assignMode = 15;
    int32_t displayPage = kPageNone;

private:
    struct Ring {
        uint8_t centre = 0;
        int32_t mode = 0;
        int32_t position = 0;
    };

    void OnMeter(int32_t port, uint8_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level) override;
    void OnSwitchLed(int32_t port, uint8_t zone, uint8_t zonePort, uint8_t bit5, int32_t on) override;
    void OnFader(int32_t port, uint8_t strip, int32_t position) override;
    void OnVpotRing(int32_t port, uint8_t ring, uint8_t centre, int32_t mode, int32_t position) override;
    void OnStripName(int32_t port, uint8_t strip, const char* name) override;
    void OnTimeCode(int32_t port, const char* text) override;
    void OnMainDisplay(int32_t port, const char* text) override;
    void OnPing(int32_t port) override;

    void SetAssignMode(const char* name);

    HuiTop* m_top = nullptr;
    Ring m_rings[kRings];
    char m_names[kNames][5] = {};
};
