// A server module under faults: peers that trickle, hold half-open links or
// never read their replies must not stall the steady callers of others; a
// stopped server recovers within one time-out, also when each call came from
// a process that left; calls whose callers hung up or waited past the time-out
// are dropped unexecuted; past the connection limit and at the descriptor
// limit it keeps serving and stays quiet when idle.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/ServerModule.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/EchoStub.h"
#include "framework/tests/LinkServerProcess.h"
#include "framework/tests/LinkTestSupport.h"
#include "framework/tests/ReportCapture.h"

extern char** environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A raw TCP link to 127.0.0.1:port; -1 when it could not be made.
int RawLink(uint16_t port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendBytes(int fd, const std::vector<uint8_t>& bytes)
{
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// True once the server has closed the link (end of stream or reset).
bool ClosedByServer(int fd, std::chrono::milliseconds within)
{
    const auto end = Clock::now() + within;
    uint8_t sink[4096];
    while (Clock::now() < end) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
    }
    return false;
}

bool ReportedContaining(ReportCapture& capture, const std::string& text)
{
    for (const std::string& message : capture.Messages())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

// Waits up to 5 s for the condition.
template <typename Condition>
bool Eventually(Condition condition)
{
    const auto end = Clock::now() + 5s;
    while (!condition() && Clock::now() < end)
        std::this_thread::sleep_for(5ms);
    return condition();
}

enum class Misbehaviour { kSlowloris, kHalfOpenLinks, kPipelineWithoutReading };

// Runs one misbehaving peer on a thread of its own until stopped.
class BadPeer {
public:
    BadPeer(Misbehaviour kind, uint16_t port) : kind_(kind), port_(port), thread_([this] { Run(); }) {}
    ~BadPeer()
    {
        stop_ = true;
        thread_.join();
        for (int fd : links_)
            ::close(fd);
    }
    // The pipelining link was closed by the server.
    bool CutOff() const { return cutOff_; }
    // Its links are open and it has begun to misbehave on them.
    bool Begun() const { return begun_; }

private:
    void Run()
    {
        switch (kind_) {
            case Misbehaviour::kSlowloris: {
                // A block of 1000 bytes, one byte every 50 ms.
                const int fd = Keep(RawLink(port_));
                SendBytes(fd, BlockHeader(1000));
                begun_ = true;
                while (!stop_ && SendBytes(fd, {0x11}))
                    std::this_thread::sleep_for(50ms);
                break;
            }
            case Misbehaviour::kHalfOpenLinks:
                for (int i = 0; i < 10; ++i)
                    SendBytes(Keep(RawLink(port_)), {0, 0});  // half a block header, then silence
                begun_ = true;
                break;
            case Misbehaviour::kPipelineWithoutReading: {
                const int fd = Keep(RawLink(port_, 4096));
                std::vector<uint8_t> request = Block(EchoRequestBytes(EchoStub::kEcho, 1024));
                while (!stop_ && !cutOff_) {
                    pollfd entry{fd, POLLOUT, 0};
                    if (::poll(&entry, 1, 50) <= 0)
                        continue;
                    const ssize_t n = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                        cutOff_ = true;
                    else if (n > 0 && n < static_cast<ssize_t>(request.size()))  // keep the framing whole
                        request.erase(request.begin(), request.begin() + n);
                    else if (n > 0)
                        request = Block(EchoRequestBytes(EchoStub::kEcho, 1024));
                    begun_ = begun_ || n > 0;
                }
                break;
            }
        }
        while (!stop_)
            std::this_thread::sleep_for(10ms);
    }
    int Keep(int fd)
    {
        links_.push_back(fd);
        return fd;
    }

    Misbehaviour kind_;
    uint16_t port_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> cutOff_{false};
    std::atomic<bool> begun_{false};
    std::vector<int> links_;
    std::thread thread_;
};

class MisbehavingPeerTest : public ::testing::TestWithParam<Misbehaviour> {};

}  // namespace

TEST_P(MisbehavingPeerTest, SteadyCallsOfOthersNeitherFailNorWait)
{
    EchoStub stub;
    KyDOF::ServerModule module("RAZEV_Test", "link", 1005);
    module.RegisterStub(&stub);
    const uint16_t port = ServeEcho(module);
    ASSERT_NE(port, 0);
    // A stalled server shows as failures after 2 s rather than 10.
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 2000);
    SteadyCaller caller(port);
    ASSERT_TRUE(caller.Connected());
    double ms = 0;
    ASSERT_TRUE(caller.Call(ms));
    ReportCapture capture;
    {
        BadPeer peer(GetParam(), port);
        ASSERT_TRUE(Eventually([&] { return peer.Begun(); }));
        // Thirty calls while the peer misbehaves; the pipelining one until
        // the server has given it up as well (within 300 calls). A server
        // that waited on the peer would fail each with the time-out.
        const bool pipelining = GetParam() == Misbehaviour::kPipelineWithoutReading;
        const SteadyCaller::Record record = caller.CallWhile([&](const SteadyCaller::Record& sofar) {
            return sofar.calls < 30 || (pipelining && !peer.CutOff() && sofar.calls < 300);
        });
        EXPECT_LE(record.failed, 1) << record.failed << " failed of " << record.calls;
        if (pipelining) {
            EXPECT_TRUE(peer.CutOff()) << "a peer that never reads its replies loses its link";
            EXPECT_TRUE(ReportedContaining(capture, "replies unread; link given up"));
        }
    }
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 0);
    module.StopReceiving();
}

