// CDeravuDlg: Deravu's main window, the settings window: seven tab pages,
// the menu bar, OK, Cancel and Help, and the icon in the notification area
// with its menu. It only shows what CDeravuDlgPresenter decides.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "surfaceapp/windows/CDeravuDlgPresenter.h"
#include "surfaceapp/windows/CDeravuMenus.h"

class QMenu;
class QMenuBar;
class QStackedWidget;
class QSystemTrayIcon;
class QTabBar;

class CDeravuDlg : public QDialog, private CDeravuDlgView {
    Q_OBJECT
public:
    // Makes the page of a tab index (0 to 6) as a child of parent; null
    // for an index it has no page for, which keeps an empty page.
    using TabFactory = std::function<QWidget*(int32_t index, QWidget* parent)>;

    struct Options {
        TabFactory tabFactory;
        // Whether the desktop has a notification area; without one the
        // window shows at start and its close box ends Deravu.
        bool trayAvailable = true;
    };

    // Options read from the desktop.
    static Options DesktopOptions();

    CDeravuDlg(CDeravuCommands& commands, Options options, QWidget* parent = nullptr);
    ~CDeravuDlg() override;

    // From any thread: shows or hides the window on the user-interface
    // thread (later, when called from another).
    void ShowMainWindow(bool show);
    // The pages the application brings up (user-interface thread).
    void ShowGeneralPage() { presenter_.ShowGeneralPage(); }
    // The "Assign" page with the row of the strip selected, when its page
    // has one.
    void ShowAssignPage(int32_t row = -1);
    void ShowSoftKeysPage() { presenter_.ShowSoftKeysPage(); }

    CDeravuDlgPresenter& Presenter() { return presenter_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    QTabBar* Tabs() const { return tabs_; }
    QStackedWidget* Pages() const { return pages_; }
    QMenu* TrayMenu() const { return trayMenu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override;

private:
    void ShowPage(int32_t index, bool shown) override;
    void SetTabSelection(int32_t index) override;
    void ShowWindow(bool shown) override;
    bool NotifyTray(int32_t action, int32_t iconId, const std::string& tip) override;
    void CloseWindow() override;

    QMenu* MakeMenu(const DeravuMenus::Menu& menu, QWidget* parent);
    void EndDeravu();

    CDeravuCommands& commands_;
    const Options options_;
    CDeravuDlgPresenter presenter_;
    QMenuBar* menuBar_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
};
