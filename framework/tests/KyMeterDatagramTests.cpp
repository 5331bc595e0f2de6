// KYBM datagrams as a receiver on 127.0.0.1 sees them, against bytes worked
// out by hand. Run inside the test network namespace (in_netns).
#include "framework/KyMeterDatagram.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "framework/KyBatchedMeterAddress.h"
#include "framework/tests/MeterTestSupport.h"
#include "platform/KyThread.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t Get32(const Bytes& in, std::size_t at)
{
    return uint32_t{in[at]} | uint32_t{in[at + 1]} << 8 | uint32_t{in[at + 2]} << 16 | uint32_t{in[at + 3]} << 24;
}

constexpr std::size_t kDatagramSequenceAt = 16;
constexpr std::size_t kPassSequenceAt = 20;

using KyMeterDatagrams = MeterBatchTest;

// One meter of format 0x8002008 (leg value 3 of one leg, meter value 1) in
// slot 1 of class 0: one datagram of slots 0 and 1, 58 bytes.
TEST_F(KyMeterDatagrams, SingleMeter)
{
    MeterReceiver receiver;
    StartSending(receiver);
    FillStaging(0, 2, 0xAA);
    FillStaging(0, 1, 0x00);

    int owner = 0;
    KyMeterRecord record;
    int32_t handle = m_batch->AllocateSlot(0x8002008, &owner);
    m_batch->RetagSlot(handle);
    m_batch->RetagSlot(handle);
    m_batch->SetSlotPair(record, handle, 0x8002008);
    m_batch->SetFlag(record, 16, true);
    m_batch->SetFlag(record, 25, false);

    m_batch->Collect();
    m_batch->Send();
    const auto first = receiver.Next();
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->size(), 58u);
    const uint32_t datagramSequence = Get32(*first, kDatagramSequenceAt);
    const uint32_t passSequence = Get32(*first, kPassSequenceAt);

    m_batch->Send();
    const auto second = receiver.Next();
    ASSERT_TRUE(second.has_value());
    const Bytes expected = {
        'K',
        'Y',
        'B',
        'M',
        1,
        0,
        0,
        0,  // magic, version, class 0, reserved
        0x44,
        0x33,
        0x22,
        0x11,  // node id 0x11223344
        0x00,
        0x00,
        0x01,
        0x00,  // slots 0 to 1
        static_cast<uint8_t>(datagramSequence + 1),
        static_cast<uint8_t>((datagramSequence + 1) >> 8),
        static_cast<uint8_t>((datagramSequence + 1) >> 16),
        static_cast<uint8_t>((datagramSequence + 1) >> 24),
        static_cast<uint8_t>(passSequence + 1),
        static_cast<uint8_t>((passSequence + 1) >> 8),
        static_cast<uint8_t>((passSequence + 1) >> 16),
        static_cast<uint8_t>((passSequence + 1) >> 24),
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,  // slot 0: never written
        1,
        0,
        0,
        0,  // slot 1 word 0: the leg flag
        0,
        0,
        0,
        0,  // word 1: the meter flag
        0xAA,
        0xAA,
        0xAA,
        0xAA,
        0xAA,
        0xAA,
        0xAA,
        0xAA,  // words 2, 3: not the meter's
        0x00,
        0x02,  // tags: none, generation 2
    };
    EXPECT_EQ(*second, expected);
    // The first pass carried the same slots.
    EXPECT_TRUE(std::equal(first->begin() + 24, first->end(), expected.begin() + 24));
    EXPECT_TRUE(receiver.Empty());
}

