// CDeravuWindowCommands: what the main window's menus ask of Deravu, over
// the application manager: the debug commands, the batched meter window
// (made on first use, shown and hidden by the toggle and ticked while
// shown), the fader sweep (a step a timer tick), the support page, the about
// box and the end of the main loop.
#pragma once

#include <sys/types.h>

#include <QTimer>
#include <memory>

#include "surfaceapp/windows/CDeravuDlgPresenter.h"

class CAppManager;
class CBatchMeterWindow;
class CDeravuSplashWindow;
class CFaderSweep;
class CMainLoop;
class CQDWindowWidget;

class CDeravuWindowCommands : public CDeravuCommands {
public:
    // The user-interface thread; manager and loop outlive the commands.
    CDeravuWindowCommands(CAppManager& manager, CMainLoop& loop);
    ~CDeravuWindowCommands() override;
    CDeravuWindowCommands(const CDeravuWindowCommands&) = delete;
    CDeravuWindowCommands& operator=(const CDeravuWindowCommands&) = delete;

    void DumpSwitchHierarchy(bool raw) override;
    void ToggleRenderWindows() override;
    void ReloadCurrentAppSet() override;
    // Inverts the shown flag (false at start); the window is made and opened
    // on the first toggle, then shown or hidden as the flag says.
    void ToggleBatchedMeterWindow() override;
    // Sweeps every fader strip of the control tree, a round every
    // CFaderSweep::kStepMilliseconds on a timer so that the window keeps
    // answering; asked again while a sweep runs, nothing (logged).
    void TestControls() override;
    void ShowAboutWindow() override;
    // xdg-open with the setting "SupportWebAddress" of the key "Deravu";
    // nothing (logged) while the setting is empty.
    void OpenSupportPage() override;
    // The command-set manager asks, per changed set, whether to save it.
    void PromptSaveChanges() override;
    // Ends the main loop with exit code 0; the application object's
    // shut-down follows.
    void Shutdown() override;

    // Null before the first toggle.
    CBatchMeterWindow* BatchMeterWindow() const { return meters_.get(); }
    // The About box, made by the first About command; null before.
    CDeravuSplashWindow* AboutWindow() const { return about_.get(); }
    CQDWindowWidget* AboutWidget() const { return aboutWidget_.get(); }
    // The running fader sweep; null when none runs.
    const CFaderSweep* Sweep() const { return sweep_.get(); }

private:
    CAppManager& manager_;
    CMainLoop& loop_;
    bool metersShown_ = false;
    std::unique_ptr<CBatchMeterWindow> meters_;
    // Shows the meter window on the desktop; goes before it.
    std::unique_ptr<CQDWindowWidget> meterWidget_;
    std::unique_ptr<CDeravuSplashWindow> about_;
    // Shows the About box on the desktop; goes before it.
    std::unique_ptr<CQDWindowWidget> aboutWidget_;
    std::unique_ptr<CFaderSweep> sweep_;
    QTimer sweepTicks_;
    pid_t browser_ = -1;
};
