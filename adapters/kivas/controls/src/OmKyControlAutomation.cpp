/*
 * Links one automation parameter to a stepped switch and a status display, translating between the
 * host's mode numbers and the surface's. BindAutomation must come first; afterwards host values
 * move both controls through SurfaceMode, and switch events go back through HostMode.
 */
#include "adapters/kivas/controls/OmKyControlAutomation.h"

#include <cmath>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "client/KyPrimitiveKinds.h"

namespace {

constexpr int32_t kLayoutName0 = 35;
constexpr int32_t kIntegerTable = 0;
constexpr uint16_t kModes = 4;
constexpr int32_t kSteppedSwitch = 2;

}  // namespace

void OmKyControlAutomation::BindAutomation(int32_t parameter, uint32_t switchId, int32_t switchLayout,
                                           uint32_t statusId, int32_t statusLayout, OmKyProcessor* owner)
{
    if (IsBound())
        return;
    switch_.SetId(switchId);
    if (switchLayout != -1)
        switch_.SetAttributeInt32Int32(kLayoutName0, switchLayout, 0);
    KyPrimitiveControl* modes = nullptr;
    if (switch_.GetPrimitive(0, modes) == 0 && modes != nullptr) {
        modes->Initialize(kIntegerTable, kModes);
        // Index and value are equal, so the number an event reports serves directly as the surface
        // mode.
        for (uint16_t i = 0; i < kModes; ++i)
            modes->LoadValueAtInt32(i, i);
        if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(modes))
            kind->SetSwitchMode(kSteppedSwitch);
    }
    switch_.SetLedOverride(true);
    status_.SetId(statusId);
    status_.SetAttributeInt32Int32(kLayoutName0, statusLayout, 0);
    processor = owner;
    parameterId = parameter;
}

int32_t OmKyControlAutomation::SurfaceMode(float hostValue)
{
    if (!std::isfinite(hostValue))
        return 0;
    const double mode = std::trunc(static_cast<double>(hostValue));
    if (mode == 0.0)
        return 3;
    if (mode == 1.0)
        return 1;
    if (mode == 2.0)
        return 2;
    return 0;
}

// Inverse of SurfaceMode for 0 to 3; a surface mode outside that range gives -1.
float OmKyControlAutomation::HostMode(uint16_t surfaceMode)
{
    switch (surfaceMode) {
        case 0:
            return 3.0F;
        case 1:
            return 1.0F;
        case 2:
            return 2.0F;
        case 3:
            return 0.0F;
        default:
            return -1.0F;
    }
}

void OmKyControlAutomation::ShowStatus(int32_t mode)
{
    KyPrimitiveControl* status = nullptr;
    if (status_.GetPrimitive(0, status) == 0 && status != nullptr) {
        if (auto* kind = dynamic_cast<KyPrimitiveAutomationStatus*>(status))
            kind->SetAutomationMode(mode);
    }
}

void OmKyControlAutomation::OnHostFloat(uint32_t, float value)
{
    if (!IsLive())
        return;
    const int32_t mode = SurfaceMode(value);
    ShowStatus(mode);
    KyPrimitiveControl* modes = nullptr;
    if (switch_.GetPrimitive(0, modes) == 0 && modes != nullptr)
        modes->SetCurrentValueInt32(mode);
}

// The host gets the translated mode, while the status display takes the surface numbering, as in
// OnHostFloat.
void OmKyControlAutomation::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                             uint16_t value, void*)
{
    OmKyProcessor::SendValueFloat(static_cast<uint32_t>(parameterId), HostMode(value));
    ShowStatus(value);
}
