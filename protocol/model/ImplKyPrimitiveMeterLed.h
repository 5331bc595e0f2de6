// The meter and LED primitives. A meter carries its meter type, role and
// position mode for the surfaces; an LED starts undimmed in colour 1 and
// keeps its table and index when the primitive is reset.
#pragma once

#include <cstdint>

#include "protocol/model/ImplKyPrimitiveKind.h"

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

private:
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
    int32_t Reset() override { return kOK; }
};
