/*
 * Logs from one or more threads and checks what reaches the output callbacks: line layout,
 * sequence numbers, tag switches, call depth, dropped messages and shutdown. Most tests write
 * records, force them out with QLSCapture::Collect or QLS::Stop, and only then read the captured
 * output, usually split into fields by ParseAll. The fixture starts logging with the levels on and
 * stops it afterwards; the start/stop and exit tests run without it and do their own setup.
 * Sequence numbers are the main evidence, since a gap or a wrong order in them shows which calls
 * were suppressed, skipped or dropped.
 */
#include "QLSTestCapture.h"

#include "platform/KyThread.h"
#include "platform/tests/ScopedEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <semaphore>
#include <thread>

namespace {

using QLS::CLogManager;

// Groups: 1 is the sequence number, 2 the context with its padding, 3 all depth bars together, 4
// the last bar alone, 5 the message. '.' matches no newline, so two lines run together do not
// match. A message that itself began with "|  " would be counted as depth.
const std::regex kLine(R"(^ *(\d+)  \d\d:\d\d:\d\d\.\d{6}  \(\d\d\.\d{6}\) :  \[(.{18,})\]\t((\|  )*)(.*)\n$)");

struct ParsedLine {
    uint32_t sequence;
    std::string context;
    size_t depth;
    std::string message;
};

// A line that does not match is reported and left out, so the result can be shorter than the
// input. Callers therefore assert its size before they index into it.
std::vector<ParsedLine> ParseAll(const std::vector<std::string>& lines)
{
    std::vector<ParsedLine> parsed;
    for (const std::string& line : lines) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, kLine)) << "torn or malformed line: " << line;
        // Each level of depth prints three characters, so "|  |  " has length 6 and gives depth 2.
        if (!m.empty())
            parsed.push_back({uint32_t(std::stoul(m[1])), m[2], size_t(m[3].length() / 3), m[5]});
    }
    return parsed;
}

// Atomic because the clock callback may be called on another thread than the one that sets the
// time.
std::atomic<uint32_t> g_clockSeconds{0};
std::atomic<uint32_t> g_clockMicroseconds{0};
void FixedClock(uint32_t& seconds, uint32_t& microseconds)
{
    seconds = g_clockSeconds.load();
    microseconds = g_clockMicroseconds.load();
}

using QLSLogManager = QLSTest;

TEST_F(QLSLogManager, GoldenLinesWithAFixedClock)
{
    // The expected times hold only in a known zone: in UTC, 5 * 3600 + 62 seconds print as
    // 05:01:02.
    const ScopedTimeZone utc("UTC");
    CLogManager::SetClock(&FixedClock);
    g_clockSeconds = 5 * 3600 + 62;
    g_clockMicroseconds = 42;
    QLS::Log(QLS::kTags<QLS::kInfo>, "Hello %d", 5);
    // One second and 500000 microseconds after the first record, hence (01.500000) in the second
    // line. The third record is logged at the same clock value and shows (00.000000).
    g_clockSeconds = 5 * 3600 + 63;
    g_clockMicroseconds = 500042;
    {
        // Each guard adds one level until the block ends, so "nested call" gets two bars and
        // "back" gets none.
        KyLogCallDepthGuard outer;
        KyLogCallDepthGuard inner;
        QLS::Log(QLS::kTags<QLS::kWarning, 30>, "nested %s", "call");
    }
    QLS::Log(QLS::kTags<QLS::kError>, "back");
    QLSCapture::Collect();
    const std::vector<std::string> expected = {
        "     1  05:01:02.000042  (00.000000) :  [Main              ]\tHello 5\n",
        "     2  05:01:03.500042  (01.500000) :  [Main              ]\t|  |  nested call\n",
        "     3  05:01:03.500042  (00.000000) :  [Main              ]\tback\n",
    };
    EXPECT_EQ(QLSCapture::Lines(), expected);
}

