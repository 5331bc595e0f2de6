#include "surfaceapp/hardware/KyAutoDataSocket.h"

#include "platform/tests/LoopbackPair.h"

#include "UnitWireTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRing = 51200;

// A buffered socket connected to a loopback peer.
struct Linked {
    LoopbackListener listener;
    KyAutoDataSocketBoost socket{0, 1400, kRing, kRing};
    KyDataSocketPtr peer;
    std::atomic<int> errors{0};
    std::atomic<uint32_t> lastError{0};

    void Connect()
    {
        socket.error = [this](uint32_t code) {
            lastError = code;
            ++errors;
        };
        ASSERT_EQ(socket.Open(AF_INET, KySocket::kStream), 0);
        ASSERT_EQ(socket.Connect(listener.address), 0);
        ASSERT_EQ(listener.socket.Accept(peer), 0);
        peer->SetReadTimeout(KyTime(10000000));
    }
    void PeerWrite(const std::vector<uint8_t>& bytes)
    {
        size_t size = bytes.size();
        ASSERT_EQ(peer->WriteAll(bytes.data(), size), 0);
    }
    std::vector<uint8_t> PeerRead(size_t count)
    {
        std::vector<uint8_t> bytes(count);
        size_t size = count;
        EXPECT_EQ(peer->ReadAll(bytes.data(), size), 0);
        bytes.resize(size);
        return bytes;
    }
};

TEST(KyAutoDataSocketTest, DataReadyRunsOnceTheThresholdIsBuffered)
{
    Linked link;
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> pieces;
    link.socket.dataReady = [&] {
        std::vector<uint8_t> piece(8);
        uint32_t count = 8;
        EXPECT_EQ(link.socket.Read(piece.data(), count), 0u);
        std::lock_guard<std::mutex> guard(mutex);
        pieces.push_back(piece);
        return 8u;
    };
    link.Connect();
    EXPECT_EQ(link.socket.SetReadThreshold(8), 0u);
    link.PeerWrite({1, 2, 3, 4, 5, 6, 7});
    // Once the reader holds the 7 bytes it has looked at the threshold.
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return link.socket.GetBufferedReadCount() == 7; }));
    {
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_TRUE(pieces.empty());  // 7 bytes are below the threshold
    }
    link.PeerWrite({8, 9, 10, 11, 12, 13, 14, 15, 16});
    ASSERT_TRUE(UnitWireTest::Eventually([&] {
        std::lock_guard<std::mutex> guard(mutex);
        return pieces.size() == 2;
    }));
    EXPECT_EQ(pieces[0], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(pieces[1], (std::vector<uint8_t>{9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(link.socket.GetBufferedReadCount(), 0u);
}

// Framed messages from several writers reach the peer whole, a header never
// separated from its payload, and a lone small write is sent too.
TEST(KyAutoDataSocketTest, WritersHoldingTheWriteLockNeverInterleave)
{
    Linked link;
    link.Connect();
    constexpr int kWriters = 4;
    constexpr int kMessages = 300;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int m = 0; m < kMessages; ++m) {
                const uint8_t header[2] = {uint8_t(w), uint8_t(100 + m % 100)};
                const std::vector<uint8_t> payload(100 + m % 100, uint8_t(w));
                KyScopedLock guard(link.socket.GetWriteLock());
                ASSERT_EQ(link.socket.BufferedWrite(header, 2), 0u);
                ASSERT_EQ(link.socket.BufferedWrite(payload.data(), uint32_t(payload.size())), 0u);
            }
        });
    std::vector<int> seen(kWriters, 0);
    for (int i = 0; i < kWriters * kMessages; ++i) {
        const std::vector<uint8_t> header = link.PeerRead(2);
        ASSERT_EQ(header.size(), 2u);
        ASSERT_LT(header[0], kWriters);
        const std::vector<uint8_t> payload = link.PeerRead(header[1]);
        ASSERT_EQ(payload, std::vector<uint8_t>(header[1], header[0])) << i;
        ++seen[header[0]];
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(seen, std::vector<int>(kWriters, kMessages));
    ASSERT_EQ(link.socket.BufferedWrite("x", 1), 0u);
    EXPECT_EQ(link.PeerRead(1), std::vector<uint8_t>{'x'});
}

TEST(KyAutoDataSocketTest, PeerCloseIsReportedOnceAndEndsTheThreads)
{
    Linked link;
    link.Connect();
    link.peer->Close();
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return link.errors.load() == 1; }));
    EXPECT_EQ(link.lastError.load(), uint32_t(kKySockRes_Closed));
    EXPECT_EQ(link.socket.GetLastError(), uint32_t(kKySockRes_Closed));
    // A writer's later failure is not reported a second time.
    link.socket.SetError(7, true);
    EXPECT_EQ(link.socket.GetLastError(), uint32_t(kKySockRes_Closed));
    link.socket.Close(1, true);
    EXPECT_EQ(link.errors.load(), 1);
}

