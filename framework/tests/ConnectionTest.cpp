// KyDOF::Connection: framing, flushing, receiving blocks and datagrams, the
// block size limit, connect retries and close.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "framework/RPCPacket.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/ConnectionPair.h"
#include "framework/tests/ReportCapture.h"

using KyDOF::Connection;
using KyDOF::ReceiveTimeout;
using KyDOF::RPCPacket;

namespace {

// True as soon as one captured message contains the text anywhere in it. Tests pass a distinctive
// fragment, such as "exceeds the limit", so the rest of the wording can change without breaking
// them.
bool HasReport(ReportCapture& capture, const std::string& text)
{
    for (const std::string& message : capture.Messages())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

// Hands back an owned datagram socket ready for TakeSocket. Callers that need its address read it
// afterwards with GetLocalAddress. The checks are EXPECT rather than ASSERT because gtest's ASSERT
// macros return without a value and so do not compile in a function that returns one.
KyDataSocketPtr BoundDatagram()
{
    auto socket = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    EXPECT_EQ(socket->Open(AF_INET, KySocket::kDatagram), 0);
    EXPECT_EQ(socket->Bind(Loopback()), 0);
    return socket;
}

}  // namespace

// The 13 bytes are both blocks back to back, each behind its four-byte big-endian length: 4 + 3
// for the first and 4 + 2 for the second.
TEST(ConnectionTest, PeriodicSendsWaitForOneFlushAndLeaveInOrder)
{
    ConnectionPair pair;
    const uint8_t first[] = {1, 2, 3};
    const uint8_t second[] = {4, 5};
    ASSERT_TRUE(pair.connection.SendPeriodic(first, sizeof first));
    ASSERT_TRUE(pair.connection.SendPeriodic(second, sizeof second));
    EXPECT_FALSE(pair.PeerReadable(20000)) << "nothing leaves before the flush";
    ASSERT_TRUE(pair.connection.Flush());
    EXPECT_EQ(pair.PeerRead(13), (std::vector<uint8_t>{0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 2, 4, 5}));
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
}

// The threshold sits just above a lone empty block. Its 4 bytes stay queued and the call still
// returns true, since holding them back is no failure. The one-byte block raises the queue to 4 +
// 5 = 9 bytes, and the next call writes all of it, the empty block first.
TEST(ConnectionTest, FlushIfPendingWritesNothingBelowFiveBytes)
{
    ConnectionPair pair;
    ASSERT_TRUE(pair.connection.SendPeriodic(nullptr, 0));  // a 4-byte empty block
    EXPECT_TRUE(pair.connection.FlushIfPending());
    EXPECT_EQ(pair.connection.PendingBytes(), 4u);
    const uint8_t one[] = {9};
    ASSERT_TRUE(pair.connection.SendPeriodic(one, 1));
    EXPECT_TRUE(pair.connection.FlushIfPending());
    EXPECT_EQ(pair.PeerRead(9), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1, 9}));
}

// No Flush follows the send, so the 4 + 2 bytes can reach the peer only through SendAndFlush
// itself.
TEST(ConnectionTest, SendAndFlushWritesAtOnce)
{
    ConnectionPair pair;
    const uint8_t bytes[] = {7, 8};
    ASSERT_TRUE(pair.connection.SendAndFlush(bytes, sizeof bytes));
    EXPECT_EQ(pair.PeerRead(6), (std::vector<uint8_t>{0, 0, 0, 2, 7, 8}));
}

TEST(ConnectionTest, SendAndFlushLeavesBehindWhatWasQueuedBeforeIt)
{
    // The first flushed send finds a queued block and must take it along
    // first; the second finds the queue empty again and goes straight out.
    ConnectionPair pair;
    const uint8_t queued[] = {1};
    const uint8_t flushed[] = {2, 3};
    const uint8_t again[] = {4};
    ASSERT_TRUE(pair.connection.SendPeriodic(queued, sizeof queued));
    ASSERT_TRUE(pair.connection.SendAndFlush(flushed, sizeof flushed));
    ASSERT_TRUE(pair.connection.SendAndFlush(again, sizeof again));
    // One read covers 5 + 6 + 5 = 16 bytes, so a flushed block that overtook the queued one would
    // show up as a wrong byte order.
    EXPECT_EQ(pair.PeerRead(16), (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0, 2, 2, 3, 0, 0, 0, 1, 4}));
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
}

