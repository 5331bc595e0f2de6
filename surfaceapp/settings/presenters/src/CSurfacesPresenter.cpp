/*
 * Drives a page with two lists, the known units and the units in use. The fill methods rebuild
 * rows from commands_ and hand them to view_, the click handlers set buttons from the selection,
 * and adding, removing and moving pass units on to commands_. Those units come through
 * GetSelected, which normally returns the view's selection but makes its own choice while the auto
 * test runs. The Info button is shared by both lists, so its state depends on both selections.
 */
#include "surfaceapp/settings/presenters/CSurfacesPresenter.h"

#include <algorithm>

#include "CTabSettings.h"
#include "platform/KyText.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/hardware/SurfaceInfo.h"

namespace {

// The name a list shows: the one stored in the unit, else the announced one.
std::string ShownName(const SurfaceInfo& unit)
{
    std::string label = unit.GetLabel();
    return label.empty() ? unit.GetName() : label;
}

bool Contains(const CSurfacesCommands::Units& units, const std::shared_ptr<SurfaceInfo>& unit)
{
    // Compares pointers: a unit counts as the same only if it is the same object.
    return std::find(units.begin(), units.end(), unit) != units.end();
}

}  // namespace

int32_t CSurfacesPresenter::ImageOf(uint32_t type)
{
    switch (type) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return 3;
    }
}

SurfaceRow CSurfacesPresenter::RowOf(const std::shared_ptr<SurfaceInfo>& unit)
{
    SurfaceRow row;
    row.unit = unit;
    row.image = ImageOf(unit->GetType());
    row.name = ShownName(*unit);
    row.claimed = unit->IsClaimed();
    row.claimedBy = unit->GetClaimedBy();
    return row;
}

void CSurfacesPresenter::FillAllSurfaces()
{
    std::vector<SurfaceRow> rows;
    for (const std::shared_ptr<SurfaceInfo>& unit : commands_.KnownUnits())
        if (unit)
            rows.push_back(RowOf(unit));
    view_.ShowAllRows(rows);
    view_.EnableAdd(false);
    view_.EnableInfo(false);
    view_.EnableUpdate(false);
}

void CSurfacesPresenter::FillMySurfaces()
{
    const Units inUse = commands_.UnitsInUse();
    // Read before ShowMyRows replaces the rows; the units still in use are then selected again.
    const Units wasSelected = view_.SelectedInUse();
    std::vector<SurfaceRow> rows;
    Units selected;
    for (const std::shared_ptr<SurfaceInfo>& unit : inUse) {
        if (!unit)
            continue;
        SurfaceRow row = RowOf(unit);
        // Reached when the unit has neither a label nor a name; the row then shows a blank.
        if (row.name.empty())
            row.name = " ";
        rows.push_back(std::move(row));
        if (Contains(wasSelected, unit))
            selected.push_back(unit);
    }
    view_.EnableRemove(false);
    view_.EnableInfo(false);
    view_.EnableUpdate(false);
    const uint32_t mask = commands_.TypeMaskInUse();
    // The control banks choice needs both a control unit and a mix unit in use.
    view_.EnableControlBanks((mask & kControlUnitBit) != 0 && (mask & kMixUnitBit) != 0);
    view_.ShowMyRows(rows, selected);
    if (!selected.empty()) {
        view_.EnableRemove(true);
        view_.EnableInfo(true);
        view_.EnableUpdate(true);
    } else {
        // With nothing selected here, Info can still apply to a unit selected in the known list.
        view_.EnableInfo(!view_.SelectedKnown().empty());
    }
    view_.SetTrayIcon(rows.empty() ? kTrayIconNone : kTrayIconInUse);
}

void CSurfacesPresenter::OnKnownClicked()
{
    const bool known = !view_.SelectedKnown().empty();
    view_.EnableAdd(known);
    // Losing the known selection turns Info off only if no unit in use is selected either.
    if (known)
        view_.EnableInfo(true);
    else if (view_.SelectedInUse().empty())
        view_.EnableInfo(false);
}

void CSurfacesPresenter::OnInUseClicked()
{
    const bool inUse = !view_.SelectedInUse().empty();
    view_.EnableRemove(inUse);
    view_.EnableUpdate(inUse);
    view_.EnableInfo(inUse || !view_.SelectedKnown().empty());
}

CSurfacesPresenter::Units CSurfacesPresenter::GetSelected(bool inUse, Pick pick)
{
    if (!autoTestRunning_)
        return inUse ? view_.SelectedInUse() : view_.SelectedKnown();
    // During the auto test the view's selection is ignored. Pick::Selection then yields no units,
    // so a double click or a move passes on an empty list.
    Units units;
    if (pick == Pick::FilteredKnown) {
        for (const std::shared_ptr<SurfaceInfo>& unit : commands_.KnownUnits())
            if (unit && unit->GetName().find(autoTestFilter_) != std::string::npos)
                units.push_back(unit);
    } else if (pick == Pick::AllInUse) {
        units = commands_.UnitsInUse();
    }
    return units;
}

