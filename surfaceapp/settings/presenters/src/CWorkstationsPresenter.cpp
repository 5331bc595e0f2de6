#include "surfaceapp/settings/presenters/CWorkstationsPresenter.h"

#include "CTabSettings.h"
#include "surfaceapp/config/CDeravuSettings.h"

void CWorkstationsPresenter::Initialise()
{
    FillAllList();
    FillMyList();
    const bool redirect = CTabSettings::ReadBool(CDeravuSettings::kForwardKeyMouse);
    view_.SetRedirectTicked(redirect);
    commands_.EnableRemoteInjection(redirect);
}

void CWorkstationsPresenter::FillAllList()
{
    std::vector<WorkstationRow> rows;
    for (WorkstationEntry& entry : commands_.AllWorkstations()) {
        WorkstationRow row;
        row.mine = commands_.IsMine(entry.instanceId);
        row.entry = std::move(entry);
        rows.push_back(std::move(row));
    }
    view_.ShowAllRows(rows);
    view_.EnableAdd(false);
}

void CWorkstationsPresenter::FillMyList()
{
    const std::string bound = commands_.BoundInstanceId();
    std::vector<WorkstationRow> rows;
    for (WorkstationEntry& entry : commands_.MyWorkstations()) {
        WorkstationRow row;
        row.attached = !bound.empty() && entry.instanceId == bound ? "X" : " ";
        row.entry = std::move(entry);
        rows.push_back(std::move(row));
    }
    view_.ShowMyRows(rows);
    view_.EnableRemove(false);
    view_.EnableAttach(false);
}

void CWorkstationsPresenter::OnAllClicked()
{
    view_.EnableRemove(false);
    view_.EnableAttach(false);
    view_.EnableAdd(!view_.SelectedAll().empty());
}

void CWorkstationsPresenter::OnMyClicked()
{
    view_.EnableAdd(false);
    UpdateAttachButton();
}

void CWorkstationsPresenter::UpdateAttachButton()
{
    const Entries selected = view_.SelectedMine();
    view_.SetAttachText("Attach");
    view_.EnableRemove(!selected.empty());
    view_.EnableAttach(selected.size() == 1);
    if (selected.size() != 1)
        return;
    if (selected.front().boundHere)
        view_.SetAttachText("Detach");
    else if (commands_.IsKeyContextConnected(selected.front().instanceId))
        view_.EnableAttach(false);
}

void CWorkstationsPresenter::OnAdd(const Entries& entries)
{
    // The filter must allow remote injection before a workstation is
    // attached.
    commands_.EnableRemoteInjection(view_.RedirectTicked());
    for (const WorkstationEntry& entry : entries) {
        if (commands_.IsMine(entry.instanceId))
            continue;
        const uint32_t status = commands_.AddWorkstation(entry.instanceId);
        if (status == CWorkstationsCommands::kAdded)
            commands_.AddToMine(entry.instanceId);
        else if (status == CWorkstationsCommands::kLimitReached)
            commands_.Alert(kLimitCaption, "", kLimitDetail);
    }
    FillMyList();
    FillAllList();
}

void CWorkstationsPresenter::OnRemove(const Entries& entries)
{
    for (const WorkstationEntry& entry : entries)
        commands_.RemoveWorkstation(entry.instanceId);
    FillMyList();
    FillAllList();
}

void CWorkstationsPresenter::OnAttach()
{
    const Entries selected = view_.SelectedMine();
    if (!selected.empty()) {
        if (selected.front().boundHere)
            commands_.BindThisComputer();
        else
            commands_.AttachWorkstation(selected.front().instanceId);
    }
    view_.EnableRemove(false);
    view_.EnableAttach(false);
    view_.SetAttachText("Attach");
    FillMyList();
}

void CWorkstationsPresenter::OnRedirectClicked(bool ticked)
{
    CTabSettings::WriteBool(CDeravuSettings::kForwardKeyMouse, ticked);
    commands_.EnableRemoteInjection(ticked);
}

void CWorkstationsPresenter::OnTimer()
{
    if (commands_.UpdateAllWorkstations()) {
        FillAllList();
        FillMyList();
    }
    UpdateAttachButton();
}

void CWorkstationsPresenter::OnNodeEvent(int32_t code)
{
    if (code != kWorkstationEvent)
        return;
    FillAllList();
    FillMyList();
}
