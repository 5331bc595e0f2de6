// CDeravuApp: the application object of the surface application. It keeps
// the program to one instance, sets up logging and crash reports, makes the
// application manager and runs its start-up, runs the main loop (whose
// wake-ups drain the manager's main-thread queue) and takes everything down
// again in the reverse order. While its instance runs it publishes its loop
// and its alerter (CPublishedServices.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "surfaceapp/runtime/CAppHooks.h"
#include "surfaceapp/runtime/CMainLoop.h"

class KyRunningMutex;

class CDeravuApp {
public:
    struct Parts {
        // The single-instance lock and the prefix of the logging settings.
        std::string runningMutex = "DERAVU_RUNNING_MUTEX";
        std::string logPrefix = "Surface";
        // Makes the manager; it wakes the main loop for its main queue.
        std::function<std::unique_ptr<CManagedApplication>(CMainLoop& loop)> makeManager;
        // Makes the start-up's progress display.
        std::function<std::unique_ptr<CProgBarUpdater>()> makeUpdater;
        std::unique_ptr<CAlerter> alerter;
    };

    CDeravuApp(std::unique_ptr<CMainLoop> loop, Parts parts);
    ~CDeravuApp();
    CDeravuApp(const CDeravuApp&) = delete;
    CDeravuApp& operator=(const CDeravuApp&) = delete;

    // The start-up; false when the process shall end at once (another
    // instance runs).
    bool InitInstance();
    // The main loop; its exit code.
    int RunLoop();
    // The shut-down; releases the single-instance lock last.
    void ExitInstance();
    // All three: 0 at once for a second instance, else the loop's code.
    int Main();

    CMainLoop& Loop() { return *loop_; }

private:
    std::shared_ptr<CMainLoop> loop_;
    Parts parts_;
    std::shared_ptr<CAlerter> alerter_;
    std::unique_ptr<KyRunningMutex> running_;
    std::unique_ptr<CManagedApplication> manager_;
};
