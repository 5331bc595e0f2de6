// Multi-meters across two razevpeer processes: a processor peer (P) holds a
// multi-meter assigned to the multi-meter of a surface peer (S). S shows and
// hides it; P counts the uses, tells its client and, above meter level 2, S;
// P's meter values go out as batched meter datagrams ("KYBM"), caught here on
// 127.0.0.1. Runs inside the test namespace.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/KyMeterDatagram.h"
#include "framework/KyMeterTables.h"
#include "framework/tests/MeterTestSupport.h"
#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kMultiMeter = 11;
constexpr int kLayoutKey = 35;
constexpr int kMultiMeterLayout = 63;
constexpr int kVisibilityChanged = 65;
constexpr int kMeterLevelKey = 94;

// The records of each visibility list of an event line: hidden, then shown.
struct VisibilityLists {
    std::vector<std::string> hidden;
    std::vector<std::string> shown;
};

std::vector<std::string> RecordsAfter(const std::string& text, size_t& from)
{
    std::vector<std::string> records;
    const std::string key = "\"records\":[";
    const size_t start = text.find(key, from);
    if (start == std::string::npos)
        return records;
    size_t at = start + key.size();
    while (at < text.size() && text[at] == '{') {
        const size_t end = text.find('}', at);
        if (end == std::string::npos)
            break;
        records.push_back(text.substr(at, end - at + 1));
        at = end + 1;
        if (at < text.size() && text[at] == ',')
            ++at;
    }
    from = at;
    return records;
}

VisibilityLists ListsOf(const std::string& line)
{
    VisibilityLists lists;
    size_t from = 0;
    lists.hidden = RecordsAfter(line, from);
    lists.shown = RecordsAfter(line, from);
    return lists;
}

uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

class MeterPeers : public ProcessorPeers {
protected:
    // P's processor 0 and S's surface 0 each hold a multi-meter of one layout;
    // S's surface is assigned to P's processor, so S's meter mirrors P's.
    void PairMeters()
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
        ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
        for (auto [peer, holder] : {std::pair{&p_, "proc"}, std::pair{&s_, "surf"}}) {
            std::string command = "control ";
            command.append(holder).append(" 0 ").append(std::to_string(kMultiMeter));
            const std::string line = peer->Command(command);
            ASSERT_EQ(IntField(line, "status"), 0) << line;
            ASSERT_EQ(peer->Status("ctlattr 0 " + std::to_string(kLayoutKey) + " " + std::to_string(kMultiMeterLayout)),
                      0);
        }
        ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
        const std::string processorMeter = p_.Command("meter 0");
        const std::string surfaceMeter = s_.Command("meter 0");
        ASSERT_NE(IntField(processorMeter, "index"), 0) << processorMeter;
        EXPECT_EQ(IntField(surfaceMeter, "index"), IntField(processorMeter, "index")) << surfaceMeter;
        EXPECT_EQ(IntField(surfaceMeter, "id"), IntField(processorMeter, "id")) << surfaceMeter;
    }
    void SetProcessorLevel(int level)
    {
        ASSERT_EQ(p_.Status("setattr node 0 " + std::to_string(kMeterLevelKey) + " " + std::to_string(level)), 0);
    }
    void Show() { ASSERT_EQ(s_.Status("metervis 0 0 acquire"), 0); }
    void Hide() { ASSERT_EQ(s_.Status("metervis 0 0 release"), 0); }
    static VisibilityLists NextVisibility(PeerProcess& peer)
    {
        const std::string line = peer.WaitEvent(kVisibilityChanged);
        EXPECT_FALSE(line.empty()) << "no visibility event";
        return ListsOf(line);
    }
    // The surface's next visibility event that names a meter. An event
    // whose two lists are empty tells of no change (a node raises one when
    // an acquisition changes nothing); what the surface hears is the
    // events that carry records.
    static VisibilityLists NextSurfaceVisibility(PeerProcess& peer)
    {
        const std::string line = peer.WaitLine([](const std::string& l) { return IsChange(l); });
        EXPECT_FALSE(line.empty()) << "no visibility event";
        return ListsOf(line);
    }
    static bool IsChange(const std::string& line)
    {
        if (Field(line, "kind") != "event" || IntField(line, "event") != kVisibilityChanged)
            return false;
        const VisibilityLists lists = ListsOf(line);
        return !lists.hidden.empty() || !lists.shown.empty();
    }
    static int VisibilityEvents(PeerProcess& peer)
    {
        int n = 0;
        for (const std::string& line : peer.Lines())
            n += IsChange(line) ? 1 : 0;
        return n;
    }
};

