/*
 * Drives a reconnect server with real UDP datagrams on loopback and watches which registered links
 * it closes. The fixture starts the server; a test registers probes under peer addresses, sends
 * datagrams that name such an address and waits on a probe's event. An ignored datagram leaves
 * nothing to wait for, so tests follow it with one for a sentinel link, whose closing shows that
 * the earlier ones were handled. Other tests use a real accepted socket, look at the reports of
 * failures, or start and stop servers without the fixture.
 */
#include "framework/ReconnectDatagram.h"
#include "framework/ReconnectServer.h"
#include "framework/tests/ReportCapture.h"
#include "platform/KyServiceSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kGuardMs = 10000;  // a hang guard, not a timing expectation
constexpr uint32_t kLoopback1 = 0x7F000001u;
// A second local address lets a datagram come from a host other than the one it names. Linux
// treats the whole 127 block as local without any setup.
constexpr uint32_t kLoopback2 = 0x7F000002u;

// A registered link that counts how often the server closed it.
struct Probe {
    // Atomic because the callback can run on the server's thread while the test reads the count.
    std::atomic<int> closes{0};
    KyEvent closed{1, 0};
    KyDOF::ReconnectServer::CloseLink Callback()
    {
        // The callback keeps a pointer to the probe, so the probe must stay in place for as long
        // as the link is registered.
        return [this] {
            // Counted before the event is set, so a test woken by the event already sees the new
            // count.
            ++closes;
            closed.Set();
        };
    }
};

std::vector<uint8_t> Datagram(const KySocketAddress& about)
{
    const KyDOF::ReconnectDatagram bytes = KyDOF::EncodeReconnectDatagram(about);
    return {bytes.begin(), bytes.end()};
}

class ReconnectServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.Start();
        // The port is known only once the started server has its socket; 0 means it did not get
        // that far in time.
        port = server.WaitForPort(kGuardMs);
        ASSERT_NE(port, 0);
        ASSERT_EQ(sender.Open(AF_INET, KySocket::kDatagram), 0);
        // The second argument identifies the link: RemoveLink takes it, and AddLink uses it to
        // tell a repeated registration from a newer link.
        server.AddLink(sentinelPeer, &sentinel, sentinel.Callback());
    }

    // Sends raw bytes to the server from the given local source address.
    void Send(const std::vector<uint8_t>& bytes, uint32_t source)
    {
        size_t size = bytes.size();
        // The size goes in as the length to send and comes back as the length sent, hence the
        // check below. Source port 0 lets the system choose, so the server can match only the
        // sender's address, not its port, with the peer named.
        ASSERT_EQ(sender.WriteTo(KySocketAddress(kLoopback1, port), bytes.data(), size, KySocketAddress(source, 0)), 0);
        ASSERT_EQ(size, bytes.size());
    }

    // Sends a genuine datagram for the sentinel link and waits until the
    // server handled it: every datagram sent before it has been handled too.
    void Flush()
    {
        // Works because datagrams from this sender to one loopback socket are handled in the order
        // sent. The sentinel's entry survives being closed, so Flush can be called repeatedly.
        Send(Datagram(sentinelPeer), kLoopback1);
        ASSERT_TRUE(sentinel.closed.Wait(kGuardMs));
    }

    // Probes outlive the server, which is destroyed (stopped) first.
    Probe a, b, c, sentinel;
    // The peer ports are just keys for the server's list; no socket needs to be open on them.
    const KySocketAddress peerA{kLoopback1, 40001};
    const KySocketAddress peerB{kLoopback1, 40002};
    const KySocketAddress peerC{kLoopback2, 40003};
    const KySocketAddress sentinelPeer{kLoopback1, 40099};
    KyDataSocket sender;
    KyDOF::ReconnectServer server;
    uint16_t port = 0;
};

TEST_F(ReconnectServerTest, GenuineDatagramClosesThatLinkEveryTimeItComes)
{
    server.AddLink(peerA, &a, a.Callback());
    server.AddLink(peerB, &b, b.Callback());
    Send(Datagram(peerA), kLoopback1);
    ASSERT_TRUE(a.closed.Wait(kGuardMs));
    Send(Datagram(peerA), kLoopback1);  // the entry stays until removed
    ASSERT_TRUE(a.closed.Wait(kGuardMs));
    // Makes the exact counts below meaningful: a third close or one of the wrong link would have
    // happened by now.
    Flush();
    EXPECT_EQ(a.closes, 2);
    EXPECT_EQ(b.closes, 0);
}

