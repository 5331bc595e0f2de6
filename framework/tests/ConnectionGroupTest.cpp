// ConnectionGroup: waiting on members and the listening socket, accepting,
// dropping closed members, and serving every member however many there are.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "framework/ConnectionGroup.h"
#include "framework/ReconnectServer.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/ConnectionPair.h"
#include "platform/LibraryHeap.h"

using KyDOF::Connection;

namespace {

// A member made from a connected pair: the group owns the connection side;
// the peer side stays with the test.
struct Member {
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
    member.connection = KyHeapNew<Connection>();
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
        group.Add(a.connection);
        group.Add(b.connection);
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

TEST(ConnectionGroupTest, MemberWithAClosedSocketIsDroppedAndNeverReturned)
{
    TwoMembers m;
    ConnectionGroup& group = m.group;
    Member& a = m.a;
    Member& b = m.b;
    a.connection->GetSocket()->Close();
    Send(*b.peer, 1);
    Connection* ready = nullptr;
    ASSERT_TRUE(group.Wait(ready, KyTime(5000000)));
    EXPECT_EQ(ready, b.connection);
    EXPECT_FALSE(group.Contains(a.connection));
    EXPECT_EQ(group.Size(), 1u);
    KyHeapDelete(a.connection);  // the group forgot it; it was not its own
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
    EXPECT_FALSE(ready->Receive(false)) << "one byte is not a block header";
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
        group.Add(members.back().connection);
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
    KyHeapDelete(KyHeapNew<Connection>());  // fills the buffer pool first
    KyDOF::ReconnectServer::Instance();
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    Member a = MakeMember(listener.socket, listener.address);
    group.Add(a.connection);
    group.Clear();
    a.peer.reset();
    EXPECT_EQ(group.Size(), 0u);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
}
