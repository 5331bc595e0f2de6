#include "platform/KyServiceSocket.h"
#include "platform/tests/LoopbackPair.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace {

std::vector<char> Pattern(size_t size)
{
    std::vector<char> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = char(i * 7 + i / 251);
    return data;
}

// Writes data in chunks of the given size with single writes.
void WriteInChunks(KyDataSocket& socket, const std::vector<char>& data, size_t chunk)
{
    for (size_t at = 0; at < data.size();) {
        size_t size = std::min(chunk, data.size() - at);
        ASSERT_EQ(socket.Write(data.data() + at, size), 0);
        ASSERT_GT(size, 0u);
        at += size;
    }
}

TEST(KyDataSocketTransfer, ReadAllGathersABlockWrittenInSmallChunks)
{
    LoopbackPair pair;
    const std::vector<char> sent = Pattern(200000);
    std::thread writer([&] { WriteInChunks(*pair.server, sent, 977); });
    std::vector<char> received(sent.size());
    size_t size = received.size();
    pair.client.SetReadTimeout(KyTime(10000000));
    EXPECT_EQ(pair.client.ReadAll(received.data(), size), 0);
    writer.join();
    EXPECT_EQ(size, sent.size());
    EXPECT_EQ(received, sent);
}

TEST(KyDataSocketTransfer, WriteAllDeliversABlockThatThePeerReadsInSmallPieces)
{
    LoopbackPair pair;
    ASSERT_EQ(pair.client.SetBufferSizes(4096, 4096), 0);  // many partial sends
    const std::vector<char> sent = Pattern(1 << 20);
    std::vector<char> received;
    std::thread reader([&] {
        char piece[333];
        while (received.size() < sent.size()) {
            size_t size = sizeof piece;
            if (pair.server->Read(piece, size) != 0)
                return;
            received.insert(received.end(), piece, piece + size);
        }
    });
    size_t size = sent.size();
    EXPECT_EQ(pair.client.WriteAll(sent.data(), size), 0);
    EXPECT_EQ(size, sent.size());
    reader.join();
    EXPECT_EQ(received, sent);
}

TEST(KyDataSocketTransfer, PeerCloseGivesCode3)
{
    LoopbackPair pair;
    size_t four = 4;
    ASSERT_EQ(pair.server->Write("abcd", four), 0);
    ASSERT_EQ(pair.server->Close(), 0);
    char buffer[10];
    size_t size = sizeof buffer;
    EXPECT_EQ(pair.client.ReadAll(buffer, size), kKySockRes_Closed);
    EXPECT_EQ(size, 4u);  // what arrived before the close
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    size = sizeof buffer;
    EXPECT_EQ(pair.client.Read(buffer, size), kKySockRes_Closed);
    EXPECT_EQ(size, 0u);
}

TEST(KyDataSocketTransfer, ReadAllTimesOutWith2AndReportsWhatArrived)
{
    LoopbackPair pair;
    pair.client.SetReadTimeout(KyTime(100000));
    char buffer[8];
    size_t size = sizeof buffer;
    EXPECT_EQ(pair.client.ReadAll(buffer, size), kKySockRes_Timeout);
    EXPECT_EQ(size, 0u);

    size_t two = 2;
    ASSERT_EQ(pair.server->Write("xy", two), 0);
    size = sizeof buffer;
    EXPECT_EQ(pair.client.ReadAll(buffer, size), kKySockRes_Timeout);
    EXPECT_EQ(size, 2u);
    // The connection is still usable afterwards.
    size_t six = 6;
    ASSERT_EQ(pair.server->Write("012345", six), 0);
    size = 6;
    EXPECT_EQ(pair.client.ReadAll(buffer, size), 0);
    EXPECT_EQ(std::string(buffer, 6), "012345");
}

TEST(KyDataSocketTransfer, WriteAllTimesOutWith2WhenThePeerDoesNotRead)
{
    LoopbackPair pair;
    ASSERT_EQ(pair.client.SetBufferSizes(4096, 4096), 0);
    ASSERT_EQ(pair.server->SetBufferSizes(4096, 4096), 0);
    pair.client.SetWriteTimeout(KyTime(100000));
    const std::vector<char> data = Pattern(8 << 20);
    size_t size = data.size();
    EXPECT_EQ(pair.client.WriteAll(data.data(), size), kKySockRes_Timeout);
    EXPECT_GT(size, 0u);
    EXPECT_LT(size, data.size());
}

