#include "dof_comm/probe/PeerProgram.h"

#include <signal.h>

#include <cstdarg>
#include <cstdio>

namespace KyDOF::Probe {
namespace {

sigset_t StopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    return stop;
}

}  // namespace

void Line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void BlockStopSignals()
{
    const sigset_t stop = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

int WaitForStopSignal()
{
    const sigset_t stop = StopSignals();
    int signal = 0;
    sigwait(&stop, &signal);
    return signal;
}

}  // namespace KyDOF::Probe
