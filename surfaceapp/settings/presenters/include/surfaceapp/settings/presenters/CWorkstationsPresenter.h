// CWorkstationsPresenter: the decisions of the Workstations page without its
// toolkit: the rows of both lists, the buttons a selection enables, the
// Attach button's text, the add with its limit alert, the remove, the
// attach, the redirect setting and the periodic refresh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "surfaceapp/settings/presenters/CWorkstationsCommands.h"

// One row of either list.
struct WorkstationRow {
    WorkstationEntry entry;
    // "All Workstations": the workstation is among mine (grey, unselectable).
    bool mine = false;
    // "My Workstations": "X" for the bound workstation, else " ".
    std::string attached;
};

// What the page shows; the presenter's calls come on the user-interface
// thread.
class CWorkstationsView {
public:
    using Entries = CWorkstationsCommands::Entries;
    virtual ~CWorkstationsView() = default;
    virtual void ShowAllRows(const std::vector<WorkstationRow>& rows) = 0;
    virtual void ShowMyRows(const std::vector<WorkstationRow>& rows) = 0;
    virtual Entries SelectedAll() = 0;
    virtual Entries SelectedMine() = 0;
    virtual void EnableAdd(bool on) = 0;
    virtual void EnableRemove(bool on) = 0;
    virtual void EnableAttach(bool on) = 0;
    virtual void SetAttachText(const std::string& text) = 0;
    virtual bool RedirectTicked() = 0;
    virtual void SetRedirectTicked(bool ticked) = 0;
};

class CWorkstationsPresenter {
public:
    using Entries = CWorkstationsCommands::Entries;
    // The node event of a workstation application gaining the focus or a
    // node attached.
    static constexpr int32_t kWorkstationEvent = 50;
    static constexpr const char* kLimitCaption = "Workstation Limit Exceeded";
    static constexpr const char* kLimitDetail =
        "This operation can not be completed because the maximum number of workstations that can be added to the "
        "\"My Workstations\" list is 2.";

    CWorkstationsPresenter(CWorkstationsView& view, CWorkstationsCommands& commands) : view_(view), commands_(commands)
    {}

    // Both lists filled, the redirect box and the filter set from the
    // setting.
    void Initialise();
    void FillAllList();
    void FillMyList();

    // Clicks in the lists, after the selection changed.
    void OnAllClicked();
    void OnMyClicked();
    static bool MaySelect(const WorkstationRow& row) { return !row.mine; }

    // Add of the entries (the selection of "All Workstations", or what was
    // dragged from it): each not yet mine is added; one alert per
    // workstation refused for the limit. Both lists refilled.
    void OnAdd(const Entries& entries);
    // Remove of the entries of "My Workstations"; both lists refilled.
    void OnRemove(const Entries& entries);
    // The Attach button: the first selected of mine bound (this computer's
    // when it is the bound one: "Detach").
    void OnAttach();
    void UpdateAttachButton();
    // The redirect box clicked: stored in setting 45 and saved, then the
    // filter told.
    void OnRedirectClicked(bool ticked);
    // The periodic refresh.
    void OnTimer();
    void OnNodeEvent(int32_t code);

private:
    CWorkstationsView& view_;
    CWorkstationsCommands& commands_;
};
