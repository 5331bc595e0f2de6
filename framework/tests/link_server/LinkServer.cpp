// ky_link_server: a server module with the echo stub on 127.0.0.1, for tests
// that stop, starve or flood a server in a process of its own. Prints
// "port N" once it serves and ends when its standard input closes, with the
// line "executed N": the requests its stub executed.
// Options: --timeout MS (send and both receive time-outs), --delay MS (each
// request takes that long), --limit N (connection limit), --nofile N
// (descriptor limit of the process). With --call PORT it serves nothing: it
// makes one echo call to the server on that port and ends, with status 0 when
// the call was answered in time, 1 when not, 2 when it could not connect.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/ServerModule.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/EchoStub.h"
#include "framework/tests/LinkTestSupport.h"
#include "platform/KyProgramHelp.h"

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: ky_link_server [--timeout MS] [--delay MS] [--limit N] [--nofile N]\n"
                    "Serves the echo stub on 127.0.0.1, prints \"port N\" and ends when its standard input\n"
                    "closes."))
        return 0;
    int delay = 0;
    unsigned callPort = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const unsigned value = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        if (std::strcmp(argv[i], "--timeout") == 0) {
            KyDOF::SetTimeout(KyDOF::kSendTimeout, value);
            KyDOF::SetTimeout(KyDOF::kShortReceiveTimeout, value);
            KyDOF::SetTimeout(KyDOF::kLongReceiveTimeout, value);
        } else if (std::strcmp(argv[i], "--call") == 0) {
            callPort = value;
        } else if (std::strcmp(argv[i], "--delay") == 0) {
            delay = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--limit") == 0) {
            KyDOF::SetConnectionLimit(value);
        } else if (std::strcmp(argv[i], "--nofile") == 0) {
            rlimit limit{value, value};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                std::perror("setrlimit");
        }
    }
    if (callPort != 0) {
        SteadyCaller caller(static_cast<uint16_t>(callPort));
        double milliseconds = 0;
        return !caller.Connected() ? 2 : caller.Call(milliseconds) ? 0 : 1;
    }
    EchoStub stub(delay);
    KyDOF::ServerModule module("RAZEV_Test", "link", 1005);
    module.RegisterStub(&stub);
    const uint16_t port = ServeEcho(module);
    if (port == 0)
        return 1;
    std::printf("port %u\n", port);
    std::fflush(stdout);
    char sink[64];
    while (::read(0, sink, sizeof sink) > 0) {
    }
    module.StopReceiving();
    std::printf("executed %d\n", stub.executed.load());
    std::fflush(stdout);
    return 0;
}
