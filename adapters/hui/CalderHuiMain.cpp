// CalderHUI: the HUI bridge for one application: CalderHUI [name [first port]].
#include <signal.h>

#include <cstdio>
#include <string>

#include "CalderHuiTop.h"
#include "platform/CXCrashHandler.h"
#include "platform/KyLogSetup.h"
#include "platform/QLSLog.h"
#include "platform/QLSTags.h"

namespace {

// Waits for SIGTERM or SIGINT; both are blocked before any thread starts.
void WaitForTheEnd(const sigset_t& set)
{
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    CXCrashHandler::Install();
    KyLogSetup("CalderHui");

    const std::string name = argc > 1 ? argv[1] : "The App With No Name";
    const std::string basePort = argc > 2 ? argv[2] : "1";
    int32_t port = 0;
    if (!ParseHuiBasePort(basePort, port)) {
        // The ports' tables hold 32 driver ports: anything else would index past them.
        QLS::Log(QLS::kTags<QLS::kError>, "base port must be 1 to 29");
        std::fprintf(stderr, "base port must be 1 to 29\n");
        KyLogShutdown();
        return 1;
    }
    CalderHuiTop* top = CalderHuiTop::GetInstance();
    if (!RunHuiBridge(*top, name, basePort)) {
        KyLogShutdown();
        return 1;
    }
    WaitForTheEnd(set);
    CalderHuiTop::DeleteInstance();
    KyLogShutdown();
    return 0;
}
