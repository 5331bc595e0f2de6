/*
 * Offers the switch and multi-meter operations to callers that hold only a KyClientObject. Each
 * call casts the object to the class it needs and passes the request on; kNotProvided is the
 * status for an object of another class. The two format calls also translate between the client's
 * byte buffer and a vector of 32-bit values.
 */
#include "protocol/api/KyControlSwitchMeterCalls.h"

#include <vector>

#include "KyApiOn.h"
#include "KyApiValues.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlMultiMeter.h"

namespace {

// The cast checks the object's real class at run time, so null is the normal answer for a control
// that is no switch. AsMultiMeter works the same way.
KyControlSwitchLegacy* AsSwitch(KyClientObject& control)
{
    return dynamic_cast<KyControlSwitchLegacy*>(&control);
}

KyControlMultiMeterLegacy* AsMultiMeter(KyClientObject& control)
{
    return dynamic_cast<KyControlMultiMeterLegacy*>(&control);
}

// The first values of the client's array (at most limit), read as 32-bit
// values; none for a null or empty record.
std::vector<int32_t> ValuesOf(const KyStringBuffer* record, size_t limit)
{
    std::vector<int32_t> values;
    KyApiValuesIn(record, values);
    // Only ever shortens. With a limit of 10, twelve values become the first ten, and three stay
    // three.
    if (values.size() > limit)
        values.resize(limit);
    return values;
}

}  // namespace

namespace KySwitchMeterCalls {

int32_t SetSwitchMode(KyClientObject& control, int32_t mode)
{
    return KyApiOn(AsSwitch(control), KyStatus::kNotProvided, [&](auto& target) { return target.SetSwitchMode(mode); });
}

int32_t GetSwitchMode(KyClientObject& control, int32_t& mode)
{
    return KyApiOn(AsSwitch(control), KyStatus::kNotProvided, [&](auto& target) { return target.GetSwitchMode(mode); });
}

int32_t SetLedOverride(KyClientObject& control, bool on)
{
    return KyApiOn(AsSwitch(control), KyStatus::kNotProvided, [&](auto& target) { return target.SetLedOverride(on); });
}

int32_t GetLedOverride(KyClientObject& control, bool& on)
{
    return KyApiOn(AsSwitch(control), KyStatus::kNotProvided, [&](auto& target) { return target.GetLedOverride(on); });
}

int32_t SetMasterMeterType(KyClientObject& control, int32_t type)
{
    return KyApiOn(AsMultiMeter(control), KyStatus::kNotProvided,
                   [&](auto& target) { return target.SetMasterMeterType(type); });
}

int32_t SetUserData(KyClientObject& control, int32_t value, void* data)
{
    return KyApiOn(AsMultiMeter(control), KyStatus::kNotProvided,
                   [&](auto& target) { return target.MultiMeter().SetUserData(value, data); });
}

int32_t GetUserData(KyClientObject& control, int32_t& value, void*& data)
{
    return KyApiOn(AsMultiMeter(control), KyStatus::kNotProvided,
                   [&](auto& target) { return target.MultiMeter().GetUserData(value, data); });
}

int32_t GetVisibilityHandle(KyClientObject& control, int32_t& handle)
{
    return KyApiOn(AsMultiMeter(control), KyStatus::kNotProvided,
                   [&](auto& target) { return target.MultiMeter().GetVisibilityHandle(handle); });
}

// A null or empty buffer passes an empty value list on and is not an error at this level.
int32_t SetFormat(KyClientObject& control, int32_t format, const KyStringBuffer* values)
{
    KyControlMultiMeterLegacy* target = AsMultiMeter(control);
    if (target == nullptr)
        return KyStatus::kNotProvided;
    // The meter keeps ten format values; further ones are not looked at.
    const std::vector<int32_t> given = ValuesOf(values, ImplKyControlMultiMeter::kMaxLegs);
    return target->MultiMeter().SetFormat(static_cast<uint32_t>(format), given, true);
}

// Both outputs are filled before the status is returned, so format is written even when the
// implementation reports an error; it is then 0 unless the implementation set it.
int32_t GetFormat(KyClientObject& control, int32_t& format, KyStringBuffer* values)
{
    KyControlMultiMeterLegacy* target = AsMultiMeter(control);
    if (target == nullptr)
        return KyStatus::kNotProvided;
    uint32_t word = 0;
    std::vector<int32_t> stored;
    const int32_t status = target->MultiMeter().GetFormat(word, stored);
    format = static_cast<int32_t>(word);
    // A null buffer means that the caller wants the format word alone. Otherwise the values are
    // copied as raw bytes, so three values take 12 bytes, and a failed copy replaces the status of
    // GetFormat with kRemoteFailed.
    if (values != nullptr && !KyStringBufferAssignBytes(values, stored.size() * sizeof(int32_t), stored.data()))
        return KyStatus::kRemoteFailed;
    return status;
}

}  // namespace KySwitchMeterCalls
