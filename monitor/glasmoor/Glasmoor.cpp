// Glasmoor: the monitor controller, headless: its start-up, then it runs
// until asked to end (SIGTERM or SIGINT), which saves the set-up as the end
// of a session does, then its exit. Alerts are log lines on the output.
#include <signal.h>

#include <clocale>
#include <cstdio>

#include "CKWVXpApp.h"
#include "platform/KyProgramHelp.h"
#include "platform/KyStopSignals.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    if (KyHelpAsked(argc, argv,
                    "usage: Glasmoor\nthe monitor controller without its window: runs until SIGTERM or SIGINT,\n"
                    "then saves the set-up file in use; its alerts are lines \"Glasmoor: <text>\"\n"))
        return 0;
    // Blocked before any thread starts, so that only the wait below takes
    // them.
    const sigset_t stops = KyStopSignals();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    CKWVXpApp app([](const std::string& text) {
        std::printf("Glasmoor: %s\n", text.c_str());
        std::fflush(stdout);
    });
    const bool started = app.InitInstance();
    if (started) {
        std::printf("Glasmoor: running\n");
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stops, &signal);
        app.SaveSetup();
    }
    app.ExitInstance();
    return started ? 0 : 1;
}
