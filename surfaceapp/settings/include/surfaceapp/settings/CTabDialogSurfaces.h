// CTabDialogSurfaces: the settings window's "Surfaces" page: the units
// found and the units in use side by side, moved between them with Add and
// Remove or by dragging, ordered with Up and Down, renamed in place, their
// details and firmware update, the two unit settings and the hidden auto
// test. A view of CSurfacesPresenter.
#pragma once

#include <QTimer>
#include <functional>
#include <memory>

#include "surfaceapp/settings/CTabDialog.h"
#include "surfaceapp/settings/presenters/CSurfacesPresenter.h"

class CSurfaceListView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

class CTabDialogSurfaces : public CTabDialog, private CSurfacesView {
    Q_OBJECT
public:
    // Changes the notification area's icon (the main window's business);
    // called from the user-interface thread's events, never while the page
    // is being made.
    using TraySetter = std::function<void(int32_t iconId)>;
    // A number from 0 to 32767 for the auto test's intervals.
    using RandomSource = std::function<int32_t()>;

    // commands outlive the page. The lists follow the unit lists from here.
    CTabDialogSurfaces(CSurfacesCommands& commands, TraySetter tray, QWidget* parent = nullptr);
    ~CTabDialogSurfaces() override;

    void SetRandomSource(RandomSource random) { random_ = std::move(random); }

    CSurfacesPresenter& Presenter() { return presenter_; }
    // The two lists: "All Surfaces" and "My Surfaces".
    QTreeWidget* AllList() const;
    QTreeWidget* MyList() const;
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* InfoButton() const { return info_; }
    QPushButton* UpdateButton() const { return update_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }
    QComboBox* AutoGrabBox() const { return autoGrab_; }
    QCheckBox* ControlBanksBox() const { return controlBanks_; }
    QPushButton* AutoTestButton() const { return autoTest_; }
    QLineEdit* AutoTestFilter() const { return filter_; }
    // The interval the auto test's timer runs with now; 0 while stopped.
    int AutoTestInterval() const { return autoTestTimer_.isActive() ? autoTestTimer_.interval() : 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowAllRows(const std::vector<SurfaceRow>& rows) override;
    void ShowMyRows(const std::vector<SurfaceRow>& rows, const CSurfacesCommands::Units& selected) override;
    CSurfacesCommands::Units SelectedKnown() override;
    CSurfacesCommands::Units SelectedInUse() override;
    void EnableAdd(bool on) override;
    void EnableRemove(bool on) override;
    void EnableInfo(bool on) override;
    void EnableUpdate(bool on) override;
    void EnableControlBanks(bool on) override;
    void SetTrayIcon(int32_t iconId) override;

    void OnListsChanged();
    void OnShowInfo();
    void OnUpdateFirmware();
    void OnAutoTestButton();
    void OnAutoTestTick();
    void StartAutoTestTimer();
    void ShowAutoTestControls(bool shown);

    CSurfacesCommands& commands_;
    TraySetter tray_;
    RandomSource random_;
    CSurfacesPresenter presenter_;
    CSurfaceListView* all_ = nullptr;
    CSurfaceListView* mine_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* info_ = nullptr;
    QPushButton* update_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QComboBox* autoGrab_ = nullptr;
    QCheckBox* controlBanks_ = nullptr;
    QPushButton* autoTest_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QTimer autoTestTimer_;
    CSurfacesCommands::Connection listsChanged_;
};