// 81 slots of class 0 in use (h = 81): slots 0-79 in one datagram of 1384
// bytes, 80-81 in a second of 58, both of one pass.
TEST_F(KyMeterDatagrams, SlotsSplitAcrossTwoDatagrams)
{
    constexpr uint32_t kSlots = 82;
    constexpr uint32_t kFourValues = 2u << 27 | 0x03;  // two legs of values 0 and 1: all four words
    MeterReceiver receiver;
    StartSending(receiver);
    FillStaging(0, kSlots, 0x00);

    int owner = 0;
    std::vector<KyMeterRecord> records(kSlots);
    for (uint32_t slot = 1; slot < kSlots; ++slot) {
        int32_t handle = m_batch->AllocateSlot(kFourValues, &owner);
        ASSERT_EQ(handle & 0xFFFF, static_cast<int32_t>(slot));
        for (uint32_t retag = 0; retag < slot % 3; ++retag)
            m_batch->RetagSlot(handle);
        KyMeterRecord& record = records[slot];
        m_batch->SetSlotPair(record, handle, kFourValues);
        m_batch->SetValue(record, 0, slot + 0.25f);  // leg 0 value 0
        m_batch->SetValue(record, 8, slot + 0.5f);   // leg 0 value 1
        m_batch->SetValue(record, 1, -float(slot));  // leg 1 value 0
        m_batch->SetValue(record, 9, slot * 2.0f);   // leg 1 value 1
    }
    m_batch->Collect();
    m_batch->Send();

    const auto one = receiver.Next();
    const auto two = receiver.Next();
    ASSERT_TRUE(one.has_value());
    ASSERT_TRUE(two.has_value());
    ASSERT_EQ(one->size(), 1384u);
    ASSERT_EQ(two->size(), 58u);
    EXPECT_TRUE(receiver.Empty());

    const uint32_t datagramSequence = Get32(*one, kDatagramSequenceAt);
    const uint32_t passSequence = Get32(*one, kPassSequenceAt);
    const auto expect = [&](uint16_t first, uint16_t last, uint32_t sequence) {
        Bytes out = {'K', 'Y', 'B', 'M', 1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
        out.push_back(static_cast<uint8_t>(first));
        out.push_back(static_cast<uint8_t>(first >> 8));
        out.push_back(static_cast<uint8_t>(last));
        out.push_back(static_cast<uint8_t>(last >> 8));
        Put32(out, sequence);
        Put32(out, passSequence);
        for (uint32_t slot = first; slot <= last; ++slot) {
            const bool used = slot > 0;
            Put32(out, used ? std::bit_cast<uint32_t>(slot + 0.25f) : 0);
            Put32(out, used ? std::bit_cast<uint32_t>(slot + 0.5f) : 0);
            Put32(out, used ? std::bit_cast<uint32_t>(-float(slot)) : 0);
            Put32(out, used ? std::bit_cast<uint32_t>(slot * 2.0f) : 0);
        }
        for (uint32_t slot = first; slot <= last; ++slot)
            out.push_back(static_cast<uint8_t>(slot > 0 ? slot % 3 : 0));
        return out;
    };
    EXPECT_EQ(*one, expect(0, 79, datagramSequence));
    EXPECT_EQ(*two, expect(80, 81, datagramSequence + 1));
}

// Sequences: the datagram sequence rises with every datagram, across
// classes; the pass sequence once per pass. A batch in mode 2 sends nothing,
// and sends again at the next pass once the mode is 3.
TEST_F(KyMeterDatagrams, SequencesAndModes)
{
    MeterReceiver receiver;
    StartSending(receiver);
    int owner = 0;
    m_batch->AllocateSlot(0x8002008, &owner);                 // class 0
    m_batch->AllocateSlot(2u << 27 | 0x0B | 0x2000, &owner);  // class 1

    std::vector<Bytes> seen;
    for (int pass = 0; pass < 3; ++pass) {
        m_batch->Collect();
        m_batch->Send();
        for (int i = 0; i < 2; ++i) {
            auto datagram = receiver.Next();
            ASSERT_TRUE(datagram.has_value());
            seen.push_back(*datagram);
        }
        EXPECT_TRUE(receiver.Empty());
    }
    m_node.SetMode(*m_batch, 2);
    m_batch->Collect();
    m_batch->Send();
    EXPECT_TRUE(receiver.Empty());
    m_node.SetMode(*m_batch, 3);
    m_batch->Send();
    for (int i = 0; i < 2; ++i) {
        auto datagram = receiver.Next();
        ASSERT_TRUE(datagram.has_value());
        seen.push_back(*datagram);
    }

    const uint32_t firstDatagram = Get32(seen[0], kDatagramSequenceAt);
    const uint32_t firstPass = Get32(seen[0], kPassSequenceAt);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i][5], i % 2) << i;  // class 0, then class 1
        EXPECT_EQ(Get32(seen[i], kDatagramSequenceAt), firstDatagram + i) << i;
        EXPECT_EQ(Get32(seen[i], kPassSequenceAt), firstPass + i / 2) << i;
    }
    EXPECT_EQ(seen[1].size(), 24u + 2 * (4 * 8 + 1));
}