TEST_F(QLSLogManager, LevelNamesAndTagNames)
{
    const char* names[] = {"Ultra Verbose", "Verbose", "Chatty", "Info", "Warning", "Error", "Catastrophy"};
    for (int tag = 0; tag < 7; ++tag)
        EXPECT_EQ(CLogManager::GetTagName(tag), names[tag]);
    // The name of a level cannot be replaced: tag 5 stays "Error".
    CLogManager::SetTagName(5, "Other");
    EXPECT_EQ(CLogManager::GetTagName(5), "Error");
    // The tag is taken modulo 256, so 276 names tag 20. The first name given stays, and "Second"
    // is ignored.
    CLogManager::SetTagName(20 + 256, "Razev public API");
    CLogManager::SetTagName(20, "Second");
    EXPECT_EQ(CLogManager::GetTagName(20), "Razev public API");
    // Stop clears the names, those of the levels too. TearDown calls Stop again, so a second call
    // has to be harmless.
    QLS::Stop();
    EXPECT_EQ(CLogManager::GetTagName(5), "");
    EXPECT_EQ(CLogManager::GetTagName(20), "");
}

TEST(QLSCategoryRange, ReservedBlocks)
{
    struct Case {
        int first, last;
        bool ok;
    };
    // A range has to start at the first category of a block, 20 or 60, and end inside the same
    // block. 21..30 fails although it lies within 20..59, 20..60 runs into the next block, and
    // 60..59 is reversed.
    for (const Case c : {Case{20, 59, true}, Case{60, 79, true}, Case{20, 20, true}, Case{20, 60, false},
                         Case{21, 30, false}, Case{60, 59, false}, Case{80, 90, false}})
        EXPECT_EQ(CLogManager::CheckCategoryRange(c.first, c.last), c.ok) << c.first << ".." << c.last;
}

// A message is recorded when any of its tags is on; a call with no tag on
// writes nothing and takes no sequence number.
TEST_F(QLSLogManager, CategoryAndLevelSwitches)
{
    // SetUp switched the levels on; from here only tags 3 and 24 are enabled.
    for (int tag = 0; tag < QLS::kTagCount; ++tag)
        CLogManager::SetTagEnabled(tag, false);
    CLogManager::SetTagEnabled(QLS::kInfo, true);
    CLogManager::SetTagEnabled(24 + 256, true);  // taken modulo 256
    EXPECT_TRUE(CLogManager::IsTagEnabled(24));
    struct Case {
        const uint8_t* tags;
        const char* text;
        bool printed;
    };
    const Case cases[] = {
        {QLS::kTags<3>, "info", true},           {QLS::kTags<2>, "chatty", false},
        {QLS::kTags<2, 3>, "chatty+info", true}, {QLS::kTags<0, 24>, "ultra+24", true},
        {QLS::kTags<>, "no tags", false},        {QLS::kTags<25>, "cat 25", false},
        {QLS::kTags<0, 25>, "ultra+25", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        QLS::Log(c.tags, c.text);
        if (c.printed)
            expected.push_back(c.text);
    }
    // This pass must come before tag 24 is switched off, because the collector checks the tags
    // again and would skip the "ultra+24" record.
    QLSCapture::Collect();
    CLogManager::SetTagEnabled(24, false);
    QLS::Log(QLS::kTags<0, 24>, "24 now off");
    QLS::SetEnabled(false);
    QLS::Log(QLS::kTags<3>, "logging off");
    QLS::SetEnabled(true);
    QLSCapture::Collect();
    const auto lines = ParseAll(QLSCapture::Lines());
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].message, expected[i]);
        // Three of the seven calls are recorded and numbered 1 to 3: "ultra+24" is the fourth call
        // but has number 3.
        EXPECT_EQ(lines[i].sequence, i + 1) << "a suppressed call took a sequence number";
    }
}