INSTANTIATE_TEST_SUITE_P(Peers, MisbehavingPeerTest,
                         ::testing::Values(Misbehaviour::kSlowloris, Misbehaviour::kHalfOpenLinks,
                                           Misbehaviour::kPipelineWithoutReading),
                         [](const ::testing::TestParamInfo<Misbehaviour>& info) {
                             switch (info.param) {
                                 case Misbehaviour::kSlowloris:
                                     return "Slowloris";
                                 case Misbehaviour::kHalfOpenLinks:
                                     return "TenHalfOpenLinks";
                                 case Misbehaviour::kPipelineWithoutReading:
                                     return "PipelineWithoutReading";
                             }
                             return "Unknown";
                         });

TEST(ServerModuleFaultTest, StoppedServerDropsTheCallsOfCallersThatLeftAndAnswersOnItsReturn)
{
    // Each request takes 300 ms; the callers give up after 1 s. The calls
    // made while the server is stopped wait in its links; once it runs again
    // they must not be executed, before or after the calls that still wait.
    constexpr auto kTimeout = 1000ms;
    LinkServerProcess server({"--timeout", "1000", "--delay", "300"});
    ASSERT_NE(server.Port(), 0);
    for (uint32_t index : {KyDOF::kSendTimeout, KyDOF::kShortReceiveTimeout, KyDOF::kLongReceiveTimeout})
        KyDOF::SetThreadTimeoutOverride(index, static_cast<uint32_t>(kTimeout.count()));
    {
        SteadyCaller caller(server.Port());
        ASSERT_TRUE(caller.Connected());
        double ms = 0;
        ASSERT_TRUE(caller.Call(ms));
        server.Stop();
        const SteadyCaller::Record stopped = caller.CallFor(8s);
        EXPECT_EQ(stopped.failed, stopped.calls) << "nothing answers while the server is stopped";
        EXPECT_GE(stopped.calls, 3);
        server.Continue();
        const auto back = Clock::now();
        int calls = 0;
        bool answered = false;
        while (!answered && Clock::now() - back < 10s) {
            ++calls;
            answered = caller.Call(ms);
        }
        EXPECT_TRUE(answered);
        // The call before the stop and the calls since the return, at most,
        // and the last call made while it was stopped: that one had waited
        // only about the time-out when the server ran again, the others
        // seconds past it.
        const int executed = server.End();
        EXPECT_GE(executed, 2) << "the answered calls were executed";
        EXPECT_LE(executed, 2 + calls) << "the calls of callers that left were executed, of " << stopped.calls;
    }
    for (uint32_t index : {KyDOF::kSendTimeout, KyDOF::kShortReceiveTimeout, KyDOF::kLongReceiveTimeout})
        KyDOF::SetThreadTimeoutOverride(index, 0);
}

