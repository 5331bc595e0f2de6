// CAppManagerHeadless: the application manager of a surface application
// without a display. Alerts become log lines answered with their default
// button unless a display's alert view was given, the workstation client "Wendrel" is started from the protocol
// library's folder, the stop message goes to the other programs' sockets,
// and waking the user-interface thread wakes its main loop.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/app/CRemoteInjectionIndicator.h"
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

    // The button an alert with these texts answers without a user: the
    // first with a text, else 0.
    static int DefaultButton(const AlertButtons& buttons);

protected:
    void EndProcess(int exitCode) override;

private:
    CMainLoop& loop_;
    AlertView alertView_;
    std::atomic<bool> inputFilterStarted_{false};
    std::atomic<bool> workstationClientStarted_{false};
    pid_t workstationClient_ = -1;
    // Outlives the filter, which hides it when it gives the input back.
    CRemoteInjectionIndicator indicator_;
    // Gives the desktop its input back when the manager goes.
    std::unique_ptr<InputFilter::CX11InputFilter> inputFilter_;
};