// The counters belong to the process: a second node's pass continues them,
// under its own node id.
TEST_F(KyMeterDatagrams, CountersAreSharedByNodes)
{
    MeterReceiver receiver;
    MeterTestNode otherNode(7);
    KyMeterBatch other(&otherNode);
    StartSending(receiver);  // after the second construction reset the destination
    otherNode.SetMode(other, 3);
    int owner = 0;
    m_batch->AllocateSlot(0x8002008, &owner);
    other.AllocateSlot(0x8002008, &owner);

    m_batch->Send();
    other.Send();
    const auto mine = receiver.Next();
    const auto theirs = receiver.Next();
    ASSERT_TRUE(mine.has_value());
    ASSERT_TRUE(theirs.has_value());
    EXPECT_EQ(Get32(*mine, 8), kNodeId);
    EXPECT_EQ(Get32(*theirs, 8), 7u);
    EXPECT_EQ(Get32(*theirs, kDatagramSequenceAt), Get32(*mine, kDatagramSequenceAt) + 1);
    EXPECT_EQ(Get32(*theirs, kPassSequenceAt), Get32(*mine, kPassSequenceAt) + 1);
}

TEST_F(KyMeterDatagrams, NothingInUseSendsNothing)
{
    MeterReceiver receiver;
    StartSending(receiver);
    int owner = 0;
    m_batch->ReleaseSlot(m_batch->AllocateSlot(0x8002008, &owner));
    m_batch->Send();
    EXPECT_TRUE(receiver.Empty());
}

TEST(KyMeterDatagram, SlotsPerDatagram)
{
    const uint32_t expected[10] = {80, 41, 25, 19, 16, 13, 11, 10, 9, 8};
    for (int32_t c = 0; c < 10; ++c) {
        const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(c));
        EXPECT_EQ(KyMeterDatagram::SlotsPerDatagram(words), expected[c]) << c;
        EXPECT_LE(KyMeterDatagram::Size(expected[c], words), 1400u) << c;
        EXPECT_GT(KyMeterDatagram::Size(expected[c] + 1, words), 1400u) << c;
    }
}

// A datagram of count slots of class slotClass from slot first on: word w
// of slot s holds s * 100 + w, the tag of slot s is s + 1.
Bytes Encoded(uint8_t slotClass, uint16_t first, uint32_t count, uint32_t nodeId = 0x11223344)
{
    const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(slotClass));
    std::vector<uint32_t> slotWords;
    Bytes tags;
    for (uint32_t slot = first; slot < first + count; ++slot) {
        for (uint32_t word = 0; word < words; ++word)
            slotWords.push_back(slot * 100 + word);
        tags.push_back(static_cast<uint8_t>(slot + 1));
    }
    KyMeterDatagram::Header header;
    header.slotClass = slotClass;
    header.nodeId = nodeId;
    header.first = first;
    header.last = static_cast<uint16_t>(first + count - 1);
    header.datagramSequence = 7;
    header.passSequence = 9;
    Bytes out(KyMeterDatagram::Size(count, words));
    out.resize(KyMeterDatagram::Encode(out.data(), header, slotWords.data(), tags.data(), count, words));
    return out;
}

// What the encoder writes the decoder reads back, for every class up to the
// slots one datagram holds; slots and words outside the datagram are
// refused.
TEST(KyMeterDatagramDecode, ReadsWhatTheEncoderWrites)
{
    for (uint8_t slotClass = 0; slotClass < 10; ++slotClass) {
        SCOPED_TRACE(static_cast<int>(slotClass));
        const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(slotClass));
        const uint32_t count = KyMeterDatagram::SlotsPerDatagram(words);
        const Bytes datagram = Encoded(slotClass, 40, count);
        KyMeterDatagram::Decoded decoded;
        ASSERT_EQ(KyMeterDatagram::Decode(datagram.data(), datagram.size(), decoded),
                  KyMeterDatagram::DecodeFault::kNone);
        const KyMeterDatagram::Header& header = decoded.GetHeader();
        EXPECT_EQ(header.slotClass, slotClass);
        EXPECT_EQ(header.nodeId, 0x11223344u);
        EXPECT_EQ(header.first, 40);
        EXPECT_EQ(header.last, 40 + count - 1);
        EXPECT_EQ(header.datagramSequence, 7u);
        EXPECT_EQ(header.passSequence, 9u);
        EXPECT_EQ(decoded.WordsPerSlot(), words);
        EXPECT_EQ(decoded.SlotCount(), count);
        for (const uint32_t slot : {40u, 40 + count - 1}) {
            uint32_t value = 0;
            uint8_t tag = 0;
            EXPECT_TRUE(decoded.Word(slot, 0, value));
            EXPECT_EQ(value, slot * 100);
            EXPECT_TRUE(decoded.Word(slot, words - 1, value));
            EXPECT_EQ(value, slot * 100 + words - 1);
            EXPECT_TRUE(decoded.Tag(slot, tag));
            EXPECT_EQ(tag, static_cast<uint8_t>(slot + 1));
        }
        uint32_t untouched = 0xDEADu;
        uint8_t tagUntouched = 0xAB;
        EXPECT_FALSE(decoded.Word(39, 0, untouched));
        EXPECT_FALSE(decoded.Word(40 + count, 0, untouched));
        EXPECT_FALSE(decoded.Word(40, words, untouched));
        EXPECT_FALSE(decoded.Tag(40 + count, tagUntouched));
        EXPECT_EQ(untouched, 0xDEADu);
        EXPECT_EQ(tagUntouched, 0xAB);
    }
}

