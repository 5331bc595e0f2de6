#include "surfaceapp/hardware/UnitReplyParser.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include "UnitWireTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

using UnitWire::Build;
using UnitWireTest::Bytes;
using UnitWireTest::EventRecorder;
using UnitWireTest::Hex;

namespace {

constexpr uint32_t kRing = 51200;

// A read ring of the link's size fed in pieces, and the callback thread's
// loop: the parser runs while the ring holds the bytes it asked for.
class RingFeed : public UnitByteSource {
public:
    std::vector<uint32_t> failures;
    bool stalled = false;
    uint32_t calls = 0;

    uint32_t Peek(uint32_t offset, void* buffer, uint32_t& count) override
    {
        count = offset < ring_.size() ? std::min<uint32_t>(count, uint32_t(ring_.size() - offset)) : 0;
        std::copy_n(ring_.begin() + offset, count, static_cast<uint8_t*>(buffer));
        return 0;
    }
    uint32_t Read(void* buffer, uint32_t& count) override
    {
        count = std::min<uint32_t>(count, uint32_t(ring_.size()));
        std::copy_n(ring_.begin(), count, static_cast<uint8_t*>(buffer));
        ring_.erase(ring_.begin(), ring_.begin() + count);
        return 0;
    }
    void Fail(uint32_t code) override { failures.push_back(code); }

    // Feeds the stream in pieces of at most piece bytes.
    void Run(UnitReplyParser& parser, UnitEvents& events, const std::vector<uint8_t>& stream, size_t piece)
    {
        size_t at = 0;
        while (at < stream.size()) {
            const size_t n = std::min({piece, stream.size() - at, size_t(kRing) - ring_.size()});
            ring_.insert(ring_.end(), stream.begin() + at, stream.begin() + at + n);
            at += n;
            Deliver(parser, events);
            if (threshold_ == 0)
                return;
            if (n == 0 && ring_.size() >= kRing) {
                stalled = true;  // the ring is full and the parser wants more than it holds
                return;
            }
        }
    }
    uint32_t Threshold() const { return threshold_; }
    size_t Held() const { return ring_.size(); }

private:
    void Deliver(UnitReplyParser& parser, UnitEvents& events)
    {
        while (threshold_ > 0 && ring_.size() >= threshold_) {
            ++calls;
            threshold_ = parser.OnDataReady(*this, events);
        }
    }
    std::deque<uint8_t> ring_;
    uint32_t threshold_ = 1;
};

void Append(std::vector<uint8_t>& stream, std::span<const uint8_t> bytes)
{
    stream.insert(stream.end(), bytes.begin(), bytes.end());
}

// A variable-length message of the type with bytes 4-7 = length and the
// rest filled with a counting pattern.
std::vector<uint8_t> Variable(uint8_t type, uint32_t length, uint32_t declared)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(i * 7 + 1);
    bytes[0] = type;
    bytes[1] = bytes[2] = bytes[3] = 0;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = uint8_t(declared >> (24 - 8 * i));
    return bytes;
}

std::vector<uint8_t> MixedStream()
{
    std::vector<uint8_t> s;
    Append(s, Build(0, {1, 2, 3, -5}).span());
    Append(s, Bytes("05000000"));  // length-table-only types are skipped whole
    Append(s, Build(1, {4, 5, 6, 7, -2}).span());
    Append(s, Bytes("07000000 00000000"));
    Append(s, Bytes("02010203 FFFFFFFF 00000002 FF800005"));
    Append(s, Bytes("09000000 00000000"));
    Append(s, Build(3, {}).span());
    Append(s, Bytes("15000000 00000000 00000000 00000000 00000000"));
    Append(s, Build(27, {9, 8, 7, 300, 123456}).span());
    Append(s, Bytes("17000000 00000000"));
    Append(s, Build(15, {10, 20}).span());
    Append(s, Build(16, {11, 21}).span());
    Append(s, Build(17, {12, 22}).span());
    Append(s, Build(18, {50, 3}).span());
    Append(s, Variable(24, 300, 300));  // unhandled long types are dropped whole
    Append(s, Variable(25, 90, 90));
    Append(s, Variable(26, 20, 20));
    Append(s, Variable(14, 41, 41));
    Append(s, Bytes("0D000000 00000008"));  // an empty store
    Append(s, Bytes("0D000000 00000002"));  // a length inside the header counts as empty
    Append(s, Variable(13, 15, 15));
    Append(s, Variable(11, 120, 120));              // only the first 80 bytes reach the record
    Append(s, Variable(11, 20, 20));                // the record is zero from byte 20 on
    Append(s, Variable(13, 8 + 60000, 8 + 60000));  // longer than the read ring
    Append(s, Build(0, {0, 0, 0, 1}).span());
    return s;
}