TEST(ConnectionTest, LargeStreamBlockGrowsTheReceiveBufferAndArrivesWhole)
{
    ConnectionPair pair;
    std::vector<uint8_t> payload(20000);
    // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so a piece
    // that is lost or shifted shows in the comparison unless the shift is a multiple of 256.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7);
    // Writing from a second thread lets Receive drain the socket meanwhile, so the test does not
    // depend on the whole block fitting into the socket buffers.
    std::thread writer([&] { pair.PeerWrite(Block(payload)); });
    ASSERT_TRUE(pair.connection.Receive(ReceiveTimeout::kShort));
    writer.join();
    // Header and payload make 20004 bytes. That is too much for 16384, and the next power of two
    // is 32768.
    EXPECT_EQ(pair.connection.GetReceiveBuffer().Capacity(), 32768u);
    RPCPacket packet;
    ASSERT_TRUE(pair.connection.FillPacket(packet));
    ASSERT_EQ(packet.WritePos(), payload.size());
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), packet.Data()));
    EXPECT_FALSE(pair.connection.FillPacket(packet)) << "one block per stream receive";
}

// A false from FillPacket therefore does not mean that the link failed: Receive succeeds on a
// header announcing zero bytes, and there is just no payload to hand out.
TEST(ConnectionTest, EmptyStreamBlockIsReceivedButYieldsNoPacket)
{
    ConnectionPair pair;
    pair.PeerWrite(BlockHeader(0));
    ASSERT_TRUE(pair.connection.Receive(ReceiveTimeout::kShort));
    RPCPacket packet;
    EXPECT_FALSE(pair.connection.FillPacket(packet));
}

TEST(ConnectionTest, BlockOverTheLimitFailsBeforeAnythingIsAllocated)
{
    ReportCapture capture;
    ConnectionPair pair;
    // Only the four header bytes are sent. Receive has to refuse on the announced length alone,
    // without waiting for a payload that never comes.
    pair.PeerWrite(BlockHeader(Connection::kMaxBlockSize + 1));
    EXPECT_FALSE(pair.connection.Receive(ReceiveTimeout::kShort));
    EXPECT_EQ(pair.connection.GetReceiveBuffer().Capacity(), 8192u) << "the buffer did not grow";
    EXPECT_TRUE(HasReport(capture, "exceeds the limit"));
}

// Counterpart of the test above: the limit itself is still allowed, and one byte more is refused.
TEST(ConnectionTest, BlockAtTheLimitIsAccepted)
{
    ConnectionPair pair;
    std::vector<uint8_t> payload(Connection::kMaxBlockSize, 0x5A);
    // The main thread has to read while this one writes, because a block of this size may not fit
    // into the socket buffers and the write would then wait for room.
    std::thread writer([&] { pair.PeerWrite(Block(payload)); });
    EXPECT_TRUE(pair.connection.Receive(ReceiveTimeout::kLong));
    writer.join();
    RPCPacket packet;
    ASSERT_TRUE(pair.connection.FillPacket(packet));
    EXPECT_EQ(packet.WritePos(), payload.size());
}

TEST(ConnectionTest, ReceiveTimesOutAndReportsWhenNothingArrives)
{
    ReportCapture capture;
    // The override belongs to the calling thread, so it works here only because Receive runs on
    // this same thread. Setting it to 0 at the end keeps the short timeout from reaching later
    // tests, which gtest runs on the same thread.
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 50);
    ConnectionPair pair;
    EXPECT_FALSE(pair.connection.Receive(ReceiveTimeout::kShort));
    EXPECT_TRUE(HasReport(capture, "Connection::Receive(): WaitForReadReady timeout"));
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 0);
}

