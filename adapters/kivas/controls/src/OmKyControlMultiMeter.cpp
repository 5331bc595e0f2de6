/*
 * Shows several host levels on one meter control. BindMeter must come first, then AddMeter for
 * each slot, then PublishMeterCount to tell the surface how many there are. Host floats are then
 * matched to a slot by parameter.
 */
#include "adapters/kivas/controls/OmKyControlMultiMeter.h"

#include <algorithm>

namespace {

constexpr int32_t kLayoutName0 = 35;
constexpr int32_t kMeterCountAttribute = 54;
constexpr int32_t kFloatTable = 1;
// 101 entries leave 100 gaps over the range from -120 to 0.
constexpr uint16_t kMeterSteps = 101;
constexpr float kMeterFloor = -120.0F;
constexpr float kMeterTop = 0.0F;
constexpr int32_t kDecimals = 2;

}  // namespace

void OmKyControlMultiMeter::BindMeter(uint32_t controlId, int32_t layoutCode, OmKyProcessor* owner)
{
    if (IsBound())
        return;
    meters_.SetId(controlId);
    meters_.SetAttributeInt32Int32(kLayoutName0, layoutCode, 0);
    // A placeholder that lets AddMeter pass its IsBound test before a meter exists; the meter in
    // slot 0 later puts its own parameter here.
    parameterId = 0;
    processor = owner;
}

void OmKyControlMultiMeter::AddMeter(int32_t parameter, int32_t index)
{
    if (index < 0 || index >= kMeterSlots || !IsBound())
        return;
    KyPrimitiveControl* meter = nullptr;
    if (meters_.GetPrimitive(static_cast<uint32_t>(index), meter) != 0 || meter == nullptr)
        return;
    meter->Initialize(kFloatTable, kMeterSteps);
    meter->LoadValueTableInterpolatedFloat(kMeterFloor, kMeterTop, kDecimals);
    auto& slot = meterParameterIds_[static_cast<size_t>(index)];
    // Giving a used slot a new parameter replaces the old one without counting the slot twice.
    if (slot == -1)
        ++meterCount_;
    slot = parameter;
    if (index == 0)
        parameterId = parameter;
}

void OmKyControlMultiMeter::PublishMeterCount()
{
    meters_.SetAttributeInt32Int32(kMeterCountAttribute, meterCount_, 0);
}

void OmKyControlMultiMeter::OnHostFloat(uint32_t parameter, float value)
{
    if (!IsLive())
        return;
    // Slots fill by index, the count by arrival: a meter in slot 3 is found
    // once four slots are counted.
    const int32_t searched = std::min(meterCount_, kMeterSlots);
    for (int32_t i = 0; i < searched; ++i) {
        if (meterParameterIds_[static_cast<size_t>(i)] != static_cast<int32_t>(parameter))
            continue;
        KyPrimitiveControl* meter = nullptr;
        if (meters_.GetPrimitive(static_cast<uint32_t>(i), meter) == 0 && meter != nullptr)
            meter->SetCurrentValueFloat(value);
        // The search ends at the first match, so a parameter held by two slots moves the lower
        // one.
        return;
    }
}
