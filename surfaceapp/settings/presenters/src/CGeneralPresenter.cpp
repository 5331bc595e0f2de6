#include "surfaceapp/settings/presenters/CGeneralPresenter.h"

#include <cmath>

#include "CTabSettings.h"
#include "platform/KyText.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace CGeneralPresenter {

namespace {
constexpr int32_t kSelectByTouchEntry = 5;
constexpr int32_t kTrackNumbersEntry = 8;
}  // namespace

bool ReadSwitch(int32_t entry)
{
    return CTabSettings::ReadBool(entry);
}

void WriteSwitch(int32_t entry, bool on)
{
    if (entry == kSelectByTouchEntry) {
        CQV2NodeInfo().SetPreference(entry, on, false);
        return;
    }
    if (entry == kTrackNumbersEntry)
        CQV2NodeInfo().NotifyStripAssignmentChanged();
    CTabSettings::WriteBool(entry, on);
}

int32_t ReadSoloMode()
{
    return CTabSettings::ReadInt(kSoloEntry);
}

void WriteSoloMode(int32_t mode)
{
    if (mode >= 0 && mode <= 2)
        CTabSettings::WriteInt(kSoloEntry, mode);
}

bool ReadGlobalWheels()
{
    return CTabSettings::ReadBool(kWheelModeEntry);
}

void WriteGlobalWheels(bool global)
{
    CTabSettings::WriteBool(kWheelModeEntry, global);
}

std::string FocusedApplication()
{
    tString name;
    CQV2NodeInfo().GetNodeName(name, 0);
    return KyNarrowString(name);
}

std::array<int, 3> SliderPositions(const std::string& application)
{
    std::array<int, 3> positions{};
    CDeravuSettings* settings = CDeravuSettings::Current();
    for (size_t row = 0; row < kWheelRows.size(); ++row) {
        float value = 0;
        if (application.empty())
            value = CTabSettings::ReadFloat(kWheelRows[row].entry);
        else if (settings != nullptr)
            value = settings->GetByName(KyWideString(application), kWheelRows[row].wheel);
        positions[row] = int(std::lround(value * kSliderRange));
    }
    return positions;
}

void StoreWheel(const std::string& application, size_t row, int position)
{
    if (row >= kWheelRows.size())
        return;
    const float value = float(position) / float(kSliderRange);
    if (application.empty()) {
        CTabSettings::WriteFloat(kWheelRows[row].entry, value);
        return;
    }
    KyScopedLock held(KyGlobalAppLock());
    if (CDeravuSettings* settings = CDeravuSettings::Current())
        settings->SetByName(KyWideString(application), kWheelRows[row].wheel, value);
}

}  // namespace CGeneralPresenter
