// KyControlMultiMeterLegacy: the client-side multi-meter control: eight
// meters, eight peak holds, eight clip LEDs marked as the meter's own (their
// values go to the node's batched meter channel with the meters'), a clear
// switch and a master LED. Its meters start as one-entry float tables at
// -120.0. Its own operations (master meter type, user data, visibility
// handle, format) are its implementation's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyControlLegacy.h"

class ImplKyControlMultiMeter;

class KyControlMultiMeterLegacy : public KyControlLegacy {
public:
    static constexpr uint32_t kFirstMeter = 0;
    static constexpr uint32_t kFirstClipLed = 16;
    static constexpr uint32_t kMeterCount = 16;  // meters and peak holds
    static constexpr uint32_t kClipLedCount = 8;

    static constexpr uint32_t kMeterStateKey = 54;
    static constexpr int32_t kMeterTableType = 1;  // float
    static constexpr float kMeterFloor = -120.0F;
    static constexpr int32_t kMeterDecimals = 2;

    explicit KyControlMultiMeterLegacy(const tString& name);
    // Logs its signature, leaves its containers, then the LEDs made by
    // InitializeMeterLED leave the control.
    ~KyControlMultiMeterLegacy() override;

    ImplKyControlMultiMeter& MultiMeter();

    // Makes an LED primitive with that id and name that belongs to the
    // meter; an LED the control already has under that id is renamed and
    // marked instead. 0; 35 when a primitive of another kind has the id.
    int32_t InitializeMeterLED(uint32_t id, const tString& name);
    // Sets up the meter primitive with that id: a one-entry float table
    // holding -120.0 (two decimals). The table's status; 35 when the id is
    // no meter.
    int32_t InitializeMeter(uint32_t id);
    // The meter type of each of the 16 meter primitives (their answers are
    // not looked at), then the control's master meter type. Logs; 0.
    int32_t SetMasterMeterType(int32_t type);

    // ---- KyContainerControl: the processor's adaptations reach the meter ----
    void OnPeerLevelChange(int32_t level) override;
    void SetLegCountFromProcessor(int32_t legs) override;

private:
    // LEDs made by InitializeMeterLED.
    std::vector<std::unique_ptr<KyPrimitiveControlLegacy>> m_meterLeds;
};
