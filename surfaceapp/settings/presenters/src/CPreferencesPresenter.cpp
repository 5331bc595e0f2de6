/*
 * Supplies the preferences page with its values and texts: the dim-time scale and its wording,
 * footswitch texts, checks for unit types, and settings read and written through CTabSettings. The
 * functions keep no state; the caller passes the unit list, and a null list counts as having no
 * units. A dim time of 0 minutes means never, and both directions of the slider conversion keep to
 * that.
 */
#include "surfaceapp/settings/presenters/CPreferencesPresenter.h"

#include <algorithm>

#include "CTabSettings.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace CPreferencesPresenter {

namespace {

constexpr uint32_t kControlUnit = 1;
// Mix, colour and transport units (types 2, 3 and 4).
constexpr uint32_t kDimmingUnitBits = (1u << 2) | (1u << 3) | (1u << 4);

// One range of the dim-time scale: from its first position and minute on,
// minutes step by minutesPerHundred every 100 positions.
struct DimRange {
    int firstPosition;
    uint32_t firstMinute;
    float minutesPerHundred;
    // The positions per minute, as the scale has always kept them.
    float positionsPerMinute;
};
// Rows must stay in ascending order, because both conversions keep the last row whose start is
// reached. Each row ends where the next begins: 200 positions at 2 minutes per hundred lead from 1
// to 5. The last column is 100 divided by minutesPerHundred, so the two change together.
constexpr DimRange kDimRanges[] = {
    {0, 1, 2.0F, 50.0F},
    {200, 5, 5.0F, 20.0F},
    {700, 30, 15.0F, 6.6666665F},
    {1300, 120, 60.0F, 1.6666666F},
};
// From here the slider means never; from kNeverMinute on a time shows there.
constexpr int kNeverPosition = 1400;
constexpr uint32_t kNeverMinute = 180;

bool HoldsAnyOf(const QV2SurfaceList* units, uint32_t typeBits)
{
    // Bit n of the type mask stands for unit type n, so one test can cover several types.
    return units != nullptr && (units->GetTypeMask() & typeBits) != 0;
}

}  // namespace

uint32_t DimMinutes(int position)
{
    if (position >= kNeverPosition)
        return 0;
    const DimRange* range = &kDimRanges[0];
    for (const DimRange& next : kDimRanges)
        if (position >= next.firstPosition)
            range = &next;
    // Position 450 lies in the range from 200: 250 * 5 / 100 + 5 is 17.5, cut to 17 minutes.
    const float steps = float(position - range->firstPosition) * range->minutesPerHundred;
    const float minutes = steps / 100.0F + float(range->firstMinute);
    // A negative position could give a negative time, which must not be converted to unsigned; it
    // becomes 0.
    return uint32_t(std::max(minutes, 0.0F));
}

int DimPosition(uint32_t minutes)
{
    if (minutes == 0 || minutes >= kNeverMinute)
        return kDimSliderMaximum;
    const DimRange* range = &kDimRanges[0];
    for (const DimRange& next : kDimRanges)
        if (minutes >= next.firstMinute)
            range = &next;
    // The way back from 17 minutes is 12 * 20 + 200 = 440, the first position that reads as 17. A
    // slider left at 450 therefore reopens at 440.
    const float offset = float(minutes - range->firstMinute) * range->positionsPerMinute;
    return int(offset + float(range->firstPosition));
}

std::string DimText(uint32_t minutes)
{
    // 61 becomes "1 hour 1 minute" and 120 becomes "2 hours"; a part that is zero is left out.
    const uint32_t hours = minutes / 60;
    const uint32_t rest = minutes % 60;
    if (hours == 0 && rest == 0)
        return "dim disabled";
    std::string text;
    if (hours > 0)
        text = std::to_string(hours) + " hour" + (hours > 1 ? "s" : "");
    if (rest > 0)
        text += " " + std::to_string(rest) + " minute" + (rest > 1 ? "s" : "");
    return text;
}

std::optional<std::string> PolarityText(int32_t polarity)
{
    switch (polarity) {
        case -1:
            return "no footswitch connected";
        case 0:
            return "polarity: normally open";
        case 1:
            return "polarity: normally closed";
        default:
            return std::nullopt;
    }
}

std::string StateText(bool on)
{
    return on ? "Footswitch On" : "Footswitch Off";
}

bool HasControlUnit(const QV2SurfaceList* units)
{
    return HoldsAnyOf(units, 1u << kControlUnit);
}

bool HasDimmingUnit(const QV2SurfaceList* units)
{
    return HoldsAnyOf(units, kDimmingUnitBits);
}

int32_t FootswitchPolarity(const QV2SurfaceList* units)
{
    // -1 is also the value that PolarityText words as no footswitch, so a missing list needs no
    // case of its own.
    return units != nullptr ? units->GetFootswitchPolarity() : -1;
}

int32_t ReadOperation()
{
    return CTabSettings::ReadInt(kOperationEntry);
}

void WriteOperation(int32_t operation)
{
    // Other values are dropped and the stored entry stays as it was.
    if (operation == 0 || operation == 1)
        CTabSettings::WriteInt(kOperationEntry, operation);
}

bool ReadShiftZeroDb()
{
    return CTabSettings::ReadBool(kShiftZeroDbEntry);
}

void WriteShiftZeroDb(bool on)
{
    CTabSettings::WriteBool(kShiftZeroDbEntry, on);
}

float ReadBrightness()
{
    return CTabSettings::ReadFloat(kBrightnessEntry);
}

void WriteBrightness(float brightness)
{
    CTabSettings::WriteFloat(kBrightnessEntry, brightness);
}

bool HasControlScreen(const QV2SurfaceList* units)
{
    // The unit is held in a local pointer because the list may have none of this type; both screen
    // functions then answer false.
    const QV2SurfaceList::UnitPtr unit = units != nullptr ? units->GetFirstOfType(kControlUnit) : nullptr;
    return unit != nullptr && unit->HasScreenWindow();
}

bool RefreshControlScreen(const QV2SurfaceList* units)
{
    const QV2SurfaceList::UnitPtr unit = units != nullptr ? units->GetFirstOfType(kControlUnit) : nullptr;
    return unit != nullptr && unit->RefreshScreenPages();
}

uint32_t ReadDimTime()
{
    // A negative entry would turn into a huge unsigned time; it is read as 0, never dim.
    return uint32_t(std::max(CTabSettings::ReadInt(kDimTimeEntry), 0));
}

void StoreDimTime(QV2SurfaceList* units, uint32_t minutes)
{
    // The list keeps the setting in memory as it tells the units; the file
    // is written here, in the same step.
    if (units != nullptr) {
        // The lock covers only the call to the list. WriteInt takes the lock itself, and runs even
        // without a list so that the choice is still stored.
        KyScopedLock held(KyGlobalAppLock());
        units->SetDimTime(minutes);
    }
    CTabSettings::WriteInt(kDimTimeEntry, int32_t(minutes));
}

}  // namespace CPreferencesPresenter
