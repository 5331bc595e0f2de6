// attributepeer: the other process of the attribute interface's tests. Serves
// the attribute stub over a FakeAttributeTarget on 127.0.0.1 (port from
// --port, else chosen by the system), prints "PORT <n>" once serving, prints
// every transport report as "report: <message>", and stops on SIGTERM or
// SIGINT.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "dof_comm/probe/PeerProgram.h"
#include "dof_comm/tests/AttributeService.h"
#include "framework/KyDOFErrorReporter.h"
#include "platform/KyProgramHelp.h"

namespace {

std::mutex outputLock;

void Line(const char* prefix, const char* text)
{
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("%s%s\n", prefix, text);
    std::fflush(stdout);
}

void PrintReport(void*, int, const char*, int, const char* message)
{
    Line("report: ", message);
}

}  // namespace

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: attributepeer [--port N]\n"
                    "The attribute interface's test peer: serves attribute objects on 127.0.0.1 (port 0 or N)."))
        return 0;
    long port = 0;
    if (argc == 3 && std::strcmp(argv[1], "--port") == 0) {
        char* end = nullptr;
        errno = 0;
        port = std::strtol(argv[2], &end, 10);
        if (errno != 0 || *end != '\0' || port < 0 || port > 65535)
            argc = 0;
    }
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: attributepeer [--port N]\n");
        return 2;
    }
    // Blocked before any thread starts, so that only sigwait takes them.
    KyDOF::Probe::BlockStopSignals();
    KyDOFInstallErrorReporter(&PrintReport, nullptr);

    int status = 0;
    {
        AttributeService service(static_cast<uint16_t>(port));
        if (service.Port() == 0) {
            Line("", "cannot listen on 127.0.0.1");
            status = 1;
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "%u", service.Port());
            Line("PORT ", text);
            KyDOF::Probe::WaitForStopSignal();
        }
    }
    KyDOFInstallErrorReporter(nullptr, nullptr);
    return status;
}
