// The meter and LED primitives. A meter carries its meter type, role and
// position mode for the surfaces; an LED starts undimmed in colour 1 and
// keeps its table and index when the primitive is reset. The meters of a
// multi-meter, and the LEDs it marks as its own, hand their values to the
// node's batched meter channel instead while the node and its peer meter in
// batches (attributes 94 and 95 at 3 and 2).
#pragma once

#include <cstdint>

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyPrimitiveKind.h"

class ImplKyControlMultiMeter;

// The routing into the batched meter channel that meters and LEDs share.
class KyMeterRouting {
public:
    static constexpr uint32_t kLastLevelId = 15;
    static constexpr uint32_t kLastClipId = 25;

    void Link(ImplKyControl* owner);
    void Unlink() { m_meterControl = nullptr; }
    // The multi-meter the values go to now; null when they take the
    // primitive's own path.
    ImplKyControlMultiMeter* Target();

private:
    ImplKyControlMultiMeter* m_meterControl = nullptr;
};

class ImplKyPrimitiveMeter : public ImplKyPrimitiveKind {
public:
    explicit ImplKyPrimitiveMeter(KyPrimitiveControlLegacy* interfaceObject);

    // An initialised table is reset first, so a meter may be set up again.
    int32_t Initialize(int32_t type, uint16_t size) override;

    int32_t SetMeterType(int32_t type);
    int32_t SetRole(int32_t role);
    int32_t SetMeterPositionMode(int32_t mode);
    int32_t GetMeterType(int32_t& type);
    int32_t GetRole(int32_t& role);
    int32_t GetMeterPositionMode(int32_t& mode);

    // Slot 60: a multi-meter owner takes this meter's values.
    int32_t SetOwnerControl(ImplKyControl* owner) override;
    // Slots 33 to 35: routed to the multi-meter, else the base operation.
    int32_t SetCurrentValue(float value) override;
    int32_t SetCurrentValue(int32_t value) override;
    int32_t SetCurrentIndex(uint16_t index, uint32_t timeStamp) override;

private:
    // Publishes the value at index for this meter's id; false when the id
    // takes no routed values.
    bool PublishAt(ImplKyControlMultiMeter& meter, uint16_t index);

    KyMeterRouting m_routing;
    int32_t m_meterType = 2;
    // Construction gives the role no value of its own; 0 until SetRole.
    int32_t m_role = 0;
    int32_t m_meterPositionMode = 2;
};

class ImplKyPrimitiveLed : public ImplKyPrimitiveKind {
public:
    // Integer attributes 24 ("LED Dim", 0) and 25 ("LED Color", 1).
    static constexpr int32_t kAttrLedDim = 24;
    static constexpr int32_t kAttrLedColor = 25;

    explicit ImplKyPrimitiveLed(KyPrimitiveControlLegacy* interfaceObject);

    // Keeps table and index.
    int32_t Reset() override { return KyStatus::kOK; }

    // Marks the LED as one of a multi-meter's (its clip LEDs): its owner
    // control then takes its values.
    void SetInMultiMeter(bool inMultiMeter);
    bool IsInMultiMeter() const { return m_inMultiMeter; }
    // Slot 60.
    int32_t SetOwnerControl(ImplKyControl* owner) override;
    // Slot 34: a clip LED's value is routed to the multi-meter.
    int32_t SetCurrentValue(int32_t value) override;
    using ImplKyPrimitiveKind::SetCurrentValue;

private:
    bool m_inMultiMeter = false;
    KyMeterRouting m_routing;
};