TEST_F(QLSLogManager, RecordWhoseTagsWereDisabledAfterWritingIsSkipped)
{
    QLS::Log(QLS::kTags<QLS::kChatty>, "written %d %s", 1, "then disabled");
    CLogManager::SetTagEnabled(QLS::kChatty, false);
    QLS::Log(QLS::kTags<QLS::kInfo>, "next %d", 2);
    QLSCapture::Collect();
    const auto lines = ParseAll(QLSCapture::Lines());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "next 2");
    // The skipped record had already taken number 1 when it was written, unlike a call suppressed
    // by its tags, which takes none.
    EXPECT_EQ(lines[0].sequence, 2u);
}

TEST_F(QLSLogManager, StructuredOutputReplacesPlainLinesUntilSwitchedBack)
{
    CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    EXPECT_TRUE(CLogManager::IsStructuredOutput());
    {
        KyLogCallDepthGuard nested;
        QLS::Log(QLS::kTags<QLS::kWarning, 57>, "structured %d", 1);
    }
    QLSCapture::Collect();
    EXPECT_TRUE(QLSCapture::Lines().empty());
    const auto messages = QLSCapture::Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "structured 1");
    // The structured callback gets the bare context name, without the padding of the plain line.
    EXPECT_EQ(messages[0].context, "Main");
    EXPECT_EQ(messages[0].depth, 1);
    EXPECT_EQ(messages[0].tags, (std::vector<uint8_t>{QLS::kWarning, 57}));

    // Setting a plain callback ends structured output, even though it is the same function SetUp
    // installed.
    EXPECT_EQ(CLogManager::SetOutputCallback(&QLSCapture::Line), &QLSCapture::Line);
    EXPECT_FALSE(CLogManager::IsStructuredOutput());
    QLS::Log(QLS::kTags<QLS::kWarning>, "plain %d", 2);
    QLSCapture::Collect();
    EXPECT_EQ(QLSCapture::Messages().size(), 1u);
    ASSERT_EQ(QLSCapture::Lines().size(), 1u);
}

TEST_F(QLSLogManager, DepthIsClampedToAByte)
{
    CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    QLS::CLogWriterGuard guard;
    QLS::CLogContext* context = guard.Manager()->GetContext();
    // The depth is limited, not wrapped: -1 becomes 0 rather than 255, and 300 becomes 255 rather
    // than 300 - 256 = 44.
    context->SetDepth(-1);
    QLS::Log(QLS::kTags<QLS::kInfo>, "low");
    context->SetDepth(300);
    QLS::Log(QLS::kTags<QLS::kInfo>, "high");
    context->SetDepth(0);
    QLSCapture::Collect();
    const auto messages = QLSCapture::Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].depth, 0);
    EXPECT_EQ(messages[1].depth, 255);
}

