// The meter reader thread: the records it keeps for the selection's
// requests, the datagrams it takes into them and those it drops, the
// sequence traces, and its socket on UDP port 10001: datagrams sent there
// reach the records, the owner's stop frees the port, and a port already
// taken ends the reader alone with one log line.
#include "surfaceapp/hardware/meters/CKyMeterReadThread.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MeterDatagrams.h"
#include "MeterPort.h"
#include "platform/tests/QLSTestCapture.h"
#include "surfaceapp/node/CBatchMeterLevels.h"

namespace {

constexpr uint32_t kStream = 7;
// One leg of level and clip and a master peak: 3 words, slot class 0.
constexpr uint32_t kFormat = 1u << 27 | 0x1000u | 0x9u;

class MeterReadThread : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        CBatchMeterState& state = CBatchMeterState::Get();
        state.metersPerRead.store(CBatchMeterState::kAllMeters);
        state.firstVisible.store(0);
        state.AddMeters(
            {{0, int32_t(MeterId(0, 4)), int32_t(kFormat), 0}, {1, int32_t(MeterId(0, 9)), int32_t(kFormat), 0}});
    }
    void TearDown() override
    {
        reader_.Stop();
        CBatchMeterState::Get().RemoveMeters(CBatchMeterState::Get().Entries());
        CBatchMeterLevels::Get().Clear();
        QLSTest::TearDown();
    }

    // A class 0 datagram of meters first .. first + levels - 1, meter i
    // with level levels[i].
    static std::vector<uint8_t> Levels(uint16_t first, const std::vector<float>& levels, uint32_t sequence,
                                       uint32_t frame, uint32_t stream = kStream)
    {
        MeterDatagram datagram;
        datagram.header = {0, stream, first, uint16_t(first + levels.size() - 1), sequence, frame};
        for (float level : levels)
            datagram.words.push_back({Word(level), 1, Word(level + 1)});
        return datagram.Bytes();
    }
    std::vector<CBatchMeterValues> Records()
    {
        std::vector<CBatchMeterValues> out;
        bool changed = false;
        reader_.CopyRecords(out, changed);
        return out;
    }
    std::vector<float> FirstLevels()
    {
        std::vector<float> levels;
        for (const CBatchMeterValues& values : Records())
            levels.push_back(values.level[0]);
        return levels;
    }
    static std::vector<std::string> Traces()
    {
        QLSCapture::Collect();
        std::vector<std::string> traces;
        for (const std::string& line : QLSCapture::Lines()) {
            const size_t at = line.find("Reader:");
            if (at != std::string::npos)
                traces.push_back(line.substr(at, line.find_last_not_of("\r\n") + 1 - at));
        }
        return traces;
    }

    CKyMeterReadThread reader_;
};

TEST_F(MeterReadThread, TheSelectionsChangeRebuildsTheRecordsAndSetsTheStream)
{
    reader_.Subscribe();
    const std::vector<uint8_t> datagram = Levels(4, {-6, -7, -8}, 1, 1);
    reader_.Process(datagram.data(), datagram.size());
    EXPECT_TRUE(Records().empty()) << "no records before the first change";

    CBatchMeterState::Get().WakeReaders(kStream);
    std::vector<CBatchMeterValues> out;
    bool changed = false;
    reader_.CopyRecords(out, changed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], CBatchMeterValues({int32_t(kFormat), 1}));
    reader_.CopyRecords(out, changed);
    EXPECT_FALSE(changed) << "a copy clears the mark";

    reader_.Process(datagram.data(), datagram.size());
    const std::vector<CBatchMeterValues> read = Records();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].level[0], -6.0F);
    EXPECT_TRUE(read[0].clip[0]);
    EXPECT_EQ(read[0].masterPeak, -5.0F);
    EXPECT_EQ(read[0].peak[0], CBatchMeterValues::kSilence) << "the format carries no peak";
    EXPECT_EQ(read[1].level[0], CBatchMeterValues::kSilence) << "meter 9 is not in the datagram";

    const std::vector<uint8_t> otherStream = Levels(4, {-1}, 2, 2, 0);
    reader_.Process(otherStream.data(), otherStream.size());
    EXPECT_EQ(Records()[0].level[0], -6.0F) << "stream 0 is not the stream expected now";
}

