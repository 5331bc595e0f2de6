#include "platform/tests/LoopbackPair.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// The system receive time-out on the handle, in microseconds (0: none).
int64_t ReceiveTimeoutOption(const KyDataSocket& socket)
{
    timeval limit{};
    socklen_t size = sizeof limit;
    EXPECT_EQ(::getsockopt(socket.GetHandle(), SOL_SOCKET, SO_RCVTIMEO, &limit, &size), 0);
    return int64_t(limit.tv_sec) * 1000000 + limit.tv_usec;
}

constexpr int64_t kShortWait = 50000;

TEST(KyDataSocketReadWait, OutcomesOnBlockingAndNonBlockingSockets)
{
    enum class Peer { kSendsFirst, kSendsLater, kSilent, kCloses };
    struct Case {
        Peer peer;
        bool blocking;
        tKySocketResult result;
        size_t size;
    };
    const Case cases[] = {
        {Peer::kSendsFirst, true, 0, 5},
        {Peer::kSendsFirst, false, 0, 5},
        {Peer::kSendsLater, true, 0, 5},
        {Peer::kSendsLater, false, 0, 5},
        {Peer::kSilent, true, kKySockRes_Timeout, 0},
        {Peer::kSilent, false, kKySockRes_Timeout, 0},
        {Peer::kCloses, true, kKySockRes_Closed, 0},
        {Peer::kCloses, false, kKySockRes_Closed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "peer " << int(c.peer) << " blocking " << c.blocking);
        LoopbackPair pair;
        ASSERT_EQ(pair.client.SetBlocking(c.blocking), 0);
        auto send = [&] {
            size_t size = 5;
            EXPECT_EQ(pair.server->Write("hello", size), 0);
        };
        if (c.peer == Peer::kSendsFirst)
            send();
        if (c.peer == Peer::kCloses) {
            ASSERT_EQ(pair.server->Close(), 0);
        }
        // A later sender needs a wait long enough never to run out first.
        const KyTime wait(c.peer == Peer::kSendsLater ? 10000000 : kShortWait);
        std::thread later;
        if (c.peer == Peer::kSendsLater)
            later = std::thread(send);
        char buffer[16] = {};
        size_t size = sizeof buffer;
        EXPECT_EQ(pair.client.ReadWait(buffer, size, wait), c.result);
        if (later.joinable())
            later.join();
        EXPECT_EQ(size, c.size);
        if (c.size != 0) {
            EXPECT_EQ(std::string(buffer, size), "hello");
        }
    }
}

TEST(KyDataSocketReadWait, NotOpenAndForeverWaits)
{
    KyDataSocket closed;
    char byte = 0;
    size_t size = 1;
    EXPECT_EQ(closed.ReadWait(&byte, size, KyTime(1000)), kKySockRes_NotOpen);

    LoopbackPair pair;
    size_t one = 1;
    ASSERT_EQ(pair.server->Write("x", one), 0);
    size = 1;
    EXPECT_EQ(pair.client.ReadWait(&byte, size, KyTime::Forever()), 0);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(byte, 'x');
    EXPECT_EQ(ReceiveTimeoutOption(pair.client), 0) << "a forever wait needs no receive time-out";
    size = 1;
    EXPECT_EQ(pair.client.ReadWait(&byte, size, KyTime(0)), kKySockRes_Timeout) << "0 must not mean forever";
}

// The time-out is put on the handle once and again only when it changes; a
// handle opened after Close starts without one and must get it again.
TEST(KyDataSocketReadWait, ReceiveTimeOutFollowsTheTimeAndTheHandle)
{
    LoopbackListener listener;
    KyDataSocket socket;
    ASSERT_EQ(socket.Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(socket.Connect(listener.address), 0);
    char byte = 0;
    size_t size = 1;
    EXPECT_EQ(socket.ReadWait(&byte, size, KyTime(kShortWait)), kKySockRes_Timeout);
    EXPECT_NEAR(ReceiveTimeoutOption(socket), kShortWait, 10000) << "the system keeps it in clock ticks";
    size = 1;
    EXPECT_EQ(socket.ReadWait(&byte, size, KyTime(2 * kShortWait)), kKySockRes_Timeout);
    EXPECT_NEAR(ReceiveTimeoutOption(socket), 2 * kShortWait, 10000);

    ASSERT_EQ(socket.Close(), 0);
    ASSERT_EQ(socket.Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(socket.Connect(listener.address), 0);
    ASSERT_EQ(ReceiveTimeoutOption(socket), 0);
    size = 1;
    EXPECT_EQ(socket.ReadWait(&byte, size, KyTime(2 * kShortWait)), kKySockRes_Timeout);
    EXPECT_NEAR(ReceiveTimeoutOption(socket), 2 * kShortWait, 10000);
}

}  // namespace
