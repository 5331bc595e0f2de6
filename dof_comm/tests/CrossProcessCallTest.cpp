// Remote calls between two processes over loopback: a razevprobe server and
// this test as client (or a razevprobe client for settings-driven runs).
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/probe/ProbeLink.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "dof_comm/tests/RawRequest.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/ReportCapture.h"
#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"

using namespace KyDOF;
using namespace KyDOF::Probe;

namespace {

uint16_t LocalPort(ClientModule& module)
{
    KySocketAddress local;
    if (module.GetConnection() == nullptr || module.GetConnection()->GetSocket() == nullptr ||
        module.GetConnection()->GetSocket()->GetLocalAddress(local) != 0)
        return 0;
    return local.GetPort();
}

}  // namespace

TEST(CrossProcessCallTest, OneWayCallsArriveInOrder)
{
    ProbeServerProcess server;
    ASSERT_NE(server.Port(), 0);
    ProbeClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    constexpr int kCalls = 2000;
    std::string expected;
    for (int i = 0; i < kCalls; ++i) {
        client.Proxy().Record(i);
        if (i > 0)
            expected += ",";
        expected += std::to_string(i);
    }
    int32_t count = -1;
    std::string values;
    ASSERT_EQ(client.Proxy().GetRecorded(count, values), 0);
    EXPECT_EQ(count, kCalls);
    EXPECT_EQ(values, expected);
}

TEST(CrossProcessCallTest, TwoWayCallsReturnOutputsAndStatus)
{
    ProbeServerProcess server({"alpha=one", "beta=two"});
    ASSERT_NE(server.Port(), 0);
    ProbeClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    ProbeProxy& probe = client.Proxy();

    std::string value;
    probe.GetValue("alpha", value);
    EXPECT_EQ(value, "one");
    int32_t count = -1;
    EXPECT_EQ(probe.GetCount(count), 0);
    EXPECT_EQ(count, 2);
    std::string name = "x";
    value = "y";
    EXPECT_EQ(probe.GetPair(1, name, value), 0);
    EXPECT_EQ(name, "beta");
    EXPECT_EQ(value, "two");
    EXPECT_EQ(probe.GetPair(5, name, value), ProbeObject::kNoSuchPosition);
    EXPECT_EQ(name, "") << "the stub starts every output empty";
    int32_t sum = 0;
    EXPECT_EQ(probe.Add(2, 40, sum), 0);
    EXPECT_EQ(sum, 42);
    std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
    EXPECT_EQ(probe.Reverse(bytes), 5) << "an in-out sequence travels both ways";
    EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 4, 3, 2, 1}));
    probe.Put("gamma", "three");
    probe.GetValue("gamma", value);
    EXPECT_EQ(value, "three") << "a one-way call goes out before the next two-way one";
}

TEST(CrossProcessCallTest, DispatchFailuresGiveNoReplyAndLeaveTheConnectionUsable)
{
    ProbeServerProcess server;
    ASSERT_NE(server.Port(), 0);
    ProbeClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    ClientModule& module = client.Module();
    const uint16_t port = LocalPort(module);
    ASSERT_NE(port, 0);

    for (const RawRequestCase& c : kFailingRequests) {
        SCOPED_TRACE(c.name);
        // Sent one-way, the request leaves nothing behind: the next call on
        // the very same connection is answered.
        RPCPacket oneWay;
        c.Build(oneWay);
        ASSERT_TRUE(module.SendRequestNoResponse(oneWay));
        int32_t sum = 0;
        EXPECT_EQ(client.Proxy().Add(c.expectedCode, 1, sum), 0);
        EXPECT_EQ(sum, c.expectedCode + 1);
        EXPECT_EQ(LocalPort(module), port) << "still the first connection";
    }

    // Sent two-way, nothing comes back: the exchange fails after the short
    // receive time-out, and the next call is answered again.
    SetThreadTimeoutOverride(kShortReceiveTimeout, 300);
    for (const RawRequestCase& c : kFailingRequests) {
        SCOPED_TRACE(c.name);
        RPCPacket twoWay;
        c.Build(twoWay);
        EXPECT_FALSE(module.SendRequestWithResponse(twoWay, false));
        int32_t sum = 0;
        EXPECT_EQ(client.Proxy().Add(c.expectedCode, 2, sum), 0);
        EXPECT_EQ(sum, c.expectedCode + 2);
    }
    SetThreadTimeoutOverride(kShortReceiveTimeout, 0);
}

