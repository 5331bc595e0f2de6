// CTabDialogAssign: the settings window's "Assign" page: what each strip of
// the units in use is assigned to in the focused application, changed in
// place, all assignments cleared, and the three surface locks. A view of
// CAssignPresenter.
#pragma once

#include <QIcon>
#include <array>
#include <functional>

#include "surfaceapp/settings/CTabDialog.h"
#include "surfaceapp/settings/presenters/CAssignPresenter.h"
#include "surfaceapp/windows/CStripRowPage.h"

class CAssignListCtrl;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class CTabDialogAssign : public CTabDialog, public CStripRowPage {
    Q_OBJECT
public:
    // units: the units in use, null while there are none.
    explicit CTabDialogAssign(std::function<QV2SurfaceList*()> units, QWidget* parent = nullptr);
    ~CTabDialogAssign() override;

    // Selects the row of the strip, scrolled into view, with the list
    // focused; nothing for a row the list has not.
    void SelectStripRow(int32_t row) override;

    QTreeWidget* StripList() const;
    CAssignListCtrl* AssignList() const { return list_; }
    QCheckBox* TrackNumbersBox() const { return numbers_; }
    QPushButton* ClearButton() const { return clear_; }
    // Lock row 0 "Entire Surface", 1 "Transport", 2 "Monitor and Control Room".
    QCheckBox* LockBox(int row) const { return lockBoxes_.at(size_t(row)); }
    QLabel* LockText(int row) const { return lockTexts_.at(size_t(row)); }
    QLabel* Header() const { return header_; }

protected:
    bool ListensToNodeEvents() const override { return true; }
    void OnNodeEvent(int32_t surface, int32_t code, int32_t a, int32_t b) override;
    void Refresh() override;
    void hideEvent(QHideEvent* event) override;

private:
    void RefreshHeader();
    void RefreshLocks();
    void RefreshStripList();
    void OnChoicesWanted(int row);
    void OnChosen(int row, int choice);
    void OnClearAll();
    void OnLockClicked(int row, bool ticked);

    CAssignPresenter presenter_;
    CAssignListCtrl* list_ = nullptr;
    QLabel* header_ = nullptr;
    QCheckBox* numbers_ = nullptr;
    QPushButton* clear_ = nullptr;
    std::array<QCheckBox*, 3> lockBoxes_{};
    std::array<QLabel*, 3> lockTexts_{};
    // The unit types' images, made once.
    std::array<QIcon, 4> icons_;
    // The code of each row as last rebuilt.
    std::vector<int32_t> codes_;
};
