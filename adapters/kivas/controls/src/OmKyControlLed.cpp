/*
 * Shows one host on/off parameter on an LED; the first BindLed fixes the parameter, and messages
 * for other parameters are ignored.
 */
#include "adapters/kivas/controls/OmKyControlLed.h"

namespace {
constexpr int32_t kLayoutName0 = 35;
}  // namespace

void OmKyControlLed::BindLed(int32_t parameter, uint32_t controlId, int32_t layoutCode, bool invert,
                             OmKyProcessor* owner)
{
    if (IsBound())
        return;
    led_.SetId(controlId);
    led_.SetAttributeInt32Int32(kLayoutName0, layoutCode, 0);
    inverted_ = invert;
    processor = owner;
    parameterId = parameter;
}

void OmKyControlLed::OnHostBool(uint32_t parameter, uint8_t value)
{
    if (!IsLive() || !IsBound() || parameter != static_cast<uint32_t>(parameterId))
        return;
    KyPrimitiveControl* primitive = nullptr;
    if (led_.GetPrimitive(0, primitive) != 0 || primitive == nullptr)
        return;
    // With inverted_ set, host value 0 gives index 1 and 5 gives index 0; otherwise it is the
    // other way round.
    const bool on = inverted_ ? value == 0 : value != 0;
    primitive->SetCurrentIndex(on ? 1 : 0, 0);
}