TEST(CrossProcessCallTest, SilentPeerTimesOutAndItsLateReplyIsNeverTakenForTheNextCall)
{
    KyTestSettingsHome home;
    ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/shortreceive", "1000"), 0u);
    ProbeServerProcess server;
    ASSERT_NE(server.Port(), 0);
    // The client process reads its time-outs from the settings store. The
    // first call outlasts the 1 s short receive time-out; its reply comes
    // late, and the second call (same method, same header) must get its own.
    ProbeProcess client({"call", "--port", std::to_string(server.Port()), "pause", "1500", "pause", "1"},
                        {"DODOREZE_HOME=" + home.Folder()});
    ASSERT_TRUE(client.Started());
    const std::vector<std::string> lines = client.RemainingLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "client: Pause(1500) -> 0, status -1");
    EXPECT_EQ(lines[1], "client: Pause(1) -> 1, status 0");
    EXPECT_EQ(client.Wait(), 1) << "one call failed";
}

namespace {

// Whether the failure of a call came from its time-out: the reply reader
// reports every time-out, and a link the peer closed without a word.
bool ReportedATimeOut(ReportCapture& capture)
{
    for (const std::string& message : capture.Messages())
        if (message.find("timeout") != std::string::npos)
            return true;
    return false;
}

}  // namespace

// A peer killed in the middle of a call fails the call through its closed
// link, where a peer that only stays silent fails it through the time-out.
TEST(CrossProcessCallTest, PeerKilledMidCallFailsTheCallThroughTheClosedLink)
{
    const struct {
        const char* what;
        bool kill;
        uint32_t timeoutMs;  // the call's receive time-out
        bool timedOut;
    } cases[] = {
        // Without the kill the call would wait for the reply for two minutes.
        {"killed", true, 120000, false},
        {"silent", false, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeServerProcess server;
        ASSERT_NE(server.Port(), 0);
        ProbeClient client(server.Port());
        ASSERT_TRUE(client.Connected());
        ReportCapture capture;
        SetThreadTimeoutOverride(kShortReceiveTimeout, c.timeoutMs);
        std::thread killer([&] {
            if (c.kill && !server.WaitForLine("server: Pause(60000) begins").empty())
                server.Kill(SIGKILL);
        });
        int32_t paused = -7;
        const int32_t status = client.Proxy().Pause(60000, paused);
        killer.join();
        SetThreadTimeoutOverride(kShortReceiveTimeout, 0);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(paused, -7) << "outputs stay as they were on a failed call";
        EXPECT_EQ(ReportedATimeOut(capture), c.timedOut) << "the failure came from the closed link, not a time-out";
    }
}

TEST(CrossProcessCallTest, ServerKeepsServingOtherClients)
{
    ProbeServerProcess server;
    ASSERT_NE(server.Port(), 0);
    ProbeClient steady(server.Port());
    ASSERT_TRUE(steady.Connected());
    int32_t sum = 0;
    ASSERT_EQ(steady.Proxy().Add(1, 1, sum), 0);

    {
        // A client process killed while it waits for its reply.
        ProbeProcess doomed({"call", "--port", std::to_string(server.Port()), "pause", "300"});
        ASSERT_FALSE(server.WaitForLine("server: Pause(300) begins").empty());
        doomed.Kill(SIGKILL);
        doomed.Wait();
    }
    {
        // A client that sends half a block and goes away.
        KyDataSocket half;
        ASSERT_EQ(half.Open(AF_INET, KySocket::kStream), 0);
        ASSERT_EQ(half.Connect(KySocketAddress(kLoopback, server.Port())), 0);
        const uint8_t bytes[] = {0, 0, 0, 40, 1, 2, 3};
        size_t n = sizeof bytes;
        ASSERT_EQ(half.WriteAll(bytes, n), 0);
    }
    {
        // A client announcing a block far over the limit.
        KyDataSocket huge;
        ASSERT_EQ(huge.Open(AF_INET, KySocket::kStream), 0);
        ASSERT_EQ(huge.Connect(KySocketAddress(kLoopback, server.Port())), 0);
        const uint8_t bytes[] = {0x7F, 0xFF, 0xFF, 0xFF};
        size_t n = sizeof bytes;
        ASSERT_EQ(huge.WriteAll(bytes, n), 0);
        uint8_t answer = 0;
        n = 1;
        huge.SetReadTimeout(KyTime(20000000));
        EXPECT_NE(huge.ReadAll(&answer, n), 0) << "the server drops the link instead of waiting for 2 GiB";
    }
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(steady.Proxy().Add(i, 1, sum), 0);
        EXPECT_EQ(sum, i + 1);
    }
}

TEST(CrossProcessCallTest, MoreThanSixtyFourClientsAreAllServed)
{
    ProbeServerProcess server;
    ASSERT_NE(server.Port(), 0);
    constexpr int kClients = 100;
    std::vector<std::unique_ptr<ProbeClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<ProbeClient>(server.Port()));
        ASSERT_TRUE(clients.back()->Connected()) << i;
    }
    // Newest first, so that the last connections accepted are served first.
    for (int i = kClients - 1; i >= 0; --i) {
        int32_t sum = 0;
        ASSERT_EQ(clients[i]->Proxy().Add(i, 1000, sum), 0) << i;
        EXPECT_EQ(sum, i + 1000);
    }
}