TEST(KyDataSocketTransfer, ZeroSizeTransfersDoNothing)
{
    LoopbackPair pair;
    pair.client.SetReadTimeout(KyTime(0));
    size_t size = 0;
    EXPECT_EQ(pair.client.ReadAll(nullptr, size), 0);
    EXPECT_EQ(pair.client.WriteAll(nullptr, size), 0);
    EXPECT_EQ(size, 0u);
}

TEST(KyDataSocketTransfer, WriteToAResetConnectionReportsWithoutSignal)
{
    LoopbackPair pair;
    EXPECT_EQ(WriteUntilReset(pair), kKySockRes_ConnectionReset);
    char byte;
    size_t size = 1;
    EXPECT_NE(pair.client.Read(&byte, size), 0);
}

TEST(KyDataSocketTransfer, WaitForReadReady)
{
    LoopbackPair pair;
    EXPECT_EQ(pair.client.WaitForReadReady(KyTime(0)), kKySockRes_Timeout);
    EXPECT_EQ(pair.client.WaitForWriteReady(KyTime::Forever()), 0);
    size_t one = 1;
    ASSERT_EQ(pair.server->Write("q", one), 0);
    EXPECT_EQ(pair.client.WaitForReadReady(KyTime::Forever()), 0);
}

TEST(KyDataSocketTransfer, DatagramLongerThanTheBufferFailsWith34)
{
    DatagramPair pair;
    KyDataSocket& receiver = pair.receiver;
    KyDataSocket& sender = pair.sender;
    const KySocketAddress target = pair.target;

    const std::vector<char> twenty = Pattern(20);
    size_t size = twenty.size();
    ASSERT_EQ(sender.WriteTo(target, twenty.data(), size), 0);
    ASSERT_EQ(size, 20u);
    char buffer[12];
    KySocketAddress from;
    size = sizeof buffer;
    EXPECT_EQ(receiver.ReadFrom(from, buffer, size), kKySockRes_MessageSize);
    EXPECT_EQ(size, 0u);

    size = 12;
    ASSERT_EQ(sender.WriteTo(target, twenty.data(), size), 0);
    size = sizeof buffer;
    EXPECT_EQ(receiver.ReadFrom(from, buffer, size), 0);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::vector<char>(buffer, buffer + 12), std::vector<char>(twenty.begin(), twenty.begin() + 12));
    KySocketAddress senderAddress;
    ASSERT_EQ(sender.GetLocalAddress(senderAddress), 0);
    EXPECT_EQ(from.GetPort(), senderAddress.GetPort());
    EXPECT_EQ(from.GetAddress(), 0x7F000001u);
}

TEST(KyDataSocketTransfer, WriteToFromAChosenLocalSource)
{
    DatagramPair pair;
    KyDataSocket& receiver = pair.receiver;
    KyDataSocket& sender = pair.sender;
    const KySocketAddress target = pair.target;

    const KySocketAddress sources[] = {KySocketAddress(127, 0, 0, 2), KySocketAddress()};
    const uint32_t seen[] = {0x7F000002u, 0x7F000001u};
    for (size_t i = 0; i < std::size(sources); ++i) {
        size_t size = 3;
        ASSERT_EQ(sender.WriteTo(target, "abc", size, sources[i]), 0);
        EXPECT_EQ(size, 3u);
        char buffer[8];
        KySocketAddress from;
        size = sizeof buffer;
        ASSERT_EQ(receiver.ReadFrom(from, buffer, size), 0);
        EXPECT_EQ(size, 3u);
        EXPECT_EQ(from.GetAddress(), seen[i]);
    }
}

TEST(KyDataSocketTransfer, WriteAllSendsAtMost61440BytesPerWrite)
{
    // On a connected datagram socket every single write is one datagram, so
    // the receiver sees the size of each write.
    DatagramPair pair;
    KyDataSocket& receiver = pair.receiver;
    KyDataSocket& sender = pair.sender;
    const KySocketAddress target = pair.target;
    ASSERT_EQ(receiver.SetBufferSizes(1 << 20, 4096), 0);
    ASSERT_EQ(sender.Connect(target), 0);

    const std::vector<char> data = Pattern(100000);
    size_t size = data.size();
    ASSERT_EQ(sender.WriteAll(data.data(), size), 0);
    EXPECT_EQ(size, data.size());
    std::vector<char> buffer(65536);
    KySocketAddress from;
    size = buffer.size();
    ASSERT_EQ(receiver.ReadFrom(from, buffer.data(), size), 0);
    EXPECT_EQ(size, 61440u);
    size = buffer.size();
    ASSERT_EQ(receiver.ReadFrom(from, buffer.data(), size), 0);
    EXPECT_EQ(size, 100000u - 61440u);
}

}  // namespace