// Two of the four header bytes arrive and then the stream ends. Receive fails as it does on a
// timeout, but a peer that goes away is not reported, whereas a timeout is.
TEST(ConnectionTest, PeerThatClosesMidHeaderFailsTheReceiveWithoutReport)
{
    ReportCapture capture;
    ConnectionPair pair;
    pair.PeerWrite({0, 0});
    pair.peer->Close();
    EXPECT_FALSE(pair.connection.Receive(ReceiveTimeout::kShort));
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(ConnectionTest, FlushThatCannotWriteKeepsTheDataAndReports)
{
    ReportCapture capture;
    KyDOF::SetThreadTimeoutOverride(KyDOF::kSendTimeout, 50);
    ConnectionPair pair;
    std::vector<uint8_t> chunk(Connection::kQueueLimitBytes / 4, 1);  // queued only: the flush below writes it
    bool flushed = true;
    // Each successful flush empties the queue again, so one chunk is pending per round. The loop
    // ends at the first flush that finds no room; 400 rounds, a hundred times the queue limit in
    // payload, only bound it.
    for (int i = 0; i < 400 && flushed; ++i) {  // the peer never reads: fill both socket buffers
        ASSERT_TRUE(pair.connection.SendPeriodic(chunk.data(), chunk.size()));
        flushed = pair.connection.Flush();
    }
    ASSERT_FALSE(flushed);
    // Either the wait ran out (data kept) or the write itself timed out.
    if (HasReport(capture, "Connection::Flush(): WaitForWriteReady timeout"))
        EXPECT_GT(pair.connection.PendingBytes(), 0u);
    else
        EXPECT_TRUE(HasReport(capture, "Connection::Flush(): WriteAll error"));
    KyDOF::SetThreadTimeoutOverride(KyDOF::kSendTimeout, 0);
}

// Three blocks of 4 + 1 bytes leave in one flush as a single 15-byte datagram. A single Receive
// then feeds three FillPacket calls, and the fourth call returns false because the datagram is
// used up.
TEST(ConnectionTest, DatagramCarriesSeveralBlocksInOrder)
{
    Connection receiver;
    receiver.TakeSocket(BoundDatagram());
    ASSERT_TRUE(receiver.SetOptions());
    KySocketAddress target;
    ASSERT_EQ(receiver.GetSocket()->GetLocalAddress(target), 0);

    Connection sender;
    auto socket = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    ASSERT_EQ(socket->Open(AF_INET, KySocket::kDatagram), 0);
    sender.TakeSocket(std::move(socket));
    sender.SetOptions();
    // A datagram connection is never connected here; this address is what the flush sends to.
    sender.SetRemoteAddress(target);
    for (uint8_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(sender.SendPeriodic(&i, 1));
    ASSERT_TRUE(sender.FlushIfPending());

    ASSERT_EQ(receiver.GetSocket()->WaitForReadReady(KyTime(5000000)), 0);
    ASSERT_TRUE(receiver.Receive(ReceiveTimeout::kShort));
    RPCPacket packet;
    for (uint8_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(receiver.FillPacket(packet));
        ASSERT_EQ(packet.WritePos(), 1u);
        EXPECT_EQ(packet.Data()[0], i);
    }
    EXPECT_FALSE(receiver.FillPacket(packet));
}

// Receive returns true for both cases, because a malformed datagram costs only itself. On a stream
// a bad length ends the link, as nothing marks where the next block would start.
TEST(ConnectionTest, ShortAndOversizedDatagramsAreDroppedAndTheConnectionStays)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        const char* report;  // expected report text, or null for none
    };
    const Case cases[] = {
        {"three bytes", {0, 0, 0}, nullptr},
        {"block claims more than the datagram", {0, 0, 0, 9, 1, 2}, "ReadFrom() size error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps a report raised in one from satisfying the other.
        ReportCapture capture;
        Connection receiver;
        receiver.TakeSocket(BoundDatagram());
        receiver.SetOptions();
        KySocketAddress target;
        ASSERT_EQ(receiver.GetSocket()->GetLocalAddress(target), 0);
        KyDataSocket sender;
        ASSERT_EQ(sender.Open(AF_INET, KySocket::kDatagram), 0);
        size_t n = c.datagram.size();
        ASSERT_EQ(sender.WriteTo(target, c.datagram.data(), n), 0);
        ASSERT_EQ(receiver.GetSocket()->WaitForReadReady(KyTime(5000000)), 0);
        EXPECT_TRUE(receiver.Receive(ReceiveTimeout::kShort));
        RPCPacket packet;
        EXPECT_FALSE(receiver.FillPacket(packet));
        if (c.report != nullptr) {
            EXPECT_TRUE(HasReport(capture, c.report));
        }
    }
}

// Connect is for stream sockets. A datagram connection gets its peer through SetRemoteAddress, as
// in the datagram test above.
TEST(ConnectionTest, ConnectRefusesADatagramSocket)
{
    Connection connection;
    connection.TakeSocket(BoundDatagram());
    EXPECT_FALSE(connection.Connect(Loopback(9)));
}

TEST(ConnectionTest, ConnectGivesUpSilentlyWhenEveryAttemptIsRefused)
{
    ReportCapture capture;
    Listener placeholder(-1);  // holds a port on which nobody listens
    Connection connection;
    InstallStreamSocket(connection);
    EXPECT_FALSE(connection.Connect(placeholder.address));
    EXPECT_FALSE(connection.IsConnected());
    // The streamed front() is evaluated only when the check fails, that is, when there is at least
    // one message, so it never runs on an empty list.
    EXPECT_TRUE(capture.Messages().empty()) << capture.Messages().front();
    // After the last refusal the connection still owns an open socket, although IsConnected is
    // false. Callers must not take a non-null socket as a sign of a link.
    ASSERT_NE(connection.GetSocket(), nullptr) << "the re-opened socket stays";
    EXPECT_TRUE(connection.GetSocket()->IsOpen());
}

TEST(ConnectionTest, ConnectRetriesUntilTheListenerAppears)
{
    // The port is bound now but does not listen yet. The connector thus has a fixed address to
    // try, and its first attempts are refused.
    Listener listener(-1);
    Connection connection;
    InstallStreamSocket(connection);
    std::atomic<bool> connected{false};
    std::thread connector([&] { connected = connection.Connect(listener.address); });
    // Refusals are 100 ms apart and there are ten of them: a listener that
    // starts after the first attempts is still reached.
    KySleepMilliseconds(250);
    // With attempts at about 0, 100 and 200 ms refused, the one near 300 ms is the first to find
    // the listener, well before the tenth near 900 ms.
    ASSERT_EQ(listener.socket.Listen(4), 0);
    connector.join();
    EXPECT_TRUE(connected.load());
    EXPECT_TRUE(connection.IsConnected());
}

TEST(ConnectionTest, StreamLinksProbeAnIdlePeer)
{
    ConnectionPair pair;
    int on = 0;
    socklen_t size = sizeof on;
    // The option is read back from the kernel, since waiting for a real keepalive probe would take
    // far too long by default.
    ASSERT_EQ(::getsockopt(pair.connection.GetSocket()->GetHandle(), SOL_SOCKET, SO_KEEPALIVE, &on, &size), 0);
    EXPECT_EQ(on, 1) << "a peer that vanished without closing is noticed";
}

// A second Close returns true although there is nothing left to close. Sending and receiving
// without a socket return false, so callers need not check for a null socket first.
TEST(ConnectionTest, CloseForgetsTheSocketAndIsRepeatable)
{
    ConnectionPair pair;
    EXPECT_TRUE(pair.connection.IsConnected());
    EXPECT_TRUE(pair.connection.Close());
    EXPECT_EQ(pair.connection.GetSocket(), nullptr);
    EXPECT_FALSE(pair.connection.IsConnected());
    EXPECT_TRUE(pair.connection.Close());
    const uint8_t byte = 1;
    EXPECT_FALSE(pair.connection.SendAndFlush(&byte, 1));
    EXPECT_FALSE(pair.connection.Receive(ReceiveTimeout::kShort));
}

TEST(ConnectionTest, RelinkReachesTheSameServerAgainOnAFreshSocket)
{
    KyServiceSocket listener;
    KySocketAddress address;
    ASSERT_EQ(listener.Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(listener.Bind(Loopback()), 0);
    ASSERT_EQ(listener.Listen(4), 0);
    ASSERT_EQ(listener.GetLocalAddress(address), 0);

    Connection connection;
    EXPECT_FALSE(connection.Relink()) << "never connected: nothing to relink to";
    auto socket = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    ASSERT_EQ(socket->Open(AF_INET, KySocket::kStream), 0);
    connection.TakeSocket(std::move(socket));
    connection.SetOptions();
    ASSERT_TRUE(connection.Connect(address));
    KyDataSocketPtr first;
    // The first link has to be accepted before the relink. Pending connections are handed out in
    // order, so the next Accept would otherwise return the old one.
    ASSERT_EQ(listener.Accept(first), 0);
    connection.Close();
    // Relink takes no address: it uses the one from the earlier Connect, which survives Close even
    // though the socket does not.
    ASSERT_TRUE(connection.Relink());
    KyDataSocketPtr second;
    ASSERT_EQ(listener.Accept(second), 0);
    const uint8_t byte = 42;
    ASSERT_TRUE(connection.SendAndFlush(&byte, 1));
    // Bounds the read below, so that a byte that never arrives fails the test instead of hanging
    // it.
    second->SetReadTimeout(KyTime(5000000));
    uint8_t got[5] = {};
    size_t n = 5;
    ASSERT_EQ(second->ReadAll(got, n), 0);
    // Index 4 is the first byte behind the four-byte length, hence the payload.
    EXPECT_EQ(got[4], 42);
}

TEST(ConnectionTest, BlocksThatArriveTogetherAreTakenInOrderAndAPartialOneIsCompletedLater)
{
    ConnectionPair pair;
    std::vector<uint8_t> bytes = Block({1});
    const std::vector<uint8_t> second = Block({2, 2});
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), {0, 0, 0, 3, 3});  // the first of a three-byte block
    pair.PeerWrite(bytes);
    ASSERT_TRUE(pair.connection.GetSocket()->WaitForReadReady(KyTime(5000000)) == 0);
    ASSERT_TRUE(pair.connection.Receive(ReceiveTimeout::kShort));
    RPCPacket packet;
    // The first read may or may not have brought everything; take what is
    // complete, then receive again until all three blocks came.
    std::vector<std::vector<uint8_t>> taken;
    bool sentRest = false;
    for (int turn = 0; turn < 10 && taken.size() < 3; ++turn) {
        // Takes every complete block before receiving again. An incomplete one makes FillPacket
        // return false and stays in the receive buffer, where later bytes join it.
        while (pair.connection.FillPacket(packet))
            taken.emplace_back(packet.Data(), packet.Data() + packet.WritePos());
        // Another Receive after the third block would wait for bytes that nobody sends, and would
        // fail on its timeout.
        if (taken.size() == 3)
            break;
        // The missing two bytes are sent once, and only after the complete blocks were taken, so
        // the third block is certain to have been cut in the middle: {3} first, {3, 3} later.
        if (!sentRest) {
            pair.PeerWrite({3, 3});
            sentRest = true;
        }
        ASSERT_TRUE(pair.connection.Receive(ReceiveTimeout::kShort));
    }
    EXPECT_EQ(taken, (std::vector<std::vector<uint8_t>>{{1}, {2, 2}, {3, 3, 3}}));
    EXPECT_FALSE(pair.connection.HasCompleteBlock());
}

