// ImplKyPrimitiveJoystick: the joystick primitive: its table is a grid of
// x count by y count positions, set up by InitializePosition.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/model/ImplKyPrimitiveKind.h"

class ImplKyPrimitiveJoystick : public ImplKyPrimitiveKind {
public:
    static constexpr uint32_t kMostPositions = 0xFFFF;

    explicit ImplKyPrimitiveJoystick(KyPrimitiveControlLegacy* interfaceObject);

    int32_t GetExtraState(KyPrimitiveExtraState& state) override;
    int32_t SetExtraState(const KyPrimitiveExtraState& state) override;

    // A table of x × y entries of an integer, float or text type; with a
    // shared table only checks that it fits. 9 for a product of 0 or above
    // 0xFFFF (or a shared table of another size), 10 for a shared table of
    // another type, 1 for another type.
    virtual int32_t InitializePosition(int32_t type, uint16_t xCount, uint16_t yCount);
    int32_t GetValueTableDimensions(uint16_t& xCount, uint16_t& yCount);

private:
    int32_t CheckSharedTable(int32_t type, uint32_t positions);

    static const std::array<KyKindStateWord<ImplKyPrimitiveJoystick>, 2> kStateWords;

    uint16_t m_xCount = 0;
    uint16_t m_yCount = 0;
};
