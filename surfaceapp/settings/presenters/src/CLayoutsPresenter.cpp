/*
 * Presents the current node's layout slots as rows and button states, and carries out recall,
 * store, clear and rename on them. Slots count from 0 inside and from 1 on the page. The current
 * node is looked up again under the global application lock in each operation, so it may be absent
 * and is tested for null. Building the rows advances generation_, and a rename is accepted only
 * with a ticket equal to it, which drops an edit begun on an older list.
 */
#include "surfaceapp/settings/presenters/CLayoutsPresenter.h"

#include <cstdio>

#include "CurrentNode.h"
#include "platform/KyText.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

bool ValidLayout(int32_t layout)
{
    return layout >= 0 && layout < CNodeLayouts::kSlotCount;
}

}  // namespace

bool CLayoutsPresenter::RefreshesPage(int32_t code)
{
    return code == 48 || code == 49 || code == 50 || code == CNodeLayouts::kEventLayoutsChanged || code == 66 ||
           code == CNodeLayouts::kEventAssignmentChanged;
}

std::string CLayoutsPresenter::StoredName(const std::string& name, std::time_t now)
{
    // A slot that already has a real name keeps it when stored over; only an empty name or the
    // unused-layout marker is replaced by a dated one.
    if (!name.empty() && name != KyNarrowString(CQV2NodeInfo::kUnusedLayout))
        return name;
    std::tm local{};
    localtime_r(&now, &local);
    // asctime's fixed form, "Www Mmm dd hh:mm:ss yyyy", without its line end.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // %3d pads the day, so day 5 follows the month as two blanks and "5"; %.2d turns hour 9 into
    // "09".
    std::snprintf(text, sizeof(text), "%.3s %.3s%3d %.2d:%.2d:%.2d %d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  1900 + local.tm_year);
    return std::string("Layout created on ") + text;
}

std::string CLayoutsPresenter::Header() const
{
    return CurrentNode::Header();
}

std::vector<CLayoutsPresenter::Row> CLayoutsPresenter::Rows()
{
    // Advanced before the node is looked up, so older tickets expire even when the list comes back
    // empty.
    ++generation_;
    std::vector<Row> rows;
    std::vector<tString> names;
    CQV2NodeInfo().GetLayoutNames(names);
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = CurrentNode::Get();
    if (node == nullptr)
        return rows;
    const int32_t current = node->Layouts().CurrentLayout();
    for (int32_t layout = 0; layout < CNodeLayouts::kSlotCount; ++layout) {
        Row row;
        row.number = std::to_string(layout + 1);
        // The name list may be shorter than the slot count; the slots beyond it get an empty name.
        row.name = size_t(layout) < names.size() ? KyNarrowString(names[size_t(layout)]) : std::string();
        row.current = layout == current ? "*" : " ";
        rows.push_back(std::move(row));
    }
    return rows;
}

CLayoutsPresenter::Buttons CLayoutsPresenter::ButtonsFor(int32_t selected) const
{
    Buttons buttons;
    buttons.recall = selected >= 0;
    buttons.store = selected >= 0;
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = CurrentNode::Get();
    buttons.clear = selected >= 0 && (node == nullptr || node->Layouts().IsLayoutDefined(selected));
    // Clearing all depends on surface 0 having visible strips, not on the selected row.
    CKyNodeQV2* surface = CQV2NodeInfo().GetNodeForSurface(0);
    buttons.clearAll = surface != nullptr && !surface->VisibleStrips().empty();
    return buttons;
}

void CLayoutsPresenter::Recall(int32_t layout)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = CurrentNode::Get();
    if (node != nullptr && ValidLayout(layout))
        node->Layouts().AssignStrips(layout, kRecallFlags);
}

void CLayoutsPresenter::Store(int32_t layout, std::time_t now)
{
    if (!ValidLayout(layout))
        return;
    tString name;
    CQV2NodeInfo().GetLayoutName(name, layout);
    const std::string stored = StoredName(KyNarrowString(name), now);
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeQV2* node = CurrentNode::Get())
        node->Layouts().StoreLayout(KyWideString(stored), layout);
}

void CLayoutsPresenter::Clear(int32_t layout)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = CurrentNode::Get();
    if (node != nullptr && ValidLayout(layout))
        node->Layouts().ClearLayout(layout, true);
}

void CLayoutsPresenter::ClearAll(int answer)
{
    // Only the kContinue answer clears; any other reply leaves the layouts alone.
    if (answer != kContinue)
        return;
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeQV2* node = CurrentNode::Get())
        node->Layouts().ClearAllLayouts(true);
}

bool CLayoutsPresenter::Rename(uint64_t ticket, int32_t layout, const std::string& name)
{
    if (ticket != generation_ || !ValidLayout(layout))
        return false;
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = CurrentNode::Get();
    // The slot may have been cleared since the edit began, and an undefined slot is not renamed.
    if (node == nullptr || !node->Layouts().IsLayoutDefined(layout))
        return false;
    node->Layouts().RenameLayout(layout, KyWideString(name));
    return true;
}