// Two blocks arrive and none is taken, so Close finds unread data in the buffer. If it stayed,
// bytes of the old link would be read as the start of the next one.
TEST(ConnectionTest, CloseForgetsReceivedBytes)
{
    ConnectionPair pair;
    std::vector<uint8_t> bytes = Block({1});
    const std::vector<uint8_t> second = Block({2});
    bytes.insert(bytes.end(), second.begin(), second.end());
    pair.PeerWrite(bytes);
    ASSERT_TRUE(pair.connection.Receive(ReceiveTimeout::kShort));
    pair.connection.Close();
    EXPECT_FALSE(pair.connection.HasCompleteBlock());
    RPCPacket packet;
    EXPECT_FALSE(pair.connection.FillPacket(packet));
}

TEST(ConnectionTest, ABlockStillOnItsWayNeverSizesThePacket)
{
    ConnectionPair pair;
    std::vector<uint8_t> bytes = Block({1});
    bytes.insert(bytes.end(), {0x7F, 0xFF, 0xFF, 0xFF, 9});  // announces 2 GiB, one byte present
    pair.PeerWrite(bytes);
    ASSERT_TRUE(pair.connection.Receive(ReceiveTimeout::kShort));
    RPCPacket packet;
    ASSERT_TRUE(pair.connection.FillPacket(packet));
    // Noted after the first block has sized the packet, so that growth caused by the second header
    // alone would show.
    const uint64_t capacity = packet.Capacity();
    EXPECT_FALSE(pair.connection.FillPacket(packet));
    EXPECT_EQ(packet.Capacity(), capacity) << "nothing was allocated for the announced size";
    EXPECT_FALSE(pair.connection.Receive(ReceiveTimeout::kShort))
        << "the announced size is over the limit: the link is given up";
}

