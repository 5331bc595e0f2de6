// CDeravuDesktop: Deravu's windows on a display, made after the start-up
// and gone before the shut-down: the main window over the production
// commands, published to the nodes and the units' personalities as the
// main window, with a line on the standard output each time it shows or
// hides; and the on-top window of the remote-injection indicator.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "CDeravuSurfaceCommands.h"
#include "CDeravuWindowCommands.h"
#include "CDeravuWorkstationCommands.h"
#include "surfaceapp/windows/CDeravuDlg.h"
#include "surfaceapp/windows/CRemoteInjectionIndicatorWindow.h"

class CAppManager;
class CMainLoop;
class CRemoteInjectionIndicator;

class CDeravuDesktop : public QObject {
    Q_OBJECT
public:
    // On the user-interface thread, with the QApplication made. indicator:
    // the one the input filter tells of its remote mode (none: no window).
    CDeravuDesktop(CAppManager& manager, CMainLoop& loop, CDeravuDlg::Options options,
                   CRemoteInjectionIndicator* indicator = nullptr);
    ~CDeravuDesktop() override;

    // Runs the menu commands, in order, once the main loop runs.
    void RunMenuCommands(const std::vector<int32_t>& commands);

    // The window in front on its "Softkeys" page (the page lists no keys
    // to select one of). On the user-interface thread.
    void ShowSoftKeysPage();

    CDeravuDlg& Window() { return *window_; }
    CDeravuWindowCommands& Commands() { return commands_; }
    // The settings pages the window holds (tab index 0 to 6); null for a
    // page not made here.
    QWidget* Page(int32_t index) const;
    CRemoteInjectionIndicatorWindow* IndicatorWindow() { return indicatorWindow_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NoteShown(bool shown);
    QWidget* MakePage(int32_t index, QWidget* parent);

    CAppManager& manager_;
    // The settings pages' requests, before the window whose pages use them.
    CDeravuWindowCommands commands_;
    CDeravuSurfaceCommands surfaces_;
    CDeravuWorkstationCommands workstations_;
    std::unique_ptr<CDeravuDlg> window_;
    CRemoteInjectionIndicator* indicator_ = nullptr;
    std::unique_ptr<CRemoteInjectionIndicatorWindow> indicatorWindow_;
};
