// CSurfacesPresenter: the decisions of the Surfaces page without its
// toolkit: the rows of "All Surfaces" and "My Surfaces", the buttons a
// selection enables, the units the buttons act on (the selection, or the
// auto test's choice while it runs), the rename cut to whole characters,
// the unit details text, the tray icon and the two settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/settings/presenters/CSurfacesCommands.h"

class SurfaceInfo;

// One row of either list.
struct SurfaceRow {
    std::shared_ptr<SurfaceInfo> unit;
    int32_t image = 0;  // by unit type: control 0, mix 1, colour 2, other 3
    std::string name;
    std::string claimedBy;
    bool claimed = false;
};

// What the page shows; the presenter's calls come on the user-interface
// thread.
class CSurfacesView {
public:
    virtual ~CSurfacesView() = default;
    virtual void ShowAllRows(const std::vector<SurfaceRow>& rows) = 0;
    // Selects again the units given among the rows shown.
    virtual void ShowMyRows(const std::vector<SurfaceRow>& rows, const CSurfacesCommands::Units& selected) = 0;
    virtual CSurfacesCommands::Units SelectedKnown() = 0;
    virtual CSurfacesCommands::Units SelectedInUse() = 0;
    virtual void EnableAdd(bool on) = 0;
    virtual void EnableRemove(bool on) = 0;
    virtual void EnableInfo(bool on) = 0;
    virtual void EnableUpdate(bool on) = 0;
    virtual void EnableControlBanks(bool on) = 0;
    virtual void SetTrayIcon(int32_t iconId) = 0;
};

class CSurfacesPresenter {
public:
    using Units = CSurfacesCommands::Units;
    // The list operations' flags of every page action: renumber, save the
    // order, keep the assignment.
    static constexpr int kListFlags = 19;
    // A unit's stored name: at most this many bytes.
    static constexpr size_t kNameBytes = 32;
    static constexpr int32_t kTrayIconInUse = 162;
    static constexpr int32_t kTrayIconNone = 163;
    static constexpr uint32_t kControlUnitBit = 1u << 1;
    static constexpr uint32_t kMixUnitBit = 1u << 2;
    // Which units GetSelected takes while the auto test runs.
    enum class Pick { Selection, FilteredKnown, AllInUse };
    enum class Step { None, Add, Remove };

    CSurfacesPresenter(CSurfacesView& view, CSurfacesCommands& commands) : view_(view), commands_(commands) {}

    // Both lists again from the unit lists.
    void FillAllSurfaces();
    void FillMySurfaces();

    // Clicks in the lists (after the selection changed).
    void OnKnownClicked();
    void OnInUseClicked();
    // A row of All Surfaces may be selected unless its unit is claimed.
    static bool MaySelect(const SurfaceRow& row) { return !row.claimed; }

    // The buttons and the double-click in All Surfaces; the lists refill
    // when the unit lists announce their change.
    void OnAdd(bool doubleClick);
    void OnRemove();
    void OnMove(int32_t delta);
    // The end of an in-place rename: sends the name, cut to kNameBytes of
    // whole characters, when the editor was modified; then refills. False
    // when nothing was sent.
    bool OnRenamed(const std::shared_ptr<SurfaceInfo>& unit, const std::string& text, bool modified);
    // The units Show Info acts on (in use first, else known), and its text.
    Units InfoUnits();
    static std::string InfoText(const SurfaceInfo& unit);
    // "Automatically Add:" item 0 (all surfaces) or 1; the check box
    // "Zozivi Control banks independently".
    void OnAutoGrabChosen(int32_t item);
    void OnControlBanksTicked(bool ticked);
    static int32_t AutoGrabItem();
    static bool ControlBanksTicked();

    // The selected units of one list, unless the auto test runs.
    Units GetSelected(bool inUse, Pick pick);

    // The auto test: running while its timer runs; its filter (part of a
    // unit's name), its intervals and its steps.
    void SetAutoTestRunning(bool running) { autoTestRunning_ = running; }
    bool AutoTestRunning() const { return autoTestRunning_; }
    void SetAutoTestFilter(const std::string& filter) { autoTestFilter_ = filter; }
    // 300 + random * 2500 / 32767 ms, random from 0 to 32767.
    static int32_t AutoTestInterval(int32_t random);
    // One step: what the page presses (it presses it itself).
    Step NextAutoTestStep(bool knownHasRows);

    // The longest start of name within kNameBytes that ends on a whole
    // UTF-8 character.
    static std::string CutName(const std::string& name);
    static int32_t ImageOf(uint32_t type);

private:
    static SurfaceRow RowOf(const std::shared_ptr<SurfaceInfo>& unit);

    CSurfacesView& view_;
    CSurfacesCommands& commands_;
    bool autoTestRunning_ = false;
    std::string autoTestFilter_;
    bool firstStep_ = true;
    bool addNext_ = false;
};
