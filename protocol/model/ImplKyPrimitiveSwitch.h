// ImplKyPrimitiveSwitch: the switch primitive: its value is the switch
// state; it adds the switch mode (0 to 3) and the LED override flag that
// the switch control reads.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/model/ImplKyPrimitiveKind.h"

class ImplKyPrimitiveSwitch : public ImplKyPrimitiveKind {
public:
    static constexpr int32_t kHighestSwitchMode = 3;
    static constexpr int32_t kBadSwitchMode = 9;

    explicit ImplKyPrimitiveSwitch(KyPrimitiveControlLegacy* interfaceObject);

    int32_t GetExtraState(KyPrimitiveExtraState& state) override;
    int32_t SetExtraState(const KyPrimitiveExtraState& state) override;

    // 9 for a mode outside 0 to 3, which keeps the old mode.
    virtual int32_t SetSwitchMode(int32_t mode);
    virtual int32_t GetSwitchMode(int32_t& mode);
    int32_t SetLedOverride(bool on);
    int32_t GetLedOverride(bool& on);

private:
    static const std::array<KyKindStateWord<ImplKyPrimitiveSwitch>, 2> kStateWords;

    int32_t m_switchMode = 0;
    bool m_ledOverride = false;
};
