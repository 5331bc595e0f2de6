// CWorkstationListView: one workstation list of the Workstations page ("All
// Workstations" or "My Workstations"): a row per workstation holding its
// entry, sorted by name; in "All Workstations" those already mine are grey
// and cannot be selected; "My Workstations" marks the attached one.
#pragma once

#include <vector>

#include "CPartnerDragList.h"
#include "surfaceapp/settings/presenters/CWorkstationsPresenter.h"

class CWorkstationListView : public CPartnerDragList {
    Q_OBJECT
public:
    enum Kind { kAllWorkstations = 0, kMyWorkstations = 1 };
    static constexpr const char* kDragType = "application/x-deravu-workstation-rows";
    static constexpr int kAttachedColumn = 1;

    CWorkstationListView(Kind kind, QWidget* parent = nullptr);
    ~CWorkstationListView() override;

    Kind ListKind() const { return kind_; }
    void ShowRows(const std::vector<WorkstationRow>& rows);
    // The entries of the selected rows, in row order.
    CWorkstationsCommands::Entries SelectedEntries() const;
    // The row of the instance; null for none.
    QTreeWidgetItem* RowOf(const std::string& instanceId) const;

private:
    const Kind kind_;
    // The rows' entries, by the index each row holds.
    std::vector<WorkstationEntry> entries_;
};
