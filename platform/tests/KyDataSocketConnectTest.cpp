#include "platform/KyServiceSocket.h"
#include "platform/tests/LoopbackPair.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A bound stream socket that does not listen: connects to it are refused.
struct RefusingPort {
    KyDataSocket socket;
    KySocketAddress address;
    RefusingPort()
    {
        EXPECT_EQ(socket.Open(AF_INET, KySocket::kStream), 0);
        EXPECT_EQ(socket.Bind(LoopbackAddress()), 0);
        EXPECT_EQ(socket.GetLocalAddress(address), 0);
    }
};

TEST(KyDataSocketConnect, RefusedConnectGives55AndRetriesOnAFreshSocket)
{
    RefusingPort refusing;
    KyDataSocket client;
    ASSERT_EQ(client.Open(AF_INET, KySocket::kStream), 0);
    EXPECT_EQ(client.Connect(refusing.address), kKySockRes_ConnectionRefused);
    EXPECT_EQ(client.Connect(refusing.address), kKySockRes_ConnectionRefused);
    LoopbackListener listener;
    EXPECT_EQ(client.Connect(listener.address), 0);
    EXPECT_TRUE(client.IsBlocking());
}

TEST(KyDataSocketConnect, ConnectTimesOutWith2AndTheNextConnectReopens)
{
    // A listener with backlog 0 takes one connection into its queue; the
    // system drops the handshakes of further ones while nobody accepts, so
    // their connects hang until the time-out.
    LoopbackListener full(0);
    std::vector<std::unique_ptr<KyDataSocket>> clients;
    tKySocketResult last = 0;
    for (int i = 0; i < 8 && last != kKySockRes_Timeout; ++i) {
        auto client = std::make_unique<KyDataSocket>();
        EXPECT_EQ(client->Open(AF_INET, KySocket::kStream), 0);
        client->SetConnectTimeout(KyTime(200000));
        last = client->Connect(full.address);
        clients.push_back(std::move(client));
    }
    ASSERT_EQ(last, kKySockRes_Timeout);
    KyDataSocket& timedOut = *clients.back();
    EXPECT_TRUE(timedOut.IsBlocking());

    // The timed-out handshake is still pending on the old handle; only a
    // re-opened socket can connect elsewhere (the old one would say 31).
    LoopbackListener working;
    EXPECT_EQ(timedOut.Connect(working.address), 0);
    KyDataSocketPtr accepted;
    ASSERT_EQ(working.socket.Accept(accepted), 0);
    KySocketAddress local, peer;
    ASSERT_EQ(timedOut.GetLocalAddress(local), 0);
    ASSERT_EQ(accepted->GetRemoteAddress(peer), 0);
    EXPECT_EQ(local, peer);
}

TEST(KyDataSocketConnect, ConnectNeedsAnOpenSocket)
{
    KyDataSocket client;
    LoopbackListener listener;
    EXPECT_EQ(client.Connect(listener.address), kKySockRes_NotOpen);
}

}  // namespace
