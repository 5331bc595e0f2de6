// Test support: a connected TCP pair and a datagram pair on 127.0.0.1
// (ephemeral ports), and a loopback listener.
#pragma once

#include "platform/KyServiceSocket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <memory>

inline KySocketAddress LoopbackAddress(uint16_t port = 0)
{
    return KySocketAddress(0x7F000001u, port);  // 127.0.0.1
}

// A listening socket on 127.0.0.1 with a system-chosen port.
struct LoopbackListener {
    KyServiceSocket socket;
    KySocketAddress address;

    explicit LoopbackListener(int32_t backlog = 16)
    {
        EXPECT_EQ(socket.Open(AF_INET, KySocket::kStream), 0);
        EXPECT_EQ(socket.Bind(LoopbackAddress()), 0);
        EXPECT_EQ(socket.Listen(backlog), 0);
        EXPECT_EQ(socket.GetLocalAddress(address), 0);
    }
};

// client connected to server through a listener that is gone again.
struct LoopbackPair {
    KyDataSocket client;
    KyDataSocketPtr server;

    LoopbackPair()
    {
        LoopbackListener listener;
        EXPECT_EQ(client.Open(AF_INET, KySocket::kStream), 0);
        EXPECT_EQ(client.Connect(listener.address), 0);
        EXPECT_EQ(listener.socket.Accept(server), 0);
        EXPECT_TRUE(server != nullptr);
    }
};

// Closes the server end with unread data, which makes its system answer the
// client's next writes with a reset; returns the result of the first client
// write that failed (0 when none did).
inline tKySocketResult WriteUntilReset(LoopbackPair& pair)
{
    size_t one = 1;
    EXPECT_EQ(pair.client.Write("z", one), 0);
    EXPECT_EQ(pair.server->WaitForReadReady(KyTime(5000000)), 0);
    EXPECT_EQ(pair.server->Close(), 0);
    tKySocketResult result = 0;
    for (int i = 0; i < 100 && result == 0; ++i) {  // the reset arrives after the first write
        size_t size = 1;
        result = pair.client.Write("z", size);
    }
    return result;
}

// A datagram socket bound on 127.0.0.1 (at target) and an unbound sender.
struct DatagramPair {
    KyDataSocket receiver;
    KyDataSocket sender;
    KySocketAddress target;

    DatagramPair()
    {
        EXPECT_EQ(receiver.Open(AF_INET, KySocket::kDatagram), 0);
        EXPECT_EQ(receiver.Bind(LoopbackAddress()), 0);
        EXPECT_EQ(receiver.GetLocalAddress(target), 0);
        EXPECT_EQ(sender.Open(AF_INET, KySocket::kDatagram), 0);
    }
};
