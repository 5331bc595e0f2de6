// The transport against plain sockets, over loopback, contenders alternating
// in one run, each figure the median of several rounds with their spread:
//  - two-way calls (16-byte and 1 KiB payloads each way) against a raw TCP
//    ping-pong of blocks of the same sizes between the same two threads (the
//    server's receive thread serves the raw side from inside a one-way call);
//    R = call median / raw median, per round;
//  - a stream of one-way calls of 1 KiB against a send() per message of the
//    same blocks, in short turns alternated within each round; R = raw time
//    / call time, per round (above 1: faster);
//  - wake-ups of an idle client process (a paired client module doing
//    nothing) over 10 s, from the voluntary switches of all its threads; once
//    with the transport alone and once with the log manager started too,
//    whose 100 ms collection tick is a fixed period of its own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_echo.h"
#include "bench/bench_support.h"
#include "platform/QLSLog.h"

using namespace KyDOF;
using namespace Bench;

namespace {

// Block sizes on the wire (length field included) of a request and its
// reply, as the marshalling writes them.
template <typename Write>
int32_t BlockBytes(Write write)
{
    RPCPacket packet(BenchInterface::kInterfaceId, 0, 0, 1);
    RPCPacketWriter writer(packet);
    write(writer);
    return static_cast<int32_t>(4 + packet.WritePos());
}

// Times rounds raw ping-pongs served by the receive thread.
bool RawPingPong(Interface& proxy, int rounds, int32_t requestBytes, int32_t replyBytes, std::vector<double>& samples)
{
    LoopbackListener listener;
    if (listener.port == 0)
        return false;
    MServePingPong::Call(proxy, listener.port, rounds, requestBytes, replyBytes);
    const int fd = listener.Accept();
    if (fd < 0)
        return false;
    std::vector<uint8_t> request(static_cast<size_t>(requestBytes));
    std::vector<uint8_t> reply(static_cast<size_t>(replyBytes));
    bool ok = true;
    for (int i = 0; i < rounds && ok; ++i) {
        const auto start = Clock::now();
        ok = WriteFull(fd, request.data(), request.size()) && ReadFull(fd, reply.data(), reply.size());
        samples.push_back(Microseconds(Clock::now() - start));
    }
    ::close(fd);
    return ok;
}

// Per-round ratios of two-way call medians to raw ping-pong medians.
// Per-round ratios of two-way call medians to raw ping-pong medians; the raw
// side runs as one connection per round, its round trips timed one by one.
template <typename Call>
bool CompareTwoWay(const char* label, Interface& proxy, int32_t requestBytes, int32_t replyBytes, Call call)
{
    constexpr int kRounds = 9;
    constexpr int kPerRound = 3000;
    Rounds rounds;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> rawSamples;
        if (!AlternateRounds(
                1, kPerRound, call, [](int) { return true; }, rounds) ||
            !RawPingPong(proxy, kPerRound, requestBytes, replyBytes, rawSamples))
            return false;
        rounds.bMedians.back() = Median(rawSamples);
        rounds.ratios.back() = rounds.aMedians.back() / rounds.bMedians.back();
    }
    char note[160];
    std::snprintf(note, sizeof note, "[call %.2f us, raw %.2f us; blocks %d/%d bytes]", Median(rounds.aMedians),
                  Median(rounds.bMedians), requestBytes, replyBytes);
    PrintRatio(label, rounds.ratios, note);
    return true;
}

