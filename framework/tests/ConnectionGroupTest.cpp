// ConnectionGroup: waiting on members and the listening socket, accepting,
// removing members, serving every member however many there are, and the
// limits of accepted links (partial blocks, idleness, count, buffer size).
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "framework/ConnectionGroup.h"
#include "framework/RPCPacket.h"
#include "framework/ReconnectServer.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/ConnectionPair.h"
#include "platform/LibraryHeap.h"

using KyDOF::Connection;

namespace {

// A member made from a connected pair: the group owns the connection side
// once it is added; the peer side stays with the test.
struct Member {
    KyDOF::ConnectionPtr owned;
    Connection* connection;
    KyDataSocketPtr peer;
};

Member MakeMember(KyServiceSocket& listener, const KySocketAddress& address)
{
    Member member;
    auto socket = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    EXPECT_EQ(socket->Open(AF_INET, KySocket::kStream), 0);
    EXPECT_EQ(socket->Connect(address), 0);
    EXPECT_EQ(listener.Accept(member.peer), 0);
    member.owned = KyDOF::MakeConnection();
    member.connection = member.owned.get();
    member.connection->TakeSocket(std::move(socket));
    return member;
}

// A group with two members made from connected pairs.
struct TwoMembers {
    Listener listener;
    ConnectionGroup group;
    Member a = MakeMember(listener.socket, listener.address);
    Member b = MakeMember(listener.socket, listener.address);
    TwoMembers()
    {
        group.Add(std::move(a.owned));
        group.Add(std::move(b.owned));
    }
};

void Send(KyDataSocket& socket, uint8_t byte)
{
    size_t n = 1;
    ASSERT_EQ(socket.WriteAll(&byte, n), 0);
}

}  // namespace

TEST(ConnectionGroupTest, EmptyGroupWaitsOutItsTime)
{
    ConnectionGroup group;
    Connection* connection = reinterpret_cast<Connection*>(1);
    EXPECT_FALSE(group.Wait(connection, KyTime(20000)));
    EXPECT_EQ(connection, nullptr);
}

TEST(ConnectionGroupTest, TwoReadableMembersComeFromTwoWaits)
{
    TwoMembers m;
    ConnectionGroup& group = m.group;
    Member& a = m.a;
    Member& b = m.b;
    Send(*a.peer, 1);
    Send(*b.peer, 2);
    // Both are readable once both bytes are in: wait for the second first.
    ASSERT_EQ(b.connection->GetSocket()->WaitForReadReady(KyTime(5000000)), 0);
    ASSERT_EQ(a.connection->GetSocket()->WaitForReadReady(KyTime(5000000)), 0);
    Connection* first = nullptr;
    Connection* second = nullptr;
    ASSERT_TRUE(group.Wait(first, KyTime(5000000)));
    ASSERT_TRUE(group.Wait(second, KyTime(0)));  // no new poll needed
    EXPECT_EQ(std::set<Connection*>({first, second}), std::set<Connection*>({a.connection, b.connection}));
}

TEST(ConnectionGroupTest, RemovedMemberIsHandedBackAndNeverReturned)
{
    TwoMembers m;
    ConnectionGroup& group = m.group;
    Member& a = m.a;
    Member& b = m.b;
    Send(*a.peer, 1);
    ASSERT_EQ(a.connection->GetSocket()->WaitForReadReady(KyTime(5000000)), 0);
    KyDOF::ConnectionPtr back = group.Remove(a.connection);
    EXPECT_EQ(back.get(), a.connection);
    EXPECT_EQ(group.Remove(a.connection), nullptr) << "no member any more";
    Send(*b.peer, 1);
    Connection* ready = nullptr;
    ASSERT_TRUE(group.Wait(ready, KyTime(5000000)));
    EXPECT_EQ(ready, b.connection);
    EXPECT_EQ(b.connection->ReceiveAvailable(), Connection::Arrival::kData);
    EXPECT_FALSE(group.Wait(ready, KyTime(20000))) << "the removed member is readable but no longer watched";
    EXPECT_FALSE(group.Contains(a.connection));
    EXPECT_EQ(group.Size(), 1u);
}

