// razevprobe: a test peer of the object transport. "serve" runs a server
// module with the probe object (filled from name=value arguments) on
// 127.0.0.1 until SIGTERM or SIGINT; "call" pairs a client module with such a
// server and makes the calls named on its command line. Both print what they
// exchange, one line each. "node", "observe" and "browse" find each other
// through DNS-SD (ProbeNodeRoles.h).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dof_comm/probe/PeerProgram.h"
#include "dof_comm/probe/ProbeLink.h"
#include "dof_comm/probe/ProbeNodeRoles.h"
#include "framework/RPCPacket.h"
#include "framework/RPCPacketWriter.h"
#include "framework/SendManager.h"
#include "framework/TransportTimeouts.h"
#include "platform/KyProgramHelp.h"

using namespace KyDOF::Probe;

namespace {

// Printed on misuse and also appended to the help text, so a new command needs its line here.
constexpr const char* kUsage =
    "usage: razevprobe serve [--port N] [name=value ...]\n"
    "       razevprobe call --port N command ...\n"
    "       razevprobe node [--name NAME] [--observer INSTANCE]\n"
    "       razevprobe observe [--name NAME] [--host-id HOST_ID]\n"
    "       razevprobe browse INSTANCE\n"
    "commands: get KEY | count | pair POS | put KEY VALUE | record FIRST LAST |\n"
    "          recorded | add A B | pause MS |\n"
    "          raw one-way|two-way INTERFACE OBJECT METHOD DISPATCHER HEX|-\n";

// Returns 2, so callers can print the usage and leave with one statement; 1 is used for failures
// at run time.
int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Accepts a whole decimal number that fits in 32 bits and leaves value untouched otherwise. "12"
// and "-3" pass; "12x", "" and "3000000000" do not.
bool ParseInt(const char* text, int32_t& value)
{
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // The explicit range test matters where long has 64 bits: 3000000000 then parses without an
    // error but does not fit.
    if (errno != 0 || end == text || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// The probe object of the server, printing every call it serves.
class TracingProbe : public ProbeObject {
public:
    // Each override runs the base method first and prints its results afterwards; the base has
    // released its lock by then, so printing does not hold up other calls.
    void GetValue(const std::string& key, std::string& value) override
    {
        ProbeObject::GetValue(key, value);
        Line("server: GetValue(%s) -> \"%s\"", key.c_str(), value.c_str());
    }
    int32_t GetCount(int32_t& count) override
    {
        const int32_t status = ProbeObject::GetCount(count);
        Line("server: GetCount() -> %d, status %d", count, status);
        return status;
    }
    int32_t GetPair(int32_t position, std::string& name, std::string& value) override
    {
        const int32_t status = ProbeObject::GetPair(position, name, value);
        Line("server: GetPair(%d) -> %s=%s, status %d", position, name.c_str(), value.c_str(), status);
        return status;
    }
    void Put(const std::string& key, const std::string& value) override
    {
        ProbeObject::Put(key, value);
        Line("server: Put(%s, %s) (one-way)", key.c_str(), value.c_str());
    }
    void Record(int32_t value) override
    {
        ProbeObject::Record(value);
        Line("server: Record(%d) (one-way)", value);
    }
    int32_t GetRecorded(int32_t& count, std::string& values) override
    {
        const int32_t status = ProbeObject::GetRecorded(count, values);
        Line("server: GetRecorded() -> %d values, status %d", count, status);
        return status;
    }
    int32_t Add(int32_t a, int32_t b, int32_t& sum) override
    {
        const int32_t status = ProbeObject::Add(a, b, sum);
        Line("server: Add(%d, %d) -> %d, status %d", a, b, sum, status);
        return status;
    }
    // The exception among the overrides: it prints before and after, so that lines of calls served
    // during the pause can be seen between the two.
    int32_t Pause(int32_t milliseconds, int32_t& paused) override
    {
        // Shows the time asked for, before the base method limits it.
        Line("server: Pause(%d) begins", milliseconds);
        const int32_t status = ProbeObject::Pause(milliseconds, paused);
        Line("server: Pause(%d) ends, status %d", milliseconds, status);
        return status;
    }
};

// A request made of the header fields and argument bytes given in hex ("-":
// none), sent as it is through the client's module, one-way or waiting for
// the reply, whose bytes after the header are printed in hex.
bool SendRaw(KyDOF::ClientModule& module, char** args)
{
    // Returns false only for arguments that cannot be used, which Call answers with the usage.
    // Once the packet has been built the result is true, even if sending fails or no reply comes.
    const bool twoWay = std::strcmp(args[0], "two-way") == 0;
    if (!twoWay && std::strcmp(args[0], "one-way") != 0)
        return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 takes the prefix into account: "0x10" is 16, "010" is 8 and "10" is 10. The other
    // numbers go through ParseInt and are decimal only.
    const unsigned long long interfaceId = std::strtoull(args[1], &end, 0);
    if (errno != 0 || end == args[1] || *end != '\0')
        return false;
    int32_t object = 0;
    int32_t method = 0;
    int32_t dispatcher = 0;
    // The method and dispatcher fields have 16 bits, so values outside 0 to 65535 are refused
    // rather than cut off. The object may be negative; -1 becomes 4294967295 in the cast below.
    if (!ParseInt(args[2], object) || !ParseInt(args[3], method) || method < 0 || method > UINT16_MAX ||
        !ParseInt(args[4], dispatcher) || dispatcher < 0 || dispatcher > UINT16_MAX)
        return false;
    std::vector<uint8_t> bytes;
    const std::string hex = std::strcmp(args[5], "-") == 0 ? std::string() : std::string(args[5]);
    // Two digits make a byte, so an odd length cannot be split evenly.
    if (hex.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const std::string pair = hex.substr(i, 2);
        // strtoul alone would accept a sign or a blank, as in "+1", so both characters are checked
        // first.
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        // For example, "0aff" yields the bytes 10 and 255.
        bytes.push_back(static_cast<uint8_t>(std::strtoul(pair.c_str(), nullptr, 16)));
    }
    KyDOF::RPCPacket packet(interfaceId, static_cast<uint32_t>(object), static_cast<uint16_t>(method),
                            static_cast<uint16_t>(dispatcher));
    {
        // The writer lives in its own block and is gone before the packet is sent.
        KyDOF::RPCPacketWriter writer(packet);
        writer.WriteBytes(bytes.data(), bytes.size());
    }
    if (!twoWay) {
        Line(module.SendRequestNoResponse(packet) ? "client: raw sent one-way" : "client: raw not sent");
        return true;
    }
    // The reply arrives in the same packet object, replacing the request as what the loop below
    // reads.
    if (!module.SendRequestWithResponse(packet, false)) {
        Line("client: raw no reply");
        return true;
    }
    std::string reply;
    char digits[3];
    // Starts behind the header and ends at the write position, so a reply without a body prints as
    // an empty string.
    for (uint64_t i = KyDOF::RPCPacket::kHeaderSize; i < packet.WritePos(); ++i) {
        // Two digits and the terminating null fill the three characters exactly.
        std::snprintf(digits, sizeof digits, "%02x", packet.Data()[i]);
        reply += digits;
    }
    Line("client: raw reply %s", reply.c_str());
    return true;
}

// Sets up the same link as ServeOnLoopback, but with the tracing object and a message when
// listening fails. It then waits for a stop signal in this thread, while the module receives in
// its own.
int Serve(int argc, char** argv)
{
    int32_t port = 0;
    std::vector<std::string> assignments;
    for (int i = 0; i < argc; ++i) {
        // A "--port" that comes last has no value; it falls through to the assignments, where Fill
        // skips it for lack of an '='.
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], port) || port < 0 || port > 65535)
                return Usage();
        } else {
            assignments.emplace_back(argv[i]);
        }
    }
    // The stop signals are taken by sigwait below; every thread started from
    // here on inherits the blocked mask.
    BlockStopSignals();

    TracingProbe object;
    // Filled before the module receives anything, so the first client already sees all the values.
    if (!object.Fill(assignments))
        Line("server: arguments that are not name=value were ignored");
    KyDOF::ServerModule module(kServiceType, "probe", 1005);
    KyDOF::Probe::ProbeStub stub(&object);
    module.RegisterStub(&stub);
    auto socket = std::make_unique<KyServiceSocket>();
    KySocketAddress local;
    if (socket->Open(AF_INET, KySocket::kStream) != kKySockRes_Success ||
        socket->Bind(KySocketAddress(kLoopback, static_cast<uint16_t>(port))) != kKySockRes_Success ||
        socket->GetLocalAddress(local) != kKySockRes_Success) {
        Line("server: cannot listen on 127.0.0.1:%d", port);
        return 1;
    }
    // The socket must be in place before the state changes and the receive thread starts.
    module.SetServiceSocket(std::move(socket));
    module.SetState(KyDOF::ServerModule::kOnline);
    module.StartReceiving();
    // Gives the port really bound, which matters for port 0. It is printed once receiving has
    // started, so a program reading this line can connect at once.
    Line("PORT %u", local.GetPort());

    WaitForStopSignal();
    // Ends receiving while the object and stub still exist; they are destroyed only when the
    // function returns.
    module.StopReceiving();
    Line("server: stopped");
    return 0;
}