TEST(ServerModuleFaultTest, ARequestThatWaitedPastTheLongTimeOutIsDroppedUnexecuted)
{
    // The second link is accepted before the server gets busy, or connects
    // only while it is busy, so that it is accepted after its request has
    // waited, or was served once before (its socket emptied by a read not
    // long before): the request's arrival time must count in every case.
    enum class Second { kConnectsFirst, kConnectsWhileBusy, kServedBefore };
    for (const Second mode : {Second::kConnectsFirst, Second::kConnectsWhileBusy, Second::kServedBefore}) {
        SCOPED_TRACE(mode == Second::kConnectsFirst       ? "both links connect first"
                     : mode == Second::kConnectsWhileBusy ? "second link connects while the server is busy"
                                                          : "second link was served before");
        KyDOF::SetTimeout(KyDOF::kLongReceiveTimeout, 300);  // this test's process only
        // The first request takes long enough that the second has waited past
        // the time-out even when this thread is late to send it.
        EchoStub stub(2500);
        KyDOF::ServerModule module("RAZEV_Test", "link", 1005);
        module.RegisterStub(&stub);
        const uint16_t port = ServeEcho(module);
        ASSERT_NE(port, 0);
        ReportCapture capture;
        const int first = RawLink(port);
        int second = mode == Second::kConnectsWhileBusy ? -1 : RawLink(port);
        int before = 0;  // requests executed before the first link's
        if (mode == Second::kServedBefore) {
            ASSERT_TRUE(SendBytes(second, Block(EchoRequestBytes(EchoStub::kEcho, 8))));
            ASSERT_TRUE(Eventually([&] { return stub.executed == 1; }));
            before = 1;
        }
        ASSERT_TRUE(SendBytes(first, Block(EchoRequestBytes(EchoStub::kEcho, 8))));
        ASSERT_TRUE(Eventually([&] { return stub.started == before + 1; }))
            << "the server is busy with the first request";
        if (mode == Second::kConnectsWhileBusy)
            second = RawLink(port);
        ASSERT_TRUE(SendBytes(second, Block(EchoRequestBytes(EchoStub::kEcho, 8))));
        // The second request waits up to 2.5 s for the server, its caller only 300 ms.
        EXPECT_TRUE(Eventually([&] { return ReportedContaining(capture, "1 requests dropped unexecuted"); }));
        EXPECT_EQ(stub.executed, before + 1);
        EXPECT_EQ(stub.started, before + 1);
        ASSERT_TRUE(SendBytes(second, Block(EchoRequestBytes(EchoStub::kEcho, 8))));
        EXPECT_TRUE(Eventually([&] { return stub.executed == before + 2; }))
            << "a fresh request on the same link is served";
        ::close(first);
        ::close(second);
        module.StopReceiving();
    }
}

TEST(ServerModuleFaultTest, ACallWhoseCallerHungUpIsDroppedUndispatchedAndWhatAsksNoReplyRuns)
{
    // The server is busy with a first request while a second link sends one
    // request and then hangs up, or stays.
    const struct {
        const char* name;
        uint16_t method;
        bool hangUp;
        bool runs;
    } cases[] = {
        {"a call, caller gone", EchoStub::kEcho, true, false},
        {"a one-way request, sender gone", EchoStub::kNote, true, true},
        {"a call, caller still there", EchoStub::kEcho, false, true},
    };
    // The requests wait for the busy server far less than the long time-out.
    KyDOF::SetTimeout(KyDOF::kLongReceiveTimeout, 30000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EchoStub stub(500);
        KyDOF::ServerModule module("RAZEV_Test", "link", 1005);
        module.RegisterStub(&stub);
        const uint16_t port = ServeEcho(module);
        ASSERT_NE(port, 0);
        ReportCapture capture;
        const int first = RawLink(port);
        const int second = RawLink(port);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        ASSERT_TRUE(SendBytes(first, Block(EchoRequestBytes(EchoStub::kEcho, 8))));
        ASSERT_TRUE(Eventually([&] { return stub.started == 1; })) << "the server is busy with the first request";
        ASSERT_TRUE(SendBytes(second, Block(EchoRequestBytes(c.method, 8))));
        if (c.hangUp)
            ::shutdown(second, SHUT_RDWR);
        if (c.runs) {
            EXPECT_TRUE(Eventually([&] { return stub.executed == 2; }));
        } else {
            EXPECT_TRUE(Eventually([&] { return ReportedContaining(capture, "1 requests dropped unexecuted"); }));
            EXPECT_EQ(stub.started, 1);
        }
        EXPECT_EQ(ReportedContaining(capture, "caller hung up"), !c.runs);
        ::close(first);
        ::close(second);
        module.StopReceiving();
    }
}

namespace {

// One caller process (the link server program with --call): one echo call,
// given up after the time-out.
class CallerProcess {
public:
    CallerProcess(uint16_t port, int timeoutMilliseconds)
    {
        std::vector<std::string> args = {KY_LINK_SERVER_PATH, "--timeout", std::to_string(timeoutMilliseconds),
                                         "--call", std::to_string(port)};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
    }
    ~CallerProcess() { Status(); }
    CallerProcess(const CallerProcess&) = delete;
    CallerProcess& operator=(const CallerProcess&) = delete;