TEST(ConnectionGroupTest, AcceptedConnectionIsReturnedOnceDataArrives)
{
    Listener listener;
    ConnectionGroup group;
    group.SetListeningSocket(&listener.socket);
    KyDataSocket client;
    ASSERT_EQ(client.Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(client.Connect(listener.address), 0);
    Connection* ready = nullptr;
    EXPECT_FALSE(group.Wait(ready, KyTime(5000000))) << "the wait accepts but has nothing to read yet";
    EXPECT_EQ(group.Size(), 1u);
    Send(client, 7);
    ASSERT_TRUE(group.Wait(ready, KyTime(5000000)));
    ASSERT_NE(ready, nullptr);
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 50);
    EXPECT_FALSE(ready->Receive(KyDOF::ReceiveTimeout::kShort)) << "one byte is not a block header";
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 0);
    group.SetListeningSocket(nullptr);
}

TEST(ConnectionGroupTest, EveryMemberIsWatchedBeyondSixtyFour)
{
    Listener listener(256);
    ConnectionGroup group;
    constexpr int kMembers = 150;
    std::vector<Member> members;
    for (int i = 0; i < kMembers; ++i) {
        members.push_back(MakeMember(listener.socket, listener.address));
        group.Add(std::move(members.back().owned));
    }
    // Only the last members speak: a group that watched the first 64 handles
    // would never see them.
    std::set<Connection*> expected;
    for (int i = kMembers - 10; i < kMembers; ++i) {
        Send(*members[i].peer, 1);
        expected.insert(members[i].connection);
    }
    std::set<Connection*> seen;
    for (int turn = 0; turn < 100 && seen.size() < expected.size(); ++turn) {
        Connection* ready = nullptr;
        if (group.Wait(ready, KyTime(1000000))) {
            uint8_t byte = 0;
            size_t n = 1;
            ASSERT_EQ(ready->GetSocket()->ReadAll(&byte, n), 0);
            seen.insert(ready);
        }
    }
    EXPECT_EQ(seen, expected);
}

TEST(ConnectionGroupTest, ClearDestroysEveryMember)
{
    Listener listener;
    ConnectionGroup group;
    KyDOF::MakeConnection().reset();  // fills the buffer pool first
    KyDOF::ReconnectServer::Instance();
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    Member a = MakeMember(listener.socket, listener.address);
    group.Add(std::move(a.owned));
    group.Clear();
    a.peer.reset();
    EXPECT_EQ(group.Size(), 0u);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
}

namespace {

// A group accepting on its own listener, with a client linked to it; the
// test serves the group as a server module's receive thread does.
struct AcceptingGroup {
    Listener listener;
    ConnectionGroup group;
    KyDataSocket client;

    AcceptingGroup(uint32_t limit, uint32_t idleMilliseconds)
    {
        group.SetLimits(limit, idleMilliseconds);
        group.SetListeningSocket(&listener.socket);
        EXPECT_EQ(client.Open(AF_INET, KySocket::kStream), 0);
        EXPECT_EQ(client.Connect(listener.address), 0);
    }
    ~AcceptingGroup() { group.SetListeningSocket(nullptr); }

    // One turn of the receive thread: wait, read, take every whole block.
    void Turn()
    {
        Connection* ready = nullptr;
        if (!group.Wait(ready, KyTime(20000)))
            return;
        if (ready->ReceiveAvailable() == Connection::Arrival::kClosed) {
            group.Close(ready);
            return;
        }
        KyDOF::RPCPacket packet;
        while (ready->FillPacket(packet)) {
        }
        group.Served(ready);
    }
    // Turns until the group holds the count of members or 5 s have passed.
    bool TurnUntilSize(size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            Turn();
            if (group.Size() == count)
                return true;
        }
        return false;
    }
};

}  // namespace