TEST_F(ReconnectServerTest, MalformedForgedOrUnknownDatagramsChangeNothing)
{
    server.AddLink(peerA, &a, a.Callback());
    server.AddLink(peerC, &c, c.Callback());
    std::vector<uint8_t> shortOne = Datagram(peerA);
    shortOne.pop_back();
    std::vector<uint8_t> longOne = Datagram(peerA);
    longOne.push_back(0);
    std::vector<uint8_t> badMagic = Datagram(peerA);
    badMagic[0] = 0x54;

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t source;
    } cases[] = {
        {"11 bytes", shortOne, kLoopback1},
        {"13 bytes", longOne, kLoopback1},
        {"bad magic", badMagic, kLoopback1},
        {"names 127.0.0.2, sent from 127.0.0.1", Datagram(peerC), kLoopback1},
        {"names 127.0.0.1, sent from 127.0.0.2", Datagram(peerA), kLoopback2},
        {"unregistered port", Datagram(KySocketAddress(kLoopback1, 40009)), kLoopback1},
        {"empty", {}, kLoopback1},
    };
    // Flushing after each case ties an unwanted close to the datagram that caused it. The empty
    // case is a real datagram of length 0, and the flush after it also shows that the server goes
    // on receiving.
    for (const auto& bad : cases) {
        Send(bad.bytes, bad.source);
        Flush();
        EXPECT_EQ(a.closes, 0) << bad.what;
        EXPECT_EQ(c.closes, 0) << bad.what;
    }
    // The same datagram from the address it names is honoured.
    Send(Datagram(peerC), kLoopback2);
    ASSERT_TRUE(c.closed.Wait(kGuardMs));
    EXPECT_EQ(a.closes, 0);
}

TEST_F(ReconnectServerTest, SendReconnectMessageSendsFromTheNamedAddress)
{
    server.AddLink(peerC, &c, c.Callback());
    // The peer is on the second loopback address. Since the server ignores a datagram whose source
    // differs from the address named, the close proves that the message left from that address.
    ASSERT_TRUE(server.SendReconnectMessage(KySocketAddress(kLoopback1, port), peerC));
    ASSERT_TRUE(c.closed.Wait(kGuardMs));
    EXPECT_EQ(c.closes, 1);
}

TEST_F(ReconnectServerTest, NewerLinkWithTheSamePeerClosesAndReplacesTheOlder)
{
    server.AddLink(peerA, &a, a.Callback());
    server.AddLink(peerA, &b, b.Callback());
    // Needs no waiting: the older link is closed within the AddLink call itself.
    EXPECT_EQ(a.closes, 1);
    EXPECT_EQ(b.closes, 0);
    server.AddLink(peerA, &b, b.Callback());  // the same link again closes nothing
    EXPECT_EQ(b.closes, 0);
    Send(Datagram(peerA), kLoopback1);
    ASSERT_TRUE(b.closed.Wait(kGuardMs));
    Flush();
    EXPECT_EQ(a.closes, 1);
    EXPECT_EQ(b.closes, 1);
}

TEST_F(ReconnectServerTest, RemovedLinkIsNotClosed)
{
    server.AddLink(peerA, &a, a.Callback());
    server.AddLink(peerB, &a, a.Callback());
    // One key was registered under two peers, and this single call has to drop both entries.
    server.RemoveLink(&a);
    Send(Datagram(peerA), kLoopback1);
    Send(Datagram(peerB), kLoopback1);
    Flush();
    EXPECT_EQ(a.closes, 0);
}