// Three threads, one of them writing most records: the merged output is in
// strictly increasing sequence order, and nothing is lost, also records that
// a thread left behind when it ended.
TEST_F(QLSLogManager, ConcurrentThreadsComeOutInSequenceOrder)
{
    // The uneven counts leave one thread with far more records to merge than the others.
    const int counts[] = {4000, 500, 700};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([t, &counts] {
            for (int i = 0; i < counts[t]; ++i)
                QLS::Log(QLS::kTags<QLS::kInfo>, "thread %d record %d", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    QLS::Stop();  // prints every complete record
    const auto lines = ParseAll(QLSCapture::Lines());
    ASSERT_EQ(lines.size(), size_t(counts[0] + counts[1] + counts[2]));
    // next[t] is the record number expected from thread t. Every thread counts from 0, so a lost,
    // repeated or swapped record shows up at once.
    int next[3] = {0, 0, 0};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            ASSERT_GT(lines[i].sequence, lines[i - 1].sequence);
        }
        int t = -1;
        int n = -1;
        ASSERT_EQ(std::sscanf(lines[i].message.c_str(), "thread %d record %d", &t, &n), 2);
        ASSERT_EQ(n, next[t]++) << "records of one thread out of order";
        EXPECT_EQ(lines[i].context.rfind("TID ", 0), 0u);
    }
}

TEST_F(QLSLogManager, StopPrintsEveryCompleteRecord)
{
    for (int i = 0; i < 100; ++i)
        QLS::Log(QLS::kTags<QLS::kInfo>, "r%d", i);
    // No Collect comes before this, so whatever the collector has not printed yet must come out
    // through Stop.
    QLS::Stop();
    EXPECT_EQ(QLSCapture::Lines().size(), 100u);
}

// A thread floods its ring while the collector cannot run: the ring takes the
// dropped-messages record, then discards messages (each still using up a
// sequence number) until it has drained; every printed line is whole.
TEST_F(QLSLogManager, FloodGivesTheDropMarkerAndAGapNeverATornLine)
{
    // Set before the flooder starts, so that its ring gets this size.
    CLogManager::Instance()->SetBufferSize(65536);
    // The handover runs in this order: the flooder has logged once, the main thread holds the log
    // lock, the ring has overflowed, the ring is drained.
    std::binary_semaphore contextMade{0}, lockHeld{0}, flooded{0}, drained{0};
    int flooding = 0;
    std::thread flooder([&] {
        QLS::Log(QLS::kTags<QLS::kInfo>, "flood %d", flooding++);
        contextMade.release();
        lockHeld.acquire();
        // The record logged above gave this thread its context, which PeekContext then finds.
        QLS::CLogContext* context = CLogManager::PeekContext();
        int extra = 10;
        // Once dropping has begun, ten more messages are logged to make the gap in the numbers.
        // The upper bound ends the loop if dropping never begins.
        while (flooding < 10000000 && (!context->IsDropping() || extra-- > 0))
            QLS::Log(QLS::kTags<QLS::kInfo>, "flood %d", flooding++);
        flooded.release();
        drained.acquire();
        QLS::Log(QLS::kTags<QLS::kInfo>, "after the flood");
    });
    contextMade.acquire();
    KyLock& logLock = CLogManager::Instance()->GetLogLock();
    logLock.Lock();  // no collection pass can drain the ring meanwhile
    lockHeld.release();
    flooded.acquire();
    logLock.Unlock();
    // Empties the ring before the flooder goes on; otherwise its last message could be discarded
    // too.
    QLSCapture::Collect();
    drained.release();
    flooder.join();
    QLS::Stop();

    const auto lines = ParseAll(QLSCapture::Lines());
    ASSERT_GE(lines.size(), 3u);
    size_t markers = 0;
    int expectedValue = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            ASSERT_GT(lines[i].sequence, lines[i - 1].sequence);
        }
        if (lines[i].message == "*** QLSOG DROPPED MESSAGE(S) ***") {
            ++markers;
            ASSERT_EQ(i + 2, lines.size()) << "the marker is followed by the one line after the flood";
            // With a marker numbered 900 the next line has to be 902 or higher, because discarded
            // messages used the numbers between.
            EXPECT_GT(lines[i + 1].sequence, lines[i].sequence + 1) << "no gap after the marker";
            EXPECT_EQ(lines[i + 1].message, "after the flood");
            // The line after the marker is checked already and would not parse as "flood %d".
            break;
        }
        int value = -1;
        ASSERT_EQ(std::sscanf(lines[i].message.c_str(), "flood %d", &value), 1) << lines[i].message;
        ASSERT_EQ(value, expectedValue++);
    }
    EXPECT_EQ(markers, 1u);
}

