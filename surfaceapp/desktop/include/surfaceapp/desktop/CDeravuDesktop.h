// CDeravuDesktop: Deravu's windows on a display, made after the start-up
// and gone before the shut-down: the main window over the production
// commands, published to the nodes and the units' personalities as the
// main window, with a line on the standard output each time it shows or
// hides.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "surfaceapp/desktop/CDeravuWindowCommands.h"
#include "surfaceapp/windows/CDeravuDlg.h"

class CAppManager;
class CMainLoop;

class CDeravuDesktop : public QObject {
    Q_OBJECT
public:
    // On the user-interface thread, with the QApplication made.
    CDeravuDesktop(CAppManager& manager, CMainLoop& loop, CDeravuDlg::Options options);
    ~CDeravuDesktop() override;

    // Runs the menu commands, in order, once the main loop runs.
    void RunMenuCommands(const std::vector<int32_t>& commands);

    CDeravuDlg& Window() { return *window_; }
    CDeravuWindowCommands& Commands() { return commands_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NoteShown(bool shown);

    CDeravuWindowCommands commands_;
    std::unique_ptr<CDeravuDlg> window_;
};