// Works through the commands from left to right over a single connection. Each branch moves i past
// its own arguments and the loop adds one more for the command word.
int Call(int argc, char** argv)
{
    // The port must come first, unlike in Serve, where it may stand anywhere among the arguments.
    if (argc < 2 || std::strcmp(argv[0], "--port") != 0)
        return Usage();
    int32_t port = 0;
    // Zero is refused here: a client needs the actual port, which the server prints.
    if (!ParseInt(argv[1], port) || port <= 0 || port > 65535)
        return Usage();
    // Counts calls that came back with a nonzero status; one is enough for exit status 1.
    int failures = 0;
    {
        ProbeClient client(static_cast<uint16_t>(port));
        if (!client.Connected()) {
            Line("client: cannot reach 127.0.0.1:%d", port);
            return 1;
        }
        ProbeProxy& probe = client.Proxy();
        for (int i = 2; i < argc; ++i) {
            const std::string command = argv[i];
            // Arguments after the command word. In "add 1 2 count" it is 3 at "add", and 0 at
            // "count".
            const int left = argc - i - 1;
            int32_t a = 0;
            int32_t b = 0;
            if (command == "get" && left >= 1) {
                // A preset text, so the printed line shows when the call brought nothing back. An
                // unknown key gives no error here, as GetValue has no status.
                std::string value = "(no reply)";
                probe.GetValue(argv[++i], value);
                Line("client: GetValue(%s) -> \"%s\"", argv[i], value.c_str());
            } else if (command == "count") {
                int32_t count = -1;
                const int32_t status = probe.GetCount(count);
                Line("client: GetCount() -> %d, status %d", count, status);
                failures += status != 0;
            } else if (command == "pair" && left >= 1 && ParseInt(argv[i + 1], a)) {
                ++i;
                std::string name;
                std::string value;
                const int32_t status = probe.GetPair(a, name, value);
                // The status is printed but not counted as a failure, so asking for a position
                // past the end keeps the exit status at 0.
                Line("client: GetPair(%d) -> %s=%s, status %d", a, name.c_str(), value.c_str(), status);
            } else if (command == "put" && left >= 2) {
                probe.Put(argv[i + 1], argv[i + 2]);
                Line("client: Put(%s, %s) sent one-way", argv[i + 1], argv[i + 2]);
                i += 2;
            } else if (command == "record" && left >= 2 && ParseInt(argv[i + 1], a) && ParseInt(argv[i + 2], b)) {
                i += 2;
                // Both ends are included: "record 3 5" sends 3, 4 and 5 as separate calls. If the
                // first is greater than the last, nothing is sent.
                for (int32_t v = a; v <= b; ++v)
                    probe.Record(v);
                Line("client: Record(%d..%d) sent one-way", a, b);
            } else if (command == "recorded") {
                int32_t count = -1;
                std::string values;
                // Waits for its reply, so the list it prints shows what the server had recorded
                // when it handled this call.
                const int32_t status = probe.GetRecorded(count, values);
                Line("client: GetRecorded() -> %d values [%s], status %d", count, values.c_str(), status);
                failures += status != 0;
            } else if (command == "add" && left >= 2 && ParseInt(argv[i + 1], a) && ParseInt(argv[i + 2], b)) {
                i += 2;
                int32_t sum = 0;
                const int32_t status = probe.Add(a, b, sum);
                Line("client: Add(%d, %d) -> %d, status %d", a, b, sum, status);
                failures += status != 0;
            } else if (command == "pause" && left >= 1 && ParseInt(argv[i + 1], a)) {
                ++i;
                int32_t paused = 0;
                const int32_t status = probe.Pause(a, paused);
                Line("client: Pause(%d) -> %d, status %d", a, paused, status);
                failures += status != 0;
            } else if (command == "raw" && left >= 6 && SendRaw(client.Module(), argv + i + 1)) {
                i += 6;
            } else {
                // Also reached by known commands with too few or unreadable arguments. The
                // commands before this one have been carried out already.
                Line("client: unknown command or missing argument: %s", command.c_str());
                return Usage();
            }
        }
    }
    // Comes after the block above, so the client and its connection are gone before the send
    // manager is.
    KyDOF::SendManager::Destroy();
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Help is handled before the argument count, so asking for it ends with status 0 and not with
    // the usage error.
    if (KyHelpAsked(argc, argv,
                    std::string("A test peer of the transport and the nodes: serves or calls a probe object, or\n"
                                "publishes, observes or browses nodes.\n") +
                        kUsage))
        return 0;
    if (argc < 2)
        return Usage();
    // Read before a role is chosen, so the settings are in place when the first module is created.
    KyDOF::ReadTimeoutSettings();
    // Each role gets the arguments after its own name: in "razevprobe call --port 5000 count",
    // Call sees "--port" as argv[0].
    if (std::strcmp(argv[1], "serve") == 0)
        return Serve(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "call") == 0)
        return Call(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "node") == 0)
        return RunNode(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "observe") == 0)
        return RunObserver(argc - 2, argv + 2);
    // Without an instance name this falls through to the usage, so RunBrowser has an argv[0] to
    // use.
    if (std::strcmp(argv[1], "browse") == 0 && argc >= 3)
        return RunBrowser(argc - 2, argv + 2);
    return Usage();
}