// A record larger than the free part of the ring is never written in part:
// the marker takes its place and the next record reads correctly.
TEST_F(QLSLogManager, RecordTooLargeForTheRingIsDroppedWhole)
{
    CLogManager::Instance()->SetBufferSize(16384);
    std::thread writer([] {
        // 20000 characters exceed the whole ring of 16384 bytes, so no amount of draining could
        // make room for this record.
        const std::string big(20000, 'x');
        QLS::Log(QLS::kTags<QLS::kInfo>, "big %s", big);
        QLS::Log(QLS::kTags<QLS::kInfo>, "after %d", 1);
        const std::u16string wide(9000, u'y');  // 18000 bytes
        QLS::Log(QLS::kTags<QLS::kInfo>, "wide %S", wide);
        QLS::Log(QLS::kTags<QLS::kInfo>, "after %d", 2);
    });
    writer.join();
    QLS::Stop();
    const auto lines = ParseAll(QLSCapture::Lines());
    std::vector<std::string> messages;
    for (const auto& line : lines)
        messages.push_back(line.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"*** QLSOG DROPPED MESSAGE(S) ***", "after 1",
                                                  "*** QLSOG DROPPED MESSAGE(S) ***", "after 2"}));
}

class LoggingThread : public KyThread {
public:
    LoggingThread() { SetName("logging thread"); }
    void Run() override
    {
        for (int i = 0; i < 50; ++i)
            QLS::Log(QLS::kTags<QLS::kInfo>, "from a thread %d", i);
    }
};

// The records a thread leaves when its body returns are still printed before
// its context is freed.
TEST_F(QLSLogManager, RecordsOfAnEndedThreadAreStillPrinted)
{
    LoggingThread thread;
    // Joining first means the thread has ended by the time of the pass, which has to print
    // whatever is still in its ring.
    thread.Start();
    ASSERT_TRUE(thread.Join());
    QLSCapture::Collect();
    EXPECT_EQ(QLSCapture::Lines().size(), 50u);
}

// Logging stopped and started again while threads log: no thread may write
// into a context freed by Stop (AddressSanitizer checks this).
TEST(QLSStartStop, CyclesWhileThreadsLog)
{
    QLSCapture::Clear();
    std::atomic<bool> done{false};
    std::atomic<uint64_t> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // The workers never pause for Stop, so calls arrive before, during and after every
            // shutdown. The counter rises in each round whether or not logging is on.
            while (!done.load()) {
                QLS::Log(QLS::kTags<QLS::kInfo>, "worker %d", t);
                KyLogCallDepthGuard nested;
                QLS::Log(QLS::kTags<QLS::kInfo, 40>, "nested %s", "call");
                calls.fetch_add(1);
            }
        });
    for (int cycle = 0; cycle < 30; ++cycle) {
        QLS::Start();
        CLogManager::SetOutputCallback(&QLSCapture::Line);
        CLogManager::SetTagEnabled(QLS::kInfo, true);
        QLS::SetEnabled(true);
        const uint64_t before = calls.load();
        // Waits for 200 more rounds, so the threads are busy logging when Stop is called.
        while (calls.load() < before + 200)
            std::this_thread::yield();
        QLS::Stop();
    }
    done = true;
    for (auto& thread : threads)
        thread.join();
    CLogManager::SetOutputCallback(&QLS::WriteStandardError);
    std::vector<std::string> lines = QLSCapture::Lines();
    EXPECT_FALSE(lines.empty());
    // Limits the regex work to 2000 lines. The minimum keeps resize from adding empty strings,
    // which ParseAll would report as malformed.
    lines.resize(std::min<size_t>(lines.size(), 2000));
    ParseAll(lines);
}

}  // namespace

namespace {

// A process that exits with logging still running prints its records first
// and exits cleanly (no thread runs on into freed objects).
TEST(QLSExit, LoggingRunningAtExitIsStoppedAndPrinted)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is matched against the child's standard error, hence the
    // WriteStandardError callback. Nothing calls Stop: the records have to come out during
    // std::exit.
    EXPECT_EXIT(
        {
            QLS::Start();
            CLogManager::SetOutputCallback(&QLS::WriteStandardError);
            CLogManager::SetTagEnabled(QLS::kInfo, true);
            QLS::SetEnabled(true);
            std::thread([] { QLS::Log(QLS::kTags<QLS::kInfo>, "from a thread %d", 1); }).join();
            QLS::Log(QLS::kTags<QLS::kInfo>, "at exit %d", 7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "from a thread 1\n.*at exit 7\n");
}

}  // namespace