// At the end a parser that waits for more than the last bytes consumes
// nothing; the drain ends there instead of calling it forever.
TEST(KyAutoDataSocketTest, TheFinalDrainEndsWhenACallConsumesNothing)
{
    Linked link;
    std::atomic<int> calls{0};
    link.socket.dataReady = [&] {
        ++calls;
        if (link.socket.GetBufferedReadCount() < 8)
            return 8u;  // a header that never completes
        uint8_t header[8];
        uint32_t count = 8;
        link.socket.Read(header, count);
        return 1u;
    };
    link.Connect();
    link.socket.SetReadThreshold(1);
    link.PeerWrite({1, 2, 3});
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return calls.load() >= 1; }));
    link.peer->Close();
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return link.errors.load() == 1; }));
    link.socket.Close(1, true);  // returns: the callback thread has ended
    EXPECT_LT(calls.load(), 10);
    EXPECT_EQ(link.socket.GetBufferedReadCount(), 3u);
}

TEST(KyAutoDataSocketTest, ThresholdResults)
{
    KyAutoDataSocket socket(0, 1400, kRing, kRing);
    EXPECT_EQ(socket.SetReadThreshold(kRing), KyAutoDataSocket::kThresholdTooLarge);
    EXPECT_EQ(socket.GetReadThreshold(), kRing);
    EXPECT_EQ(socket.SetReadThreshold(8), 0u);
    EXPECT_EQ(socket.SetReadThreshold(0), KyAutoDataSocket::kThresholdCleared);
    EXPECT_EQ(socket.SetReadThreshold(0), 0u);
}

TEST(KyAutoDataSocketTest, HungOnlyWhenTheLastWriteIsOlderThanSixSeconds)
{
    KyAutoDataSocket socket(0, 1400, kRing, kRing);
    const int64_t last = socket.GetLastWriteTime();
    EXPECT_GT(last, 0);
    EXPECT_FALSE(socket.IsHung(last - 1));
    EXPECT_FALSE(socket.IsHung(last + KyAutoDataSocket::kHungTimeout));
    EXPECT_TRUE(socket.IsHung(last + KyAutoDataSocket::kHungTimeout + 1));
}

TEST(KyAutoDataSocketTest, ConnectionNumbersCountUp)
{
    KyAutoDataSocket first(0, 1400, 16, 16);
    KyAutoDataSocket second(0, 1400, 16, 16);
    EXPECT_EQ(second.GetConnectionNumber(), first.GetConnectionNumber() + 1);
}

// The peer reads nothing: once the system's buffers and the write ring are
// full and the write thread has sat in its send for over 6 s, the writer
// gets 13 and the socket is closed, reported once.
TEST(KyAutoDataSocketTest, AWriterFacingAHungSendGetsThirteen)
{
    Linked link;
    link.Connect();
    ASSERT_EQ(link.socket.SetBufferSizes(4096, 4096), 0);
    const std::vector<uint8_t> block(4096, 0x5A);
    uint32_t result = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (result == 0 && std::chrono::steady_clock::now() < deadline)
        result = link.socket.BufferedWrite(block.data(), uint32_t(block.size()));
    EXPECT_EQ(result, KyAutoDataSocket::kHung);
    EXPECT_EQ(link.socket.GetLastError(), KyAutoDataSocket::kHung);
    EXPECT_EQ(link.errors.load(), 1);
    link.peer->Close();  // the write thread's send ends
    link.socket.Close(0, true);
}

}  // namespace