// What the unit displays read: each record whose slot the application has
// written, as its strip's levels; a slot still all zeros (which would read
// as full scale) and a meter the datagram does not carry publish nothing,
// and new records forget the levels of the old.
TEST_F(MeterReadThread, EachWrittenRecordIsPublishedAsItsStripsLevels)
{
    reader_.Subscribe();
    CBatchMeterState::Get().WakeReaders(kStream);
    MeterDatagram unwritten;
    unwritten.header = {0, kStream, 4, 4, 1, 1};
    unwritten.words.push_back({0, 0, 0});
    const std::vector<uint8_t> zeros = unwritten.Bytes();
    reader_.Process(zeros.data(), zeros.size());
    uint64_t serial = 0;
    EXPECT_EQ(CBatchMeterLevels::Get().Read(0, serial).count, 0);
    EXPECT_EQ(serial, 0u) << "a slot not written yet";

    const std::vector<uint8_t> datagram = Levels(4, {-6.4F}, 2, 2);
    reader_.Process(datagram.data(), datagram.size());
    const CBatchMeterLegs legs = CBatchMeterLevels::Get().Read(0, serial);
    EXPECT_NE(serial, 0u);
    EXPECT_EQ(legs.count, 1);
    EXPECT_EQ(legs.level[0], -6);
    EXPECT_EQ(legs.peak[0], CBatchMeterLegs::kSilence) << "the format carries no peak";
    EXPECT_TRUE(legs.clip[0]);
    CBatchMeterLevels::Get().Read(1, serial);
    EXPECT_EQ(serial, 0u) << "meter 9 is not in the datagram";

    CBatchMeterState::Get().WakeReaders(kStream);
    CBatchMeterLevels::Get().Read(0, serial);
    EXPECT_EQ(serial, 0u) << "the records were made again";
}

// Sequence numbers 10, 11, 13, 12 after the start: a skip (the last one
// starts at 0), nothing, a skip, a skip out of order; every datagram is read.
TEST_F(MeterReadThread, SequenceGapsAndDisorderAreTracedAndTheDatagramsRead)
{
    reader_.OnSelectionChanged(kStream);
    std::vector<float> levels;
    for (const auto& [sequence, frame] : {std::pair{10u, 5u}, {11u, 5u}, {13u, 6u}, {12u, 5u}}) {
        const std::vector<uint8_t> datagram = Levels(4, {-float(sequence)}, sequence, frame);
        reader_.Process(datagram.data(), datagram.size());
        levels.push_back(FirstLevels()[0]);
    }
    EXPECT_EQ(levels, (std::vector<float>{-10, -11, -13, -12}));
    EXPECT_EQ(Traces(), (std::vector<std::string>{
                            "Reader:  Packet skipped.  Last Seq# = 0,  This Seq# = 10",
                            "Reader:  Packet skipped.  Last Seq# = 11,  This Seq# = 13",
                            "Reader:  Packet skipped.  Last Seq# = 13,  This Seq# = 12",
                            "Reader:  Packet out of order.  Last Seq# = 13,  This Seq# = 12",
                            "Reader:  Frame out of order.  Last Frame# = 6,  This Frame# = 5",
                        }));
}

TEST_F(MeterReadThread, AMeterOfTwelveLegsKeepsTen)
{
    constexpr uint32_t kTwelveLegs = 12u << 27 | 0x1u;  // 12 words: class 2
    CBatchMeterState::Get().AddMeters({{0, int32_t(MeterId(2, 3)), int32_t(kTwelveLegs), 0}});
    reader_.OnSelectionChanged(kStream);
    MeterDatagram datagram;
    datagram.header = {2, kStream, 3, 3, 1, 1};
    datagram.words.emplace_back();
    for (int leg = 0; leg < 12; ++leg)
        datagram.words[0].push_back(Word(-float(leg)));
    const std::vector<uint8_t> bytes = datagram.Bytes();
    reader_.Process(bytes.data(), bytes.size());
    const CBatchMeterValues values = Records()[0];
    EXPECT_EQ(values.legs, 10);
    for (uint32_t leg = 0; leg < CBatchMeterValues::kMaxLegs; ++leg)
        EXPECT_EQ(values.level[leg], -float(leg)) << leg;
}

TEST_F(MeterReadThread, ADatagramNamingMoreMetersThanItHoldsIsDropped)
{
    reader_.OnSelectionChanged(kStream);
    std::vector<uint8_t> datagram = Levels(4, {-3}, 1, 1);
    datagram[14] = 9;  // last meter 9: six meters named, one carried
    reader_.Process(datagram.data(), datagram.size());
    EXPECT_EQ(FirstLevels(), (std::vector<float>{CBatchMeterValues::kSilence, CBatchMeterValues::kSilence}));
    EXPECT_TRUE(Traces().empty()) << "a dropped datagram is not counted in the sequence";
}