TEST(ConnectionTest, EveryTimedOutAttemptAsksThePeersReconnectServiceOnce)
{
    // A listener whose accept queue is full drops new connection requests,
    // so that connect attempts time out.
    Listener listener(0);
    std::vector<KyDataSocket> fillers(8);
    int queued = 0;
    for (KyDataSocket& filler : fillers) {
        ASSERT_EQ(filler.Open(AF_INET, KySocket::kStream), 0);
        // Without a short limit, the kernel would keep repeating a dropped connection request for
        // a long time before Connect gave up.
        filler.SetConnectTimeout(KyTime(200000));
        if (filler.Connect(listener.address) != 0)
            break;
        ++queued;
    }
    // Nobody accepts from this listener, so the queued connections keep their places. A filler
    // that failed to connect shows that the queue is full and that the connection under test will
    // time out too.
    ASSERT_LT(queued, 8) << "the accept queue never filled";

    KyDataSocket reconnectService;  // stands in for the peer's reconnect server
    KySocketAddress servicePort;
    ASSERT_EQ(reconnectService.Open(AF_INET, KySocket::kDatagram), 0);
    ASSERT_EQ(reconnectService.Bind(Loopback()), 0);
    ASSERT_EQ(reconnectService.GetLocalAddress(servicePort), 0);

    KyDOF::SetThreadTimeoutOverride(KyDOF::kConnectTimeout, 20);
    Connection connection;
    InstallStreamSocket(connection);
    connection.SetUseConnectTimeout(true);
    connection.SetReconnectPort(servicePort.GetPort());
    EXPECT_FALSE(connection.Connect(listener.address));
    KyDOF::SetThreadTimeoutOverride(KyDOF::kConnectTimeout, 0);

    int datagrams = 0;
    // Connect ran on this thread, so its datagrams have been waiting in the service's socket
    // buffer. The loop counts them until a wait passes with nothing more to read.
    while (reconnectService.WaitForReadReady(KyTime(200000)) == 0) {
        uint8_t bytes[64];
        size_t n = sizeof bytes;
        KySocketAddress from;
        ASSERT_EQ(reconnectService.ReadFrom(from, bytes, n), 0);
        ASSERT_EQ(n, 12u);
        EXPECT_EQ(KyDOF::LoadBigEndian<uint32_t>(bytes), 0x55AA524Du);
        EXPECT_EQ(KyDOF::LoadBigEndian<uint32_t>(bytes + 4), 0x7F000001u) << "names the connecting side";
        ++datagrams;
    }
    // One datagram per attempt: a skipped or doubled request would change the count. Timed-out
    // attempts number twenty, against the ten made when the peer refuses.
    EXPECT_EQ(datagrams, 20);
}