TEST_F(MeterPeers, TwoAcquisitionsShowTheMeterOnceAndTheSecondReleaseHidesIt)
{
    ASSERT_NO_FATAL_FAILURE(PairMeters());
    Show();
    Show();
    Hide();
    Hide();
    const VisibilityLists first = NextVisibility(p_);
    ASSERT_EQ(first.shown.size(), 1u);
    EXPECT_TRUE(first.hidden.empty());
    const long long slot = IntField(first.shown[0], "visibility");
    EXPECT_NE(slot, -1);
    const VisibilityLists second = NextVisibility(p_);
    EXPECT_TRUE(second.shown.empty()) << "already visible";
    const VisibilityLists firstRelease = NextVisibility(p_);
    EXPECT_TRUE(firstRelease.hidden.empty()) << "still shown by one";
    const VisibilityLists secondRelease = NextVisibility(p_);
    ASSERT_EQ(secondRelease.hidden.size(), 1u);
    EXPECT_EQ(IntField(secondRelease.hidden[0], "visibility"), -1);
    EXPECT_EQ(IntField(p_.Command("meter 0"), "slot"), -1);
}

TEST_F(MeterPeers, TheSurfaceHearsOfItOnlyAboveMeterLevelTwo)
{
    ASSERT_NO_FATAL_FAILURE(PairMeters());
    // At the initial level 2 only P's client hears.
    Show();
    ASSERT_EQ(NextVisibility(p_).shown.size(), 1u);
    Hide();
    ASSERT_EQ(NextVisibility(p_).hidden.size(), 1u);

    ASSERT_NO_FATAL_FAILURE(SetProcessorLevel(3));
    Show();
    const VisibilityLists processorSide = NextVisibility(p_);
    ASSERT_EQ(processorSide.shown.size(), 1u);
    const long long slot = IntField(processorSide.shown[0], "visibility");
    const VisibilityLists surfaceSide = NextSurfaceVisibility(s_);
    ASSERT_EQ(surfaceSide.shown.size(), 1u);
    EXPECT_EQ(IntField(surfaceSide.shown[0], "visibility"), slot);
    EXPECT_EQ(IntField(surfaceSide.shown[0], "format"), IntField(processorSide.shown[0], "format"));
    EXPECT_EQ(IntField(s_.Command("meter 0"), "slot"), slot);
    // Messages of one connection arrive in order: had the level-2 changes
    // reached S, their events would have come first.
    EXPECT_EQ(VisibilityEvents(s_), 1);

    Hide();
    ASSERT_EQ(NextVisibility(p_).hidden.size(), 1u);
    ASSERT_EQ(NextSurfaceVisibility(s_).hidden.size(), 1u);
    EXPECT_EQ(IntField(s_.Command("meter 0"), "slot"), -1);
}

TEST_F(MeterPeers, TheProcessorsMeterValuesArriveInBatchedDatagrams)
{
    MeterReceiver receiver;
    ASSERT_NO_FATAL_FAILURE(PairMeters());
    ASSERT_EQ(p_.Status("meterdest " + std::to_string(receiver.Address().GetPort())), 0);
    ASSERT_NO_FATAL_FAILURE(SetProcessorLevel(3));
    // One leg with a level (word 0) and a clip flag.
    ASSERT_EQ(p_.Status("meter 0 format " + std::to_string(0x08002009)), 0);
    Show();
    const long long slot = IntField(NextVisibility(p_).shown.at(0), "visibility");
    ASSERT_NE(slot, -1);
    // Clip LED 0 lit: its flag is word 1 of the slot.
    ASSERT_EQ(p_.Status("primset 0 16 int 1"), 0);
    EXPECT_EQ(IntField(p_.Command("primget 0 16"), "index"), 0) << "the value went to the channel";

    const int32_t slotClass = static_cast<int32_t>(slot >> 24);
    const uint32_t index = static_cast<uint32_t>(slot) & 0xFFFFu;
    const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(slotClass));
    bool seen = false;
    // Every pass sends the staging buffers; the value is there from the
    // pass after the change on.
    for (int datagrams = 0; datagrams < 50 && !seen; ++datagrams) {
        const std::optional<std::vector<uint8_t>> datagram = receiver.Next();
        ASSERT_TRUE(datagram.has_value()) << "no meter datagram";
        const std::vector<uint8_t>& bytes = *datagram;
        ASSERT_GE(bytes.size(), KyMeterDatagram::kHeaderSize);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KYBM");
        const uint32_t first = uint32_t{bytes[12]} | uint32_t{bytes[13]} << 8;
        const uint32_t last = uint32_t{bytes[14]} | uint32_t{bytes[15]} << 8;
        if (bytes[5] != slotClass || index < first || index > last ||
            bytes.size() != KyMeterDatagram::Size(last - first + 1, words))
            continue;
        seen = Little32(bytes, KyMeterDatagram::kHeaderSize + 4 * ((index - first) * words + 1)) == 1u;
    }
    EXPECT_TRUE(seen) << "P's value never reached the datagrams";
}

TEST_F(MeterPeers, MeterCommandsRefuseWhatTheyCannotRun)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    ASSERT_EQ(IntField(p_.Command("control proc 0 12"), "status"), 0);
    const struct {
        const char* command;
        const char* error;
    } cases[] = {
        {"meter 0", "not a multi-meter"},
        {"metervis 0 0 acquire", "not a multi-meter"},
        {"meterdest 0", "bad port: 0"},
    };
    for (const auto& c : cases) {
        const std::string line = p_.Command(c.command);
        EXPECT_EQ(Field(line, "error"), c.error) << c.command << ": " << line;
    }
}

}  // namespace
