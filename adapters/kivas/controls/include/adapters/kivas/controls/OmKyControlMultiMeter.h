// OmKyControlMultiMeter: up to six level meters of one strip, each
// following one host parameter.
#pragma once

#include <array>
#include <cstdint>

#include "adapters/kivas/controls/OmKyControl.h"
#include "client/KyControlKinds.h"

class OmKyControlMultiMeter final : public OmKyControl {
public:
    static constexpr int32_t kMeterSlots = 6;

    // Once only: the control id, layout code, processor; marks it bound.
    void BindMeter(uint32_t controlId, int32_t layoutCode, OmKyProcessor* owner);
    // Fills slot `index` (0 to 5) with a -120..0 dB meter of the parameter;
    // slot 0's parameter becomes the control's. A slot filled again keeps
    // its place in the count.
    void AddMeter(int32_t parameter, int32_t index);
    // Tells the surfaces how many meters there are.
    void PublishMeterCount();
    // While live: the first counted slot of the parameter shows the value.
    void OnHostFloat(uint32_t parameter, float value) override;

    int32_t MeterCount() const { return meterCount_; }
    int32_t MainParameter() const { return parameterId; }
    KyControlMultiMeter& Wrapper() { return meters_; }

private:
    KyControlMultiMeter meters_;
    int32_t meterCount_ = 0;
    std::array<int32_t, kMeterSlots> meterParameterIds_{-1, -1, -1, -1, -1, -1};
};
