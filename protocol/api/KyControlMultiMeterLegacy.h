// KyControlMultiMeterLegacy: the client-side multi-meter control: eight
// meters, eight peak holds, eight clip LEDs marked as the meter's own (their
// values go to the node's batched meter channel with the meters'), a clear
// switch and a master LED.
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

    explicit KyControlMultiMeterLegacy(const tString& name);
    // Leaves its containers, then the LEDs made by InitializeMeterLED leave
    // the control.
    ~KyControlMultiMeterLegacy() override;

    ImplKyControlMultiMeter& MultiMeter();

    // Makes an LED primitive with that id and name that belongs to the
    // meter; an LED the control already has under that id is renamed and
    // marked instead. 0; 35 when a primitive of another kind has the id.
    int32_t InitializeMeterLED(uint32_t id, const tString& name);
    // The meter type of each of the 16 meter primitives, then the control's
    // master meter type. 0.
    int32_t SetMasterMeterType(int32_t type);

    // ---- KyContainerControl: the processor's adaptations reach the meter ----
    void OnPeerLevelChange(int32_t level) override;
    void SetLegCountFromProcessor(int32_t legs) override;

private:
    // LEDs made by InitializeMeterLED.
    std::vector<std::unique_ptr<KyPrimitiveControlLegacy>> m_meterLeds;
};
