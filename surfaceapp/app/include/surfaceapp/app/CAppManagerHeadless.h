// CAppManagerHeadless: the application manager of a surface application
// without a display. Alerts become log lines answered with their default
// button unless a display's alert view was given, the workstation client "Wendrel" is started from the protocol
// library's folder, the stop message goes to the other programs' sockets,
// and waking the user-interface thread wakes its main loop. It shows the
// soft-key page and keeps the foreground window for the units.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/app/CRemoteInjectionIndicator.h"
#include "surfaceapp/inputx11/CX11ForegroundWindow.h"
#include "surfaceapp/inputx11/CX11InputFilter.h"

class CMainLoop;

class CAppManagerHeadless : public CAppManager {
public:
    static constexpr const char* kWorkstationClient = "Wendrel";
    static constexpr const char* kKillMessage = "KILL_RAZEV_APPLICATIONS";

    CAppManagerHeadless(CMainLoop& loop, CAppComponents components);
    ~CAppManagerHeadless() override;

    // Shows an alert on the user-interface thread until a button that the
    // callback lets close it was pressed, and answers that button.
    using AlertView = std::function<int(const std::string& title, const std::string& message, const std::string& detail,
                                        const AlertButtons& buttons, const AlertCallback& callback)>;

    // On the user-interface thread: logs the alert; with an alert view, the
    // view shows it and its answer is returned; else presses its default
    // button (the first with a text) and answers it, a callback that keeps
    // the alert open logged, as nobody is there to press another. Off it:
    // posted to the main queue (waited for with kAlertWait), answers -1.
    int Alert(const std::string& title, const std::string& message, const std::string& detail,
              const AlertButtons& buttons, AlertCallback callback, const std::string& name, int flags) override;
    // Starts the keyboard and mouse filter on the session's X display, once,
    // unless the computer, the settings or the session keep it off (logged);
    // its remote mode shows and hides the indicator, remote injection is
    // enabled as the "ForwardKeyMouse" setting says, and the network service
    // lends it the bound workstation's injector from then on, through the
    // filter it publishes (InputRouting.h).
    void StartInputFilter() override;
    // The remote-injection indicator goes.
    void CloseRemoteInjectionIndicator() override;
    // The indicator itself, for a display's window to be its view.
    CRemoteInjectionIndicator& RemoteInjectionIndicator() { return indicator_; }
    void StartWorkstationClient() override;
    void BroadcastKillApplications(const std::string& program) override;
    bool CanRetryNetworkStart() override;
    void WakeMainThread() override;

    // The display's alert view (empty: none); on the user-interface thread.
    void SetAlertView(AlertView view) { alertView_ = std::move(view); }

    // The settings window's soft-key page showing key index of the section
    // kind in modifier layer layer.
    using SoftKeysView = std::function<void(int32_t kind, int32_t index, int32_t layer)>;
    // On the user-interface thread (off it: posted there): logs the key,
    // and the view, when there is one, shows it. The units' personalities
    // reach it through the window hook (CNodeWindowHook.h) the manager
    // publishes while it exists.
    void ShowKeyAssignment(int32_t kind, int32_t index, int32_t layer);
    // The display's soft-key view (empty: none); on the user-interface
    // thread.
    void SetSoftKeysView(SoftKeysView view) { softKeysView_ = std::move(view); }
    // On the user-interface thread (off it: posted there): remembers the X
    // display's active window, and gives the activation back to it and
    // forgets it. Without an X display each is a logged no-op.
    void SaveForegroundWindow();
    void RestoreForegroundWindow();

    // The button an alert with these texts answers without a user: the
    // first with a text, else 0.
    static int DefaultButton(const AlertButtons& buttons);

protected:
    void EndProcess(int exitCode) override;

private:
    // Off the user-interface thread: posts the call there and answers true.
    bool PostedToMainThread(std::function<void()> call);
    // The display's foreground window, opened on first use; null without one.
    InputFilter::CX11ForegroundWindow* Foreground();
    // Saves or restores on the display's foreground window, logged.
    void UseForeground(bool (InputFilter::CX11ForegroundWindow::*use)(), const char* done, const char* verb);

    CMainLoop& loop_;
    AlertView alertView_;
    SoftKeysView softKeysView_;
    // Opened on the first save, on the user-interface thread only.
    std::unique_ptr<InputFilter::CX11ForegroundWindow> foreground_;
    bool foregroundTried_ = false;
    std::atomic<bool> inputFilterStarted_{false};
    std::atomic<bool> workstationClientStarted_{false};
    pid_t workstationClient_ = -1;
    // Outlives the filter, which hides it when it gives the input back.
    CRemoteInjectionIndicator indicator_;
    // Gives the desktop its input back when the manager goes.
    std::unique_ptr<InputFilter::CX11InputFilter> inputFilter_;
};
