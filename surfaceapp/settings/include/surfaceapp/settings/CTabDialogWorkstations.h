// CTabDialogWorkstations: the settings window's "Workstations" page: the
// workstations the network offers and "My Workstations" side by side,
// moved between them with Add and Remove or by dragging, the attach (or
// detach) of keyboard and mouse to one of mine, and the redirect box; read
// again every 1.1 s while it shows. A view of CWorkstationsPresenter.
#pragma once

#include <QTimer>

#include "surfaceapp/settings/CTabDialog.h"
#include "surfaceapp/settings/presenters/CWorkstationsPresenter.h"

class CWorkstationListView;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CTabDialogWorkstations : public CTabDialog, private CWorkstationsView {
    Q_OBJECT
public:
    static constexpr int kRefreshMilliseconds = 1100;

    // commands outlive the page.
    explicit CTabDialogWorkstations(CWorkstationsCommands& commands, QWidget* parent = nullptr);
    ~CTabDialogWorkstations() override;

    CWorkstationsPresenter& Presenter() { return presenter_; }
    // "All Workstations" and "My Workstations".
    QTreeWidget* AllList() const;
    QTreeWidget* MyList() const;
    // The row of the instance in either list; null for none.
    QTreeWidgetItem* AllRowOf(const std::string& instanceId) const;
    QTreeWidgetItem* MyRowOf(const std::string& instanceId) const;
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* AttachButton() const { return attach_; }
    QCheckBox* RedirectBox() const { return redirect_; }
    bool IsRefreshing() const { return refresh_.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool ListensToNodeEvents() const override { return true; }
    void OnNodeEvent(int32_t surface, int32_t code, int32_t a, int32_t b) override;
    void Refresh() override;

private:
    void ShowAllRows(const std::vector<WorkstationRow>& rows) override;
    void ShowMyRows(const std::vector<WorkstationRow>& rows) override;
    Entries SelectedAll() override;
    Entries SelectedMine() override;
    void EnableAdd(bool on) override;
    void EnableRemove(bool on) override;
    void EnableAttach(bool on) override;
    void SetAttachText(const std::string& text) override;
    bool RedirectTicked() override;
    void SetRedirectTicked(bool ticked) override;

    CWorkstationsPresenter presenter_;
    CWorkstationListView* all_ = nullptr;
    CWorkstationListView* mine_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* attach_ = nullptr;
    QCheckBox* redirect_ = nullptr;
    QTimer refresh_;
};