// What one read takes: the requests of the visible strips in strip order,
// an empty request where a strip has none.
TEST_F(MeterReadThread, TheRecordsFollowTheVisibleStrips)
{
    CBatchMeterState& state = CBatchMeterState::Get();
    state.RemoveMeters(state.Entries());
    const CBatchMeterEntry four{4, int32_t(MeterId(0, 1)), int32_t(kFormat), 9};
    const CBatchMeterEntry six{6, int32_t(MeterId(0, 2)), int32_t(kFormat), 9};
    state.AddMeters({{6, 0, 0, 0}, four, six});
    state.firstVisible.store(4);
    state.metersPerRead.store(4);
    EXPECT_EQ(state.GetRequests(), (std::vector<CBatchMeterEntry>{four, {}, six, {}}));
    reader_.OnSelectionChanged(kStream);
    const std::vector<uint8_t> datagram = Levels(1, {-1, -2}, 1, 1);
    reader_.Process(datagram.data(), datagram.size());
    EXPECT_EQ(FirstLevels(), (std::vector<float>{-1, CBatchMeterValues::kSilence, -2, CBatchMeterValues::kSilence}));
    state.firstVisible.store(0);
    state.metersPerRead.store(CBatchMeterState::kAllMeters);
}

// Polls the records until pred holds or the deadline passes.
template <typename Pred>
bool WaitFor(Pred pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Readers come and go while another thread tells them of changes without
// pause: each hears one, and none is called once it is gone.
TEST_F(MeterReadThread, AReaderGoesSafelyWhileChangesAreDelivered)
{
    std::atomic<bool> done{false};
    std::thread emitter([&] {
        while (!done.load())
            CBatchMeterState::Get().WakeReaders(kStream);
    });
    int heard = 0;
    for (int i = 0; i < 100; ++i) {
        auto reader = std::make_unique<CKyMeterReadThread>();
        reader->Subscribe();
        std::vector<CBatchMeterValues> out;
        bool changed = false;
        if (WaitFor([&] {
                reader->CopyRecords(out, changed);
                return changed;
            }))
            ++heard;
        reader.reset();
    }
    done.store(true);
    emitter.join();
    EXPECT_EQ(heard, 100);
}

TEST_F(MeterReadThread, DatagramsOnThePortReachTheRecordsUntilTheOwnerStopsIt)
{
    reader_.Subscribe();
    CBatchMeterState::Get().WakeReaders(kStream);
    reader_.Start();
    PortSocket sender(false);
    uint32_t sequence = 0;
    // The reader may not be bound yet: send until a datagram arrives.
    EXPECT_TRUE(WaitFor([&] {
        sender.Send(Levels(9, {-20}, ++sequence, 1));
        return FirstLevels()[1] == -20.0F;
    }));
    // An empty datagram and one longer than any the reader takes are
    // dropped; the reader reads on.
    sender.Send({});
    sender.Send(std::vector<uint8_t>(CKyMeterReadThread::kMaxDatagram + 100, 'K'));
    EXPECT_TRUE(WaitFor([&] {
        sender.Send(Levels(9, {-21}, ++sequence, 1));
        return FirstLevels()[1] == -21.0F;
    }));
    reader_.Stop();
    EXPECT_FALSE(reader_.IsRunning());
    PortSocket after(true);
    EXPECT_TRUE(after.Bound()) << "the stopped reader let the port go";
}

TEST_F(MeterReadThread, APortAlreadyTakenEndsTheReaderAloneWithOneLogLine)
{
    {
        PortSocket taken(true);
        ASSERT_TRUE(taken.Bound());
        reader_.Start();
        EXPECT_TRUE(reader_.Join()) << "the reader ends by itself";
    }
    QLSCapture::Collect();
    std::vector<std::string> failures;
    for (const std::string& line : QLSCapture::Lines()) {
        if (line.find("Batch meter reader") != std::string::npos)
            failures.push_back(line);
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("bind to UDP port 10001 failed"), std::string::npos) << failures[0];

    // The program goes on: once the port is free the reader starts again.
    reader_.OnSelectionChanged(kStream);
    reader_.Start();
    PortSocket sender(false);
    uint32_t sequence = 0;
    EXPECT_TRUE(WaitFor([&] {
        sender.Send(Levels(4, {-30}, ++sequence, 1));
        return FirstLevels()[0] == -30.0F;
    }));
}

}  // namespace