// Truncated datagrams, bad fields and counts that do not fit are refused,
// and what the decoder held before stays as it was.
TEST(KyMeterDatagramDecode, RefusesWhatIsNotADatagram)
{
    using Fault = KyMeterDatagram::DecodeFault;
    const Bytes good = Encoded(1, 3, 3);  // class 1: 8 words a slot
    const auto with = [&](std::size_t at, std::vector<uint8_t> bytes) {
        Bytes changed = good;
        std::copy(bytes.begin(), bytes.end(), changed.begin() + static_cast<std::ptrdiff_t>(at));
        return changed;
    };
    const auto cut = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    Bytes longer = good;
    longer.push_back(0);
    // Slots 0 to 80 of class 0, one more than a datagram holds, with room for
    // them all.
    Bytes tooMany = Encoded(0, 0, 80);
    tooMany.insert(tooMany.begin() + 24 + 80 * 16, 16, 0);
    tooMany.push_back(0);
    tooMany[14] = 80;
    const struct {
        const char* what;
        Bytes datagram;
        Fault fault;
    } cases[] = {
        {"empty", {}, Fault::kShort},
        {"a header cut short", cut(good, 23), Fault::kShort},
        {"the header alone", cut(good, 24), Fault::kSize},
        {"the tags cut short", cut(good, good.size() - 1), Fault::kSize},
        {"a slot cut short", cut(good, 24 + 2 * 32 + 5), Fault::kSize},
        {"a byte too many", longer, Fault::kSize},
        {"another magic", with(3, {'N'}), Fault::kMagic},
        {"version 2", with(4, {2}), Fault::kVersion},
        {"version 0", with(4, {0}), Fault::kVersion},
        {"class 10", with(5, {10}), Fault::kClass},
        {"class 255", with(5, {255}), Fault::kClass},
        {"another class's size", with(5, {0}), Fault::kSize},
        {"last below first", with(12, {5, 0, 3, 0}), Fault::kRange},
        {"one slot less than sent", with(14, {4, 0}), Fault::kSize},
        {"one slot more than sent", with(14, {6, 0}), Fault::kSize},
        {"slots 0 to 65535", with(12, {0, 0, 0xFF, 0xFF}), Fault::kRange},
        {"one slot more than a datagram holds", tooMany, Fault::kRange},
    };
    KyMeterDatagram::Decoded kept;
    const Bytes first = Encoded(0, 65535, 1, 42);  // the last slot index there is
    ASSERT_EQ(KyMeterDatagram::Decode(first.data(), first.size(), kept), Fault::kNone);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KyMeterDatagram::Decode(c.datagram.data(), c.datagram.size(), kept), c.fault);
        EXPECT_EQ(kept.GetHeader().nodeId, 42u);
        EXPECT_EQ(kept.GetHeader().first, 65535);
        uint32_t word = 0;
        EXPECT_TRUE(kept.Word(65535, 3, word));
        EXPECT_EQ(word, 65535u * 100 + 3);
    }
    EXPECT_EQ(KyMeterDatagram::Decode(nullptr, 100, kept), Fault::kShort);
    // Reserved bytes are not looked at.
    const Bytes reserved = with(6, {1, 2});
    EXPECT_EQ(KyMeterDatagram::Decode(reserved.data(), reserved.size(), kept), Fault::kNone);
}

