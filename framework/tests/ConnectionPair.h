// Test support: a KyDOF::Connection over one end of a loopback TCP pair, with
// the raw socket of the other end for writing and reading crafted bytes.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/BigEndian.h"
#include "framework/Connection.h"
#include "platform/KyServiceSocket.h"

inline KySocketAddress Loopback(uint16_t port = 0)
{
    return KySocketAddress(0x7F000001u, port);
}

// A TCP socket bound to 127.0.0.1 on a system-chosen port, listening with the
// backlog unless that is negative.
struct Listener {
    KyServiceSocket socket;
    KySocketAddress address;

    explicit Listener(int32_t backlog = 16)
    {
        EXPECT_EQ(socket.Open(AF_INET, KySocket::kStream), 0);
        EXPECT_EQ(socket.Bind(Loopback()), 0);
        if (backlog >= 0) {
            EXPECT_EQ(socket.Listen(backlog), 0);
        }
        EXPECT_EQ(socket.GetLocalAddress(address), 0);
    }
};

// Gives the connection a fresh, open IPv4 stream socket and its options.
inline void InstallStreamSocket(KyDOF::Connection& connection)
{
    KyDataSocketPtr socket(KyHeapNew<KyDataSocket>());
    EXPECT_EQ(socket->Open(AF_INET, KySocket::kStream), 0);
    connection.TakeSocket(std::move(socket));
    connection.SetOptions();
}

struct ConnectionPair {
    KyDOF::Connection connection;
    KyDataSocketPtr peer;

    ConnectionPair()
    {
        Listener listener;
        InstallStreamSocket(connection);
        EXPECT_TRUE(connection.Connect(listener.address));
        EXPECT_EQ(listener.socket.Accept(peer), 0);
    }

    // Writes raw bytes from the peer.
    void PeerWrite(const std::vector<uint8_t>& bytes)
    {
        size_t n = bytes.size();
        ASSERT_EQ(peer->WriteAll(bytes.data(), n), 0);
    }
    // Reads exactly n bytes at the peer (5 s at most).
    std::vector<uint8_t> PeerRead(size_t n)
    {
        std::vector<uint8_t> bytes(n);
        peer->SetReadTimeout(KyTime(5000000));
        size_t got = n;
        EXPECT_EQ(peer->ReadAll(bytes.data(), got), 0);
        bytes.resize(got);
        return bytes;
    }
    // True when the peer has bytes to read within the time.
    bool PeerReadable(int64_t microseconds) { return peer->WaitForReadReady(KyTime(microseconds)) == 0; }
};

// A framed block: the big-endian length, then the payload.
inline std::vector<uint8_t> Block(const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes(4 + payload.size());
    KyDOF::StoreBigEndian(bytes.data(), static_cast<uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), bytes.begin() + 4);
    return bytes;
}

inline std::vector<uint8_t> BlockHeader(uint32_t length)
{
    std::vector<uint8_t> bytes(4);
    KyDOF::StoreBigEndian(bytes.data(), length);
    return bytes;
}