    // 0: answered in time; 1: not; 2: no link; -1: did not run or end.
    int Status()
    {
        if (pid_ > 0 && status_ == -1) {
            int raw = 0;
            while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
            }
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            pid_ = -1;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// A caller every 100 ms for the span, each a process of its own.
std::vector<std::unique_ptr<CallerProcess>> CallEvery100Milliseconds(uint16_t port, int timeoutMilliseconds,
                                                                     std::chrono::milliseconds span)
{
    std::vector<std::unique_ptr<CallerProcess>> callers;
    const auto start = Clock::now();
    for (auto next = start; next < start + span; next += 100ms) {
        std::this_thread::sleep_until(next);
        callers.push_back(std::make_unique<CallerProcess>(port, timeoutMilliseconds));
    }
    return callers;
}

}  // namespace

TEST(ServerModuleFaultTest, CallersThatLeftDuringAStopCostTheCallersAfterThemNothing)
{
    // Each request takes 50 ms, a caller comes every 100 ms, gives up after
    // 1 s and ends. The server keeps its own long time-outs (30 s), longer
    // than the stop: what tells it that the calls made during the stop are
    // dead is that their callers have gone. Executed, they would keep the
    // server busy for 3 s, and the callers after the stop would wait for them.
    constexpr int kTimeout = 1000;
    LinkServerProcess server({"--delay", "50"});
    ASSERT_NE(server.Port(), 0);
    ASSERT_EQ(CallerProcess(server.Port(), kTimeout).Status(), 0);
    server.Stop();
    {
        auto left = CallEvery100Milliseconds(server.Port(), kTimeout, 6s);
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ(left[i]->Status(), 1) << "caller " << i << " during the stop";
    }
    server.Continue();
    // The callers after the stop wait long enough to be answered on a loaded
    // machine; what they must not wait for shows in the count of requests
    // the server executed.
    constexpr int kPatientTimeout = 30000;
    auto after = CallEvery100Milliseconds(server.Port(), kPatientTimeout, 2s);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i]->Status(), 0) << "caller " << i << " after the stop was not answered";
    EXPECT_EQ(server.End(), 1 + static_cast<int>(after.size())) << "the calls made during the stop were executed";
}

namespace {

struct FloodCase {
    const char* name;
    std::vector<std::string> options;
    int links;        // idle links opened after the steady caller's
    int mayStayOpen;  // of those, at most this many stay (-1: any)
};

void PrintTo(const FloodCase& flood, std::ostream* out)
{
    *out << flood.name;
}

class FloodTest : public ::testing::TestWithParam<FloodCase> {};

}  // namespace

TEST_P(FloodTest, ServerKeepsServingAndIsQuietWhenIdle)
{
    const FloodCase& flood = GetParam();
    LinkServerProcess server(flood.options);
    ASSERT_NE(server.Port(), 0);
    SteadyCaller caller(server.Port());
    ASSERT_TRUE(caller.Connected());
    double ms = 0;
    ASSERT_TRUE(caller.Call(ms));
    std::vector<int> links;
    for (int i = 0; i < flood.links; ++i)
        links.push_back(RawLink(server.Port()));
    const SteadyCaller::Record record = caller.CallFor(1s);
    EXPECT_EQ(record.failed, 0) << "of " << record.calls;

    if (flood.mayStayOpen >= 0) {
        int open = 0;
        for (int fd : links)
            open += fd >= 0 && !ClosedByServer(fd, 200ms) ? 1 : 0;
        EXPECT_LE(open, flood.mayStayOpen) << "links past the limit are closed, the idle ones first";
    }

    // A spin detector, not a speed figure: an idle server takes (almost) no
    // CPU time in a second.
    const double before = server.CpuMilliseconds();
    std::this_thread::sleep_for(1s);
    const double used = server.CpuMilliseconds() - before;
    EXPECT_LT(used, 50.0) << "milliseconds of CPU in an idle second";
    ASSERT_TRUE(caller.Call(ms)) << "still serving";
    for (int fd : links)
        if (fd >= 0)
            ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Limits, FloodTest,
                         ::testing::Values(FloodCase{"PastTheConnectionLimit", {"--limit", "8"}, 30, 7},
                                           FloodCase{
                                               "AtTheDescriptorLimit", {"--nofile", "40", "--limit", "1000"}, 60, -1}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) { return info.param.name; });
