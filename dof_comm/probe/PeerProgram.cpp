#include "dof_comm/probe/PeerProgram.h"

#include <signal.h>

#include <cstdarg>
#include <cstdio>

#include "platform/KyStopSignals.h"

namespace KyDOF::Probe {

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
    const sigset_t stop = KyStopSignals();
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

int WaitForStopSignal()
{
    const sigset_t stop = KyStopSignals();
    int signal = 0;
    sigwait(&stop, &signal);
    return signal;
}

}  // namespace KyDOF::Probe