// One round of count one-way calls, closed by a two-way call that sees them all.
double OneWaySeconds(Interface& proxy, const std::string& payload, int count)
{
    int32_t before = 0;
    MNoteCount::Call(proxy, before);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        MNote::Call(proxy, payload);
    int32_t after = 0;
    while (MNoteCount::Call(proxy, after) == 0 && after - before < count) {
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One round of count blocks, each with its own send(), to a sink served by
// the receive thread; ends when the sink has read them all. Both ends have
// the socket buffer sizes of a transport connection, so that only the way of
// sending differs.
double SendPerMessageSeconds(Interface& proxy, int32_t blockBytes, int count)
{
    LoopbackListener listener;
    MServeSink::Call(proxy, listener.port, count, blockBytes);
    const int fd = listener.Accept();
    if (fd < 0)
        return -1;
    SetBufferSizes(fd, kConnectionReceiveBufferBytes, kConnectionSendBufferBytes);
    std::vector<uint8_t> block(static_cast<size_t>(blockBytes));
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        if (!WriteFull(fd, block.data(), block.size()))
            break;
    uint8_t done = 0;
    ReadFull(fd, &done, 1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(fd);
    return seconds;
}

// Sum of the voluntary context switches of every thread of a process.
long VoluntarySwitches(pid_t pid)
{
    long total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

// An idle client process: forked before this process starts any thread, it
// waits for the server's port, pairs, makes one call and then does nothing.
struct IdleClient {
    pid_t pid = -1;
    int portPipe[2] = {-1, -1};
    int readyPipe[2] = {-1, -1};

    explicit IdleClient(bool withLogging)
    {
        if (::pipe(portPipe) != 0 || ::pipe(readyPipe) != 0)
            return;
        pid = ::fork();
        if (pid != 0)
            return;
        uint16_t port = 0;
        if (::read(portPipe[0], &port, sizeof port) != sizeof port)
            ::_exit(1);
        if (withLogging)
            QLS::Start();
        ClientModule client("RAZEV_Bench", "bench");
        Interface proxy;
        int32_t count = 0;
        if (!Probe::ConnectClient(client, port) || !client.BindInterface(proxy, 0) ||
            MNoteCount::Call(proxy, count) != 0)
            ::_exit(1);
        const char ready = 1;
        if (::write(readyPipe[1], &ready, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    bool Start(uint16_t port)
    {
        char ready = 0;
        return pid > 0 && ::write(portPipe[1], &port, sizeof port) == sizeof port &&
               ::read(readyPipe[0], &ready, 1) == 1;
    }
    ~IdleClient()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (int fd : {portPipe[0], portPipe[1], readyPipe[0], readyPipe[1]})
            if (fd >= 0)
                ::close(fd);
    }
};

}  // namespace

int main()
{
    IdleClient idle(false);
    IdleClient idleLogging(true);

    EchoPair pair;
    if (!pair.Paired())
        return 1;
    Interface& proxy = pair.proxy;
    const uint16_t port = pair.port;

    // Idle clients first, while this process is quiet.
    if (!idle.Start(port) || !idleLogging.Start(port)) {
        std::fprintf(stderr, "idle clients did not start\n");
        return 1;
    }
    KySleepMilliseconds(1000);
    const long before = VoluntarySwitches(idle.pid);
    const long beforeLogging = VoluntarySwitches(idleLogging.pid);
    KySleepMilliseconds(10000);
    const double perSecond = (VoluntarySwitches(idle.pid) - before) / 10.0;
    const double perSecondLogging = (VoluntarySwitches(idleLogging.pid) - beforeLogging) / 10.0;
    std::printf("idle client wake-ups per second: %.1f  (10 s, voluntary switches of all threads)\n", perSecond);
    std::printf(
        "idle client wake-ups per second with the log manager started: %.1f  (its 100 ms collection tick "
        "is a fixed period)\n",
        perSecondLogging);

    for (int i = 0; i < 20000; ++i)  // warm up: pool, caches, branch predictors
        CallEcho16(proxy, i);

    const int32_t request16 = BlockBytes([](RPCPacketWriter& p) {
        for (int i = 0; i < 4; ++i)
            p.WriteInt32(0);
    });
    const int32_t reply16 = request16 + 4;  // the same values back, then the status
    bool ok = CompareTwoWay("two-way 16 B vs raw TCP", proxy, request16, reply16,
                            [&](int i) { return CallEcho16(proxy, i); });

    const std::string kilobyte(1024, 'k');
    const int32_t request1k = BlockBytes([&](RPCPacketWriter& p) { p.WriteString(kilobyte); });
    const int32_t reply1k = request1k + 4;
    std::string echoed;
    ok = ok && CompareTwoWay("two-way 1 KiB vs raw TCP", proxy, request1k, reply1k, [&](int) {
             return MEchoText::Call(proxy, kilobyte, echoed) == 0 && echoed.size() == kilobyte.size();
         });

    // Each round: pairs of short turns of both contenders, the order swapped
    // every pair, so that a change of the machine's load meets both alike.
    constexpr int kRounds = 9;
    constexpr int kPairsPerRound = 8;
    constexpr int kMessages = 6250;  // per turn: 50,000 per contender and round
    std::vector<double> ratios, oursRates, rawRates;
    OneWaySeconds(proxy, kilobyte, kMessages);  // warm up
    for (int round = 0; round < kRounds && ok; ++round) {
        double ours = 0, raw = 0;
        for (int pair = 0; pair < kPairsPerRound && ok; ++pair) {
            double rawTurn = 0;
            if (pair % 2 == 0) {
                ours += OneWaySeconds(proxy, kilobyte, kMessages);
                rawTurn = SendPerMessageSeconds(proxy, request1k, kMessages);
            } else {
                rawTurn = SendPerMessageSeconds(proxy, request1k, kMessages);
                ours += OneWaySeconds(proxy, kilobyte, kMessages);
            }
            ok = rawTurn > 0;
            raw += rawTurn;
        }
        const double messages = double(kMessages) * kPairsPerRound;
        ratios.push_back(raw / ours);
        oursRates.push_back(messages / ours / 1000);
        rawRates.push_back(messages / raw / 1000);
    }
    if (ok) {
        char note[200];
        std::snprintf(note, sizeof note,
                      "[send-per-message time / one-way stream time; each round %d alternated pairs of %d messages; "
                      "%.0f k vs %.0f k messages/s]",
                      kPairsPerRound, kMessages, Median(oursRates), Median(rawRates));
        PrintRatio("one-way 1 KiB vs send per message", ratios, note);
    }

    // A one-way call after the send manager has slept for a while: the time
    // until the server has executed it (the flush interval included).
    std::vector<double> latencies;
    for (int round = 0; round < 9 && ok; ++round) {
        KySleepMilliseconds(200);
        const int32_t before = pair.target.notes.load();
        const auto start = Clock::now();
        MNote::Call(proxy, kilobyte);
        while (pair.target.notes.load() == before && Clock::now() - start < std::chrono::seconds(5))
            std::this_thread::yield();
        ok = pair.target.notes.load() != before;
        latencies.push_back(Microseconds(Clock::now() - start));
    }
    if (ok) {
        const Spread s = SpreadOf(latencies);
        std::printf(
            "one-way after 200 ms idle, arrival in us: %.0f  (rounds %.0f .. %.0f, %zu rounds; the flush "
            "interval is 2000)\n",
            s.median, s.low, s.high, latencies.size());
    }

    if (!ok) {
        std::fprintf(stderr, "a benchmark round failed\n");
        return 1;
    }
    return 0;
}