TEST(ConnectionGroupTest, APartialBlockHasItsTimeFromItsFirstByteNotFromTheLatest)
{
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 300);
    AcceptingGroup m(100, 0);
    ASSERT_TRUE(m.TurnUntilSize(1));
    std::atomic<bool> stop{false};
    // A byte every 50 ms: each arrives well within the time-out of the one
    // before, yet the block is never finished.
    std::thread trickle([&] {
        Send(m.client, 0);
        Send(m.client, 0);
        Send(m.client, 0);
        Send(m.client, 200);
        while (!stop) {
            uint8_t byte = 1;
            size_t n = 1;
            if (m.client.WriteAll(&byte, n) != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    EXPECT_TRUE(m.TurnUntilSize(0)) << "the link was kept while its block trickled in";
    stop = true;
    trickle.join();
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 0);
}

TEST(ConnectionGroupTest, AnIdleLinkIsClosedAfterTheIdleTimeOut)
{
    AcceptingGroup m(100, 200);
    ASSERT_TRUE(m.TurnUntilSize(1));
    EXPECT_TRUE(m.TurnUntilSize(0));
    uint8_t byte = 0;
    size_t n = 1;
    m.client.SetReadTimeout(KyTime(5000000));
    EXPECT_EQ(m.client.ReadAll(&byte, n), kKySockRes_Closed) << "the peer sees its link closed";
}

TEST(ConnectionGroupTest, PastTheLimitTheLinkThatNeverSentABlockGoesFirst)
{
    AcceptingGroup m(2, 0);
    ASSERT_TRUE(m.TurnUntilSize(1));
    const std::vector<uint8_t> block = Block({1, 2, 3});
    size_t n = block.size();
    ASSERT_EQ(m.client.WriteAll(block.data(), n), 0);  // the first link is in use
    KyDataSocket quiet;
    ASSERT_EQ(quiet.Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(quiet.Connect(m.listener.address), 0);
    ASSERT_TRUE(m.TurnUntilSize(2));
    KyDataSocket third;
    ASSERT_EQ(third.Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(third.Connect(m.listener.address), 0);
    uint8_t byte = 0;
    n = 1;
    quiet.SetReadTimeout(KyTime(5000000));
    std::thread serve([&] { m.TurnUntilSize(3); });  // never reaches 3: turns for 5 s at most
    EXPECT_EQ(quiet.ReadAll(&byte, n), kKySockRes_Closed) << "the link that never sent a block was closed";
    serve.join();
    EXPECT_EQ(m.group.Size(), 2u);
    m.client.SetReadTimeout(KyTime(0));
    EXPECT_EQ(m.client.WaitForReadReady(KyTime(0)), kKySockRes_Timeout) << "the link in use stays open";
}

TEST(ConnectionGroupTest, ALinkThatTookALargeBlockKeepsOnlyASmallBuffer)
{
    AcceptingGroup m(100, 0);
    ASSERT_TRUE(m.TurnUntilSize(1));
    std::vector<uint8_t> big(Connection::kMaxBlockSize, 0x33);
    std::thread writer([&] {
        const std::vector<uint8_t> header = BlockHeader(Connection::kMaxBlockSize);
        size_t n = header.size();
        m.client.WriteAll(header.data(), n);
        n = big.size();
        m.client.SetWriteTimeout(KyTime(20000000));
        m.client.WriteAll(big.data(), n);
    });
    Connection* ready = nullptr;
    uint64_t largest = 0;
    bool taken = false;
    KyDOF::RPCPacket packet;
    // The deadline follows the data, as the writer's time-out does: a loaded
    // machine takes the block slowly, a stalled link not at all.
    const auto patience = std::chrono::seconds(20);
    auto end = std::chrono::steady_clock::now() + patience;
    while (!taken && std::chrono::steady_clock::now() < end) {
        if (!m.group.Wait(ready, KyTime(100000)))
            continue;
        ASSERT_EQ(ready->ReceiveAvailable(), Connection::Arrival::kData);
        largest = std::max(largest, ready->GetReceiveBuffer().Capacity());
        taken = ready->FillPacket(packet);
        m.group.Served(ready);
        end = std::chrono::steady_clock::now() + patience;
    }
    writer.join();
    ASSERT_TRUE(taken) << "no more of the block arrived for 20 s";
    EXPECT_EQ(packet.WritePos(), Connection::kMaxBlockSize);
    EXPECT_GT(largest, uint64_t{Connection::kMaxBlockSize});
    EXPECT_LE(ready->GetReceiveBuffer().Capacity(), Connection::kKeptBufferBytes)
        << "the storage of the large block went back once it was taken";
}