void CSurfacesPresenter::OnAdd(bool doubleClick)
{
    // The pick matters only during the auto test, when a plain add takes the known units whose
    // name contains the filter.
    Units units = GetSelected(false, doubleClick ? Pick::Selection : Pick::FilteredKnown);
    // A claimed unit is never taken from this page, whatever selected it.
    std::erase_if(units, [](const std::shared_ptr<SurfaceInfo>& unit) { return !unit || unit->IsClaimed(); });
    commands_.AddSurfaces(units, kListFlags);
}

void CSurfacesPresenter::OnRemove()
{
    commands_.RemoveSurfaces(GetSelected(true, Pick::AllInUse), kListFlags);
}

void CSurfacesPresenter::OnMove(int32_t delta)
{
    // Only -1 gives true for the first argument; any other delta gives false.
    commands_.ReorderSurfaces(delta == -1, GetSelected(true, Pick::Selection), kListFlags);
}

std::string CSurfacesPresenter::CutName(const std::string& name)
{
    return KyCutUtf8(name, kNameBytes);
}

bool CSurfacesPresenter::OnRenamed(const std::shared_ptr<SurfaceInfo>& unit, const std::string& text, bool modified)
{
    if (!unit || !modified || !unit->IsConnected())
        return false;
    const std::string name = CutName(text);
    // Compared after cutting, so text that differs from the label only beyond the byte limit is no
    // change.
    if (name == unit->GetLabel())
        return false;
    unit->SetUnitName(name);
    // The order matters: filling the known list switches Info and Update off, and filling the
    // units in use then sets them again from the selection.
    FillAllSurfaces();
    FillMySurfaces();
    return true;
}

CSurfacesPresenter::Units CSurfacesPresenter::InfoUnits()
{
    Units units = GetSelected(true, Pick::Selection);
    // Units in use take precedence; the known list is asked only when none of them is selected.
    if (units.empty())
        units = GetSelected(false, Pick::Selection);
    return units;
}

std::string CSurfacesPresenter::InfoText(const SurfaceInfo& unit)
{
    const uint32_t f = unit.GetFirmwareVersion();
    const uint32_t p = unit.GetProtocolVersion();
    const std::string id = "ID:  " + unit.GetMACAddress();
    if (f == 0)
        return id;
    // A protocol value of 0x00020005 reads "2.5". The firmware value packs four bytes: 0x01020304
    // reads "1.2.3" with PCB revision 4.
    return "Protocol:  " + std::to_string(p >> 16) + "." + std::to_string(p & 0xFFFF) + "\r\n" +
           "Firmware:  " + std::to_string((f >> 24) & 0xFF) + "." + std::to_string((f >> 16) & 0xFF) + "." +
           std::to_string((f >> 8) & 0xFF) + "\r\n" + "PCB Rev:  " + std::to_string(f & 0xFF) + "\r\n" + id;
}

int32_t CSurfacesPresenter::AutoGrabItem()
{
    // Item 0 is on and item 1 is off; OnAutoGrabChosen uses the same order.
    return CTabSettings::ReadBool(CDeravuSettings::kAutoGrabSurfaces) ? 0 : 1;
}

bool CSurfacesPresenter::ControlBanksTicked()
{
    // The box shows the opposite of the unified banking setting, and OnControlBanksTicked inverts
    // it back.
    return !CTabSettings::ReadBool(CDeravuSettings::kUnifiedBanking);
}

void CSurfacesPresenter::OnAutoGrabChosen(int32_t item)
{
    CTabSettings::WriteBool(CDeravuSettings::kAutoGrabSurfaces, item == 0);
}

void CSurfacesPresenter::OnControlBanksTicked(bool ticked)
{
    commands_.SetUnifiedBanking(!ticked);
}

int32_t CSurfacesPresenter::AutoTestInterval(int32_t random)
{
    const int32_t r = std::clamp(random, 0, 32767);
    // Maps 0 to 300, 16384 to 1550 and 32767 to 2800. The clamp also keeps the product within 32
    // bits.
    return 300 + (r * 2500) / 32767;
}

CSurfacesPresenter::Step CSurfacesPresenter::NextAutoTestStep(bool knownHasRows)
{
    // Until the known list has rows the answer is None and the first step stays pending. The first
    // real step is Add; after it Remove and Add alternate, whatever knownHasRows says.
    if (firstStep_) {
        addNext_ = knownHasRows;
        if (!addNext_)
            return Step::None;
        firstStep_ = false;
        addNext_ = !addNext_;
        return Step::Add;
    }
    const Step step = addNext_ ? Step::Add : Step::Remove;
    addNext_ = !addNext_;
    return step;
}
