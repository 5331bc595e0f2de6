// ImplKyPrimitiveSwitch: the switch primitive: its value is the switch
// state; it adds the switch mode (0 to 3) and the LED override flag that
// the switch control reads, and tells its switch control of every new
// index so that the control's LED can follow the switch.
#pragma once

#include <atomic>
#include <cstdint>

#include "protocol/model/ImplKyPrimitiveKind.h"

class ImplKyControlSwitch;

class ImplKyPrimitiveSwitch : public ImplKyPrimitiveKind {
public:
    static constexpr int32_t kHighestSwitchMode = 3;

    explicit ImplKyPrimitiveSwitch(KyPrimitiveControlLegacy* interfaceObject);

    // The received override is also handed to the switch control.
    int32_t GetExtraState(KyPrimitiveExtraState& state) override;
    int32_t SetExtraState(const KyPrimitiveExtraState& state) override;

    // 9 for a mode outside 0 to 3, which keeps the old mode.
    virtual int32_t SetSwitchMode(int32_t mode);
    virtual int32_t GetSwitchMode(int32_t& mode);
    int32_t SetLedOverride(bool on);
    int32_t GetLedOverride(bool& on);

    // The switch control this primitive belongs to (none: no LED follows).
    void SetSwitchControl(ImplKyControlSwitch* control);

    // A new index on either side: the switch control hears of it (1 from
    // the processor side, 0 from the surface side) unless overridden.
    int32_t OnProcessorIndexSet(int32_t index) override;
    int32_t OnSurfaceIndexSet(int32_t index, uint32_t timeStamp) override;

private:
    void TellSwitchControl(int32_t index, int32_t which);

    // The client's thread sets mode and override while receive threads
    // apply states and edges; atomic, so that an edge takes no lock on its
    // way in (a locked receive would order the sender's container lock
    // before this one's).
    std::atomic<int32_t> m_switchMode = 0;
    std::atomic<bool> m_ledOverride = false;
    std::atomic<ImplKyControlSwitch*> m_switchControl = nullptr;
};
