// Wendrel: the workstation client. It publishes this computer as a
// workstation that a surface application can bind, tells it which protocol
// nodes run here and which application has the focus, types and points what
// it sends, and runs until the program message "KILL_RAZEV_APPLICATIONS",
// SIGTERM, SIGINT or the tray menu's Quit.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "CAppMonitorThread.h"
#include "CDOFError.h"
#include "CWendrel.h"
#include "WSLogCategories.h"
#include "platform/CXCrashHandler.h"
#include "platform/KyFileTree.h"
#include "platform/KyProgramMessages.h"
#include "platform/KyRunningMutex.h"
#include "platform/KyStopSignals.h"
#include "platform/KyVersionNote.h"
#include "platform/QLSLog.h"
#include "platform/QLSLogManager.h"
#include "workstation/injectx11/X11InputDevices.h"
#include "workstation/tray/WendrelTray.h"

KY_PROGRAM_VERSION(2, 6, 0, 0);

namespace {

constexpr const char* kProgramName = "Wendrel";
constexpr const char* kKillMessage = "KILL_RAZEV_APPLICATIONS";
constexpr int kExitFailed = 255;
// The nice step of the raised process priority (best effort).
constexpr int kRaisedNice = -10;

constexpr const char* kNoDNSServices =
    "RAZEV Client can not access the Bonjour service and will now exit.\n\n"
    "Please check your Bonjour installation and service settings.";
constexpr const char* kNetworkProblem =
    "RAZEV Client Monitoring Service detected a network problem and will now exit.\n"
    "Please check your network settings and connections\n\n\n";
constexpr const char* kUnrecoverable =
    "RAZEV Client Monitoring Service encountered an unrecoverable error and will now exit.\n";

void Info(const char* text)
{
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "%s", text);
}

// A message box where there is a screen; the text goes to the log in any
// case, and to standard error without a box.
void Alert(const std::string& text)
{
    QLS::Log(QLS::kTags<QLS::kError, kWSCategoryError>, "%s", text);
    if (QCoreApplication::instance() != nullptr && ShowWendrelAlert(text))
        return;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void RaisePriority()
{
    if (setpriority(PRIO_PROCESS, 0, kRaisedNice) != 0)
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "Wendrel: the process priority stays as it was");
}

// Waits for the kill message or a stop signal.
void RunUntilKilled(KyProgramMessageSocket& messages, int signals)
{
    for (;;) {
        pollfd fds[2] = {{messages.Descriptor(), POLLIN, 0}, {signals, POLLIN, 0}};
        const int ready = poll(fds, messages.IsOpen() ? 2 : 1, -1);
        if (ready < 0)
            continue;  // EINTR
        if ((fds[1].revents & POLLIN) != 0 || (!messages.IsOpen() && (fds[0].revents & POLLIN) != 0))
            return;
        if ((fds[0].revents & POLLIN) != 0 && messages.Receive(0) == kKillMessage)
            return;
    }
}

int Finish(int code)
{
    Info("Wendrel exiting");
    QLS::Stop();
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread inherits the mask.
    const sigset_t stop = KyStopSignals();
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    const int signals = signalfd(-1, &stop, SFD_CLOEXEC);

    QLS::Start();
    QLS::CLogManager::SetTagEnabled(QLS::kInfo, true);
    QLS::SetEnabled(true);
    Info("Starting Wendrel");
    CXCrashHandler::Install();

    const std::unique_ptr<KyRunningMutex> running = KyRunningMutex::TryAcquire("WENDREL_MUTEX");
    if (running == nullptr) {
        Info("Wendrel already running, exiting");
        QLS::Stop();
        return kExitFailed;
    }
    KyProgramMessageSocket messages(kProgramName);
    // The Qt loop, the icon and the boxes where there is an X display; the
    // plain wait without one.
    std::unique_ptr<WSForegroundWindows> windows = OpenX11ForegroundWindows(std::string());
    std::unique_ptr<QApplication> application;
    if (windows->Available())
        application = std::make_unique<QApplication>(argc, argv);

    std::unique_ptr<CWendrel> wendrel;
    int code = 0;
    try {
        wendrel = std::make_unique<CWendrel>(nullptr, OpenInputDevices(std::string()));
        if (!wendrel->DNSServicesReachable()) {
            Alert(kNoDNSServices);
            wendrel->Stop();
            wendrel.reset();
            return Finish(kExitFailed);
        }
        ArchiveCrashReport();
        RaisePriority();
        Info("Running Wendrel...");
        if (wendrel->Start() != 0)
            throw CDOFError("Error starting up Wendrel");
        CAppMonitorThread monitor(wendrel->Service(), std::move(windows));
        monitor.Start();
        if (application != nullptr) {
            WendrelTray tray;
            tray.Run(
                messages.IsOpen() ? messages.Descriptor() : -1, [&] { return messages.Receive(0) == kKillMessage; },
                signals);
        } else {
            RunUntilKilled(messages, signals);
        }
        Info("Stopping Wendrel...");
        monitor.Stop();
    } catch (const CDOFError& error) {
        Alert(std::string(kNetworkProblem) + error.what());
        code = kExitFailed;
    } catch (...) {
        Alert(kUnrecoverable);
        code = kExitFailed;
    }
    if (wendrel != nullptr) {
        wendrel->Stop();
        wendrel.reset();
    }
    application.reset();
    if (signals >= 0)
        close(signals);
    return Finish(code);
}