TEST(UnitReplyParserTest, EveryPieceSizeDecodesTheSameEvents)
{
    const std::vector<uint8_t> stream = MixedStream();
    std::vector<std::string> first;
    for (size_t piece : {size_t(1), size_t(3), size_t(7), size_t(80), size_t(1460), stream.size()}) {
        RingFeed feed;
        EventRecorder events;
        UnitReplyParser parser(kRing, 1);
        feed.Run(parser, events, stream, piece);
        EXPECT_FALSE(feed.stalled) << piece;
        EXPECT_TRUE(feed.failures.empty()) << piece;
        EXPECT_EQ(feed.Held(), 0u) << piece;
        EXPECT_EQ(feed.Threshold(), 1u) << piece;
        if (first.empty())
            first = events.lines;
        else
            EXPECT_EQ(events.lines, first) << piece;
    }

    std::vector<uint8_t> long120 = Variable(11, 120, 120);
    std::vector<uint8_t> short20 = Variable(11, 20, 20);
    std::fill(short20.begin() + 20, short20.end(), 0);
    short20.resize(80, 0);
    long120.resize(80);
    const std::vector<uint8_t> store15 = Variable(13, 15, 15);
    const std::vector<uint8_t> store60k = Variable(13, 8 + 60000, 8 + 60000);
    const auto record = [](std::vector<uint8_t> bytes) {
        std::swap(bytes[4], bytes[7]);  // the total length in host (little-endian) order
        std::swap(bytes[5], bytes[6]);
        std::swap(bytes[8], bytes[9]);  // unit type and store size
        std::swap(bytes[10], bytes[11]);
        return "info " + Hex(bytes);
    };
    const std::vector<std::string> expected = {
        "control 1 2 3 -5",  "wheel 4 5 6 7 -2",       "trackball 1 2 3 -1 2 -128 5",
        "other 3",           "timed 9 8 7 300 123456", "touch 15 0 10 20",
        "touch 16 0 11 21",  "touch 17 0 12 22",       "status 50 3",
        "store 0  00000000", "store 0  00000000",      UnitWireTest::StoreLine(std::span(store15).subspan(8)),
        record(long120),     record(short20),          UnitWireTest::StoreLine(std::span(store60k).subspan(8)),
        "control 0 0 0 1",
    };
    EXPECT_EQ(first, expected);
}

// Each stream stops the parser with one error and no further call; what
// follows the bad header is never waited for.
TEST(UnitReplyParserTest, BadTypesAndLengthsCloseTheLink)
{
    struct Case {
        const char* what;
        std::string hex;
        uint32_t error;
    } cases[] = {
        {"type 28", "1C000000 00000000", UnitReplyParser::kBadType},
        {"type 255", "FF", UnitReplyParser::kBadType},
        {"info reply of 7FFFFFFF", "0B000000 7FFFFFFF", UnitReplyParser::kBadLength},
        {"info reply of 0", "0B000000 00000000", UnitReplyParser::kBadLength},
        {"info reply inside its header", "0B000000 00000004", UnitReplyParser::kBadLength},
        {"info reply above 4 KiB", "0B000000 00001001", UnitReplyParser::kBadLength},
        {"store reply above 8 + 65535", "0D000000 00010008", UnitReplyParser::kBadLength},
        {"bitmap above the read ring", "18000000 0000C801", UnitReplyParser::kBadLength},
        {"store write of FFFFFFFF", "0E000000 FFFFFFFF", UnitReplyParser::kBadLength},
    };
    for (const Case& c : cases) {
        RingFeed feed;
        EventRecorder events;
        UnitReplyParser parser(kRing, 1);
        std::vector<uint8_t> stream = Bytes("03000000");
        Append(stream, Bytes(c.hex));
        feed.Run(parser, events, stream, 1);
        EXPECT_EQ(feed.failures, std::vector<uint32_t>{c.error}) << c.what;
        EXPECT_EQ(feed.Threshold(), 0u) << c.what;
        EXPECT_EQ(events.lines, std::vector<std::string>{"other 3"}) << c.what;
    }
}

TEST(UnitReplyParserTest, LongestAcceptedRepliesAreTakenInPieces)
{
    for (const auto& [type, length] : {std::pair<uint8_t, uint32_t>{11, 4096}, {13, 8 + 65535}, {24, kRing}}) {
        RingFeed feed;
        EventRecorder events;
        UnitReplyParser parser(kRing, 1);
        feed.Run(parser, events, Variable(type, length, length), 4096);
        EXPECT_FALSE(feed.stalled) << int(type);
        EXPECT_TRUE(feed.failures.empty()) << int(type);
        EXPECT_EQ(feed.Held(), 0u) << int(type);
        EXPECT_EQ(events.lines.size(), type == 24 ? 0u : 1u) << int(type);
    }
}

}  // namespace

// A ring smaller than a reply's header makes the parser take the header
// itself in pieces: the record's first 80 bytes and the store's content
// after its 8-byte header still come out whole and in order.
TEST(UnitReplyParserTest, PiecesSmallerThanTheHeaderKeepTheContent)
{
    std::vector<uint8_t> stream;
    const std::vector<uint8_t> store = Variable(13, 8 + 3000, 8 + 3000);
    const std::vector<uint8_t> small = Variable(13, 15, 15);
    Append(stream, store);
    Append(stream, Variable(11, 120, 120));
    Append(stream, small);
    std::vector<std::string> wanted;
    for (uint32_t ringCapacity : {3u, 8u, 10u, 81u, kRing}) {
        RingFeed feed;
        EventRecorder events;
        UnitReplyParser parser(ringCapacity, 1);
        feed.Run(parser, events, stream, 7);
        EXPECT_TRUE(feed.failures.empty()) << ringCapacity;
        EXPECT_EQ(feed.Held(), 0u) << ringCapacity;
        ASSERT_EQ(events.lines.size(), 3u) << ringCapacity;
        EXPECT_EQ(events.lines[0], UnitWireTest::StoreLine(std::span(store).subspan(8))) << ringCapacity;
        EXPECT_EQ(events.lines[2], UnitWireTest::StoreLine(std::span(small).subspan(8))) << ringCapacity;
        if (wanted.empty())
            wanted = events.lines;
        EXPECT_EQ(events.lines, wanted) << ringCapacity;  // the info record alike at every size
    }
}