TEST_F(ReconnectServerTest, AcceptedSocketIsShutDownAndItsWaitingReaderWakes)
{
    KyServiceSocket listener;
    ASSERT_EQ(listener.Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(listener.Bind(KySocketAddress(kLoopback1, 0)), 0);
    ASSERT_EQ(listener.Listen(4), 0);
    KySocketAddress listening;
    ASSERT_EQ(listener.GetLocalAddress(listening), 0);
    KyDataSocket client;
    ASSERT_EQ(client.Open(AF_INET, KySocket::kStream), 0);
    // Connects before Accept is called: the listening socket's backlog completes the connection.
    ASSERT_EQ(client.Connect(listening), 0);
    KyDataSocketPtr accepted;
    ASSERT_EQ(listener.Accept(accepted), 0);
    // The socket is registered under its remote address, which is the client's local address; that
    // is why the message below names clientLocal.
    ASSERT_TRUE(server.AddSocket(accepted.get()));

    tKySocketResult readResult = -1;
    std::thread reader([&] {
        char byte;
        size_t size = 1;
        readResult = accepted->ReadAll(&byte, size);  // no time-out: only the shutdown ends it
    });
    KySocketAddress clientLocal;
    ASSERT_EQ(client.GetLocalAddress(clientLocal), 0);
    ASSERT_TRUE(server.SendReconnectMessage(KySocketAddress(kLoopback1, port), clientLocal));
    // The result may be read only after the join, since the reader thread writes it without a
    // lock.
    reader.join();
    EXPECT_EQ(readResult, kKySockRes_Closed);
    // Taken off the server's list before it is closed, so the server cannot act on a closed
    // socket. The server only shuts the socket down; closing it stays with the owner, and the
    // Close below still succeeds.
    server.RemoveSocket(accepted.get());
    EXPECT_EQ(accepted->Close(), 0);
    // The client sees its server side go away.
    char byte;
    size_t size = 1;
    // A bound against hanging: 10000 ms x 1000 = 10,000,000 microseconds, or 10 s.
    client.SetReadTimeout(KyTime(kGuardMs * 1000LL));
    EXPECT_EQ(client.ReadAll(&byte, size), kKySockRes_Closed);
}

TEST_F(ReconnectServerTest, SocketWithoutPeerIsReportedAndNotRegistered)
{
    ReportCapture reports;
    // Opened but never connected, so there is no remote address to register it under.
    KyDataSocket unconnected;
    ASSERT_EQ(unconnected.Open(AF_INET, KySocket::kStream), 0);
    EXPECT_FALSE(server.AddSocket(&unconnected));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].severity, 2);
    EXPECT_EQ(reports.Reports()[0].file, "framework/ReconnectServer");
    EXPECT_EQ(reports.Messages()[0], "ReconnectService::AddSocket(): GetRemoteAddress error");
}

TEST_F(ReconnectServerTest, FailedSendIsReported)
{
    ReportCapture reports;
    // Port 0 is no destination: the system refuses the datagram.
    EXPECT_FALSE(server.SendReconnectMessage(KySocketAddress(kLoopback1, 0), peerA));
    ASSERT_EQ(reports.Messages().size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(reports.Messages()[0].rfind("ESocket::ReconnectService - error on client write: ", 0), 0u)
        << reports.Messages()[0];
}

// The port is free again once the server has stopped: its socket is closed.
void ExpectPortFree(uint16_t port)
{
    KyDataSocket probe;
    ASSERT_EQ(probe.Open(AF_INET, KySocket::kDatagram), 0);
    // Binds to address 0, meaning all local addresses, which fails while another socket still
    // holds the port.
    EXPECT_EQ(probe.Bind(KySocketAddress(0u, port)), 0);
}

TEST(ReconnectServerStop, StopShutsTheSocketAndJoinsTheThread)
{
    KyDOF::ReconnectServer server;
    server.Start();
    const uint16_t port = server.WaitForPort(kGuardMs);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.IsRunning());
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    ExpectPortFree(port);
    server.Stop();  // again: nothing left to do
}

TEST(ReconnectServerStop, ProcessWideServerIsStoppedAndDeletedByDestroyInstance)
{
    KyDOF::ReconnectServer* first = KyDOF::ReconnectServer::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(KyDOF::ReconnectServer::Instance(), first);
    EXPECT_EQ(first->GetPort(), 0);  // made, not started
    first->Start();
    const uint16_t port = first->WaitForPort(kGuardMs);
    ASSERT_NE(port, 0);
    // Deletes the object, so the pointer must not be used after this; the port was copied out
    // beforehand.
    KyDOF::ReconnectServer::DestroyInstance();
    ExpectPortFree(port);
    KyDOF::ReconnectServer::DestroyInstance();  // nothing to destroy
}

TEST(ReconnectServerStop, StoppingAServerThatNeverStartedReturns)
{
    KyDOF::ReconnectServer server;
    // There is no thread to wake or join here, and Stop must return all the same.
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
}

}  // namespace
