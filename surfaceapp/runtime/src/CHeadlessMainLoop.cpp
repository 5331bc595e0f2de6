#include "surfaceapp/runtime/CHeadlessMainLoop.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

sigset_t ExitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void CHeadlessMainLoop::BlockExitSignals()
{
    const sigset_t set = ExitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CHeadlessMainLoop::CHeadlessMainLoop()
{
    BlockExitSignals();
    const sigset_t set = ExitSignals();
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    signalFd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

CHeadlessMainLoop::~CHeadlessMainLoop()
{
    if (wakeFd_ >= 0)
        close(wakeFd_);
    if (signalFd_ >= 0)
        close(signalFd_);
}

int CHeadlessMainLoop::Run(const std::function<void()>& onWake)
{
    if (!IsReady())
        return -1;
    exitSignal_.store(0);
    while (!quit_.load()) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {signalFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        Serve((fds[0].revents & POLLIN) != 0, (fds[1].revents & POLLIN) != 0, onWake);
    }
    return FinishRun();
}

bool CHeadlessMainLoop::Serve(bool wakeReadable, bool signalReadable, const std::function<void()>& onWake)
{
    if (signalReadable) {
        signalfd_siginfo info{};
        if (read(signalFd_, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info))) {
            exitSignal_.store(static_cast<int>(info.ssi_signo));
            Quit(0);
        }
    }
    if (wakeReadable) {
        uint64_t count = 0;
        (void)!read(wakeFd_, &count, sizeof(count));
        if (!quit_.load() && onWake)
            onWake();
    }
    return quit_.load();
}

int CHeadlessMainLoop::FinishRun()
{
    quit_.store(false);
    return exitCode_.load();
}

void CHeadlessMainLoop::Wake()
{
    const uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof(one));
}

void CHeadlessMainLoop::Quit(int exitCode)
{
    exitCode_.store(exitCode);
    quit_.store(true);
    Wake();
}