KyNetworkAdapter Adapter(uint8_t last, uint32_t address, uint32_t mask)
{
    KyNetworkAdapter adapter;
    adapter.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, last};
    adapter.address = KySocketAddress(address);
    adapter.mask = KySocketAddress(mask);
    return adapter;
}

TEST(KyBatchedMeterAddress, ChosenAdapterBroadcast)
{
    const std::vector<KyNetworkAdapter> adapters = {
        Adapter(0x5E, 0x0A000005, 0xFF000000),  // 10.0.0.5/8
        Adapter(0x5F, 0xC0A80114, 0xFFFFFF00),  // 192.168.1.20/24
        Adapter(0x5F, 0xAC100001, 0xFFFF0000),  // the same MAC again: not taken
    };
    struct Case {
        const char16_t* setting;
        const char16_t* expected;
    } const cases[] = {
        {u"00-1A-2B-3C-4D-5F", u"192.168.1.255"},
        {u"00-1a-2b-3c-4d-5f", u"192.168.1.255"},  // compared in upper case
        {u"00-1A-2B-3C-4D-5E", u"10.255.255.255"},
        {u"00-1A-2B-3C-4D-60", u"255.255.255.255"},
        {u"", u"255.255.255.255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyBatchedMeterAddressFor(c.setting, adapters), c.expected);
}

TEST_F(KyMeterDatagrams, DefaultDestinationIsTheAllHostsBroadcast)
{
    // Nothing is sent here: the batch stays in mode 2.
    EXPECT_EQ(KyMeterBatch::GetDestination(), KySocketAddress(0xFFFFFFFFu, 10001));
}

}  // namespace

namespace {

// A client thread that adds meters (growing the staging buffer of class 2)
// and sets their values while the update thread collects and sends.
class MeterClient : public KyThread {
public:
    static constexpr uint32_t kMeters = 400;
    static constexpr uint32_t kFormat = 13u << 27 | 0x01;  // 13 values: class 2

    explicit MeterClient(KyMeterBatch& batch) : m_batch(batch), m_records(kMeters) { SetName("Meter client"); }
    void Run() override
    {
        int owner = 0;
        for (uint32_t i = 0; i < kMeters; ++i) {
            KyMeterRecord& record = m_records[i];
            m_batch.SetSlotPair(record, m_batch.AllocateSlot(kFormat, &owner), kFormat);
            for (uint32_t leg = 0; leg < 8; ++leg)
                m_batch.SetValue(record, leg, float(i));
        }
        m_done = true;
    }
    std::atomic<bool> m_done{false};

private:
    KyMeterBatch& m_batch;
    std::vector<KyMeterRecord> m_records;
};

TEST_F(KyMeterDatagrams, ClientsAndPassesRunTogether)
{
    MeterReceiver receiver;
    StartSending(receiver);
    FillStaging(2, 1, 0x00);
    MeterClient client(*m_batch);
    client.Start();
    uint32_t passes = 0;
    while (!client.m_done || passes == 0) {
        m_batch->Collect();
        m_batch->Send();
        ++passes;
        while (!receiver.Empty())
            receiver.Next();
    }
    client.Join();
    m_batch->Collect();
    m_batch->Send();

    // The last pass carries all 400 meters: slots 0-400 in 17 datagrams of 25.
    const uint32_t words = 13;
    std::vector<Bytes> last;
    for (uint32_t first = 0; first <= MeterClient::kMeters; first += 25) {
        auto datagram = receiver.Next();
        ASSERT_TRUE(datagram.has_value());
        last.push_back(*datagram);
    }
    EXPECT_TRUE(receiver.Empty());
    for (const Bytes& datagram : last) {
        ASSERT_EQ(datagram[5], 2);
        const uint32_t first = datagram[12] | datagram[13] << 8;
        const uint32_t lastSlot = datagram[14] | datagram[15] << 8;
        ASSERT_EQ(datagram.size(), KyMeterDatagram::Size(lastSlot - first + 1, words));
        for (uint32_t slot = std::max(first, 1u); slot <= lastSlot; ++slot) {
            const std::size_t at = 24 + std::size_t{slot - first} * words * 4;
            EXPECT_EQ(Get32(datagram, at), std::bit_cast<uint32_t>(float(slot - 1))) << slot;
            EXPECT_EQ(Get32(datagram, at + 7 * 4), std::bit_cast<uint32_t>(float(slot - 1))) << slot;  // leg 7
        }
    }
}

}  // namespace
