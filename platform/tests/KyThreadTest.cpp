/*
 * Runs real threads through KyThread and checks what their bodies saw from inside: id, name,
 * scheduling policy, nice value and processor set. The probe thread stores these facts, signals
 * the test through one event and waits on another, so the test can look at a running thread or let
 * the body go straight through. Plain fields written by a body are read after Join, which orders
 * the accesses. Other cases cover the priority table, start hooks, the run wrapper and an object
 * destroyed while its body still runs.
 */
#include "platform/KyEvent.h"
#include "platform/KyThread.h"
#include "platform/KyThreadPriority.h"
#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <atomic>
#include <cstring>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

// A thread whose body records facts about itself and then waits until the
// test lets it finish.
class ProbeThread : public KyThread {
public:
    // Set after the fields below are written, so a test that has waited on it may read them while
    // the thread still lives.
    KyEvent entered{0, 0};
    // Holds the body back until the test sets it. Tests that need no look at the running thread
    // set it before Start.
    KyEvent finish{0, 0};
    std::atomic<int> runs{0};
    std::atomic<uint32_t> seenTid{0};
    std::atomic<int> seenPolicy{-1};
    // 100 lies outside the nice range of -20 to 19, so a value that was never recorded cannot pass
    // for a real one.
    std::atomic<int> seenNice{100};
    // Not atomic, so it is read after Join. Linux thread names take up to 16 bytes with the
    // terminator.
    char seenName[32] = {};

    void Run() override
    {
        ++runs;
        seenTid = static_cast<uint32_t>(gettid());
        seenPolicy = sched_getscheduler(0);
        // On Linux the nice value belongs to the thread, so asking with the thread's own id gives
        // its value and not that of the main thread.
        seenNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        pthread_getname_np(pthread_self(), seenName, sizeof seenName);
        entered.Set();
        finish.Wait(-1);
    }
};

}  // namespace

TEST(KyThread, DefaultsBeforeStart)
{
    ProbeThread t;
    EXPECT_EQ(t.GetName(), "unnamed");
    EXPECT_EQ(t.GetPriority(), 1005);
    EXPECT_EQ(t.GetAffinityMask(), 0xFFFFFFFFu);
    EXPECT_EQ(t.GetStackSize(), 0u);
    EXPECT_EQ(t.GetThreadId(), 0u);
    // Join returns false when there is no thread to wait for; the same holds for a second Join
    // after a successful one.
    EXPECT_FALSE(t.Join()) << "never started";
}

TEST(KyThread, StartRunsOnceWhileRunningAndJoinReportsTheEnd)
{
    ProbeThread t;
    t.SetName("QLS::Collection");
    t.Start();
    // The wait has a limit, so a thread that never gets going fails the test instead of hanging
    // it.
    ASSERT_TRUE(t.entered.Wait(10000));
    EXPECT_NE(t.GetThreadId(), 0u);
    EXPECT_EQ(t.GetThreadId(), t.seenTid.load());
    t.Start();  // the body runs: must not start a second thread
    t.finish.Set();
    EXPECT_TRUE(t.Join());
    EXPECT_EQ(t.runs.load(), 1);
    // The id is nonzero while the body runs and goes back to 0 once the thread has been joined.
    EXPECT_EQ(t.GetThreadId(), 0u);
    EXPECT_FALSE(t.Join()) << "second join";
    EXPECT_STREQ(t.seenName, "QLS::Collection");
}

TEST(KyThread, CanBeStartedAgainAfterItsBodyReturned)
{
    ProbeThread t;
    // One Set serves both runs: the second body waits on the same event and must get through too,
    // so a wait may not use the signal up.
    t.finish.Set();
    t.Start();
    EXPECT_TRUE(t.Join());
    t.Start();
    EXPECT_TRUE(t.Join());
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(KyThread, SystemNameIsCutTo15BytesOnACharacterBoundary)
{
    EXPECT_EQ(KyThread::SystemThreadName("short"), "short");
    // Linux keeps 15 bytes of a thread name plus the terminator; this name has 17 bytes and loses
    // its last two.
    EXPECT_EQ(KyThread::SystemThreadName("KyDOF SendManager"), "KyDOF SendManag");
    // "é" is two bytes at offsets 14 and 15: keep it whole or not at all.
    EXPECT_EQ(KyThread::SystemThreadName("abcdefghijklmn\xC3\xA9xyz"), "abcdefghijklmn");

    ProbeThread t;
    t.SetName("KyDOF SM:RAZEV_Node_Browser-x");
    t.finish.Set();
    t.Start();
    EXPECT_TRUE(t.Join());
    EXPECT_STREQ(t.seenName, "KyDOF SM:RAZEV_");
    EXPECT_EQ(t.GetName(), "KyDOF SM:RAZEV_Node_Browser-x") << "the full name stays";
}

TEST(KyThread, PriorityTableCoversTheScaleAndMapsTheRestToNormal)
{
    struct Case {
        int32_t priority, level;
    };
    // 999 and 1016 lie just outside the scale and get the same level 0 as 1005. Neighbours such as
    // 1001 and 1003 share a level because a table entry covers a range.
    const Case cases[] = {{999, 0},  {1000, -15}, {1001, -2}, {1003, -2}, {1004, -1}, {1005, 0}, {1006, 1},
                          {1007, 2}, {1010, 2},   {1011, 15}, {1015, 15}, {1016, 0},  {0, 0},    {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KyLookupThreadPriority(c.priority).level, c.level) << c.priority;
    // Lower levels never get a higher nice step than higher ones.
    for (size_t i = 1; i < std::size(kKyThreadPriorityTable); ++i) {
        // Entries must join without gap or overlap, so that each priority on the scale belongs to
        // exactly one of them.
        EXPECT_EQ(kKyThreadPriorityTable[i].first, kKyThreadPriorityTable[i - 1].last + 1);
        // The idle entry is left out of the comparison with its successor, since it is set apart
        // by its scheduling class.
        if (!kKyThreadPriorityTable[i - 1].idle) {
            EXPECT_GT(kKyThreadPriorityTable[i - 1].niceStep, kKyThreadPriorityTable[i].niceStep);
        }
    }
}

TEST(KyThread, IdlePriorityRunsUnderTheIdleClassAndLowerLevelsRaiseNice)
{
    const ScopedEnvironment idleClassOn(kKyIdleClassVariable, nullptr);
    // Expected values count from the nice value the test process itself has, so the test also
    // holds when started with a raised one. With a base of 12, priority 1004 gives 17 and 1002
    // gives 19, the top of the range, instead of 22.
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    struct Case {
        int32_t priority;
        int policy;
        int nice;
    };
    // A nice of -100 marks the row whose nice value is not compared.
    const Case cases[] = {{1000, SCHED_IDLE, -100},
                          {1004, SCHED_OTHER, std::min(base + 5, 19)},
                          {1002, SCHED_OTHER, std::min(base + 10, 19)},
                          {999, SCHED_OTHER, base},
                          {1016, SCHED_OTHER, base}};
    for (const Case& c : cases) {
        ProbeThread t;
        t.SetPriority(c.priority);
        t.finish.Set();
        t.Start();
        ASSERT_TRUE(t.Join());
        EXPECT_EQ(t.seenPolicy.load(), c.policy) << c.priority;
        if (c.nice != -100) {
            EXPECT_EQ(t.seenNice.load(), c.nice) << c.priority;
        }
    }
}

TEST(KyThread, WithTheIdleClassTurnedOffTheIdleLevelRunsAsTheLowestOrTheNormal)
{
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    struct Case {
        const char* setting;
        int policy;
        int nice;  // of a SCHED_OTHER thread
    };
    // The nice value is compared for SCHED_OTHER rows alone, so the 0 beside SCHED_IDLE is a
    // filler. With a base of 0, "off" expects 10 and "normal" expects 0.
    const Case cases[] = {{"off", SCHED_OTHER, std::min(base + 10, 19)},
                          {"normal", SCHED_OTHER, base},
                          {"on", SCHED_IDLE, 0},
                          {"", SCHED_IDLE, 0}};
    for (const Case& c : cases) {
        const ScopedEnvironment setting(kKyIdleClassVariable, c.setting);
        ProbeThread t;
        t.SetPriority(1000);
        t.finish.Set();
        t.Start();
        ASSERT_TRUE(t.Join());
        EXPECT_EQ(t.seenPolicy.load(), c.policy) << c.setting;
        if (c.policy == SCHED_OTHER) {
            EXPECT_EQ(t.seenNice.load(), c.nice) << c.setting;
        }
    }
}

TEST(KyThread, AffinityMaskLimitsTheThreadToTheProcessorsGiven)
{
    cpu_set_t process;
    ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
    int first = -1;
    // The mask has 32 bits, so it can name processors 0 to 31. Taking one the process may already
    // use keeps the request valid: if 2 and 3 are allowed, first is 2 and the mask becomes 4.
    for (int cpu = 0; cpu < 32 && first < 0; ++cpu)
        if (CPU_ISSET(cpu, &process))
            first = cpu;
    if (first < 0)
        GTEST_SKIP() << "no processor below 32 in this process";

    struct AffinityThread : KyThread {
        int count = 0;
        bool onFirst = false;
        int want = 0;
        void Run() override
        {
            cpu_set_t set;
            sched_getaffinity(0, sizeof set, &set);
            count = CPU_COUNT(&set);
            onFirst = CPU_ISSET(want, &set);
        }
    } t;
    t.want = first;
    t.SetAffinityMask(1u << first);
    t.Start();
    ASSERT_TRUE(t.Join());
    EXPECT_EQ(t.count, 1);
    EXPECT_TRUE(t.onFirst);
}

namespace {
// Counts for the whole process, as the hook stays registered for later threads; tests compare
// against a value taken beforehand.
std::atomic<int> hookCalls{0};
void CountingHook()
{
    ++hookCalls;
}

class WrappedThread : public KyThread {
public:
    struct Wrapper : KyThreadRunWrapper {
        std::atomic<int>& calls;
        explicit Wrapper(std::atomic<int>& c) : calls(c) {}
        void Run(KyThread& thread) override
        {
            ++calls;
            // Passes control on to the thread's body; without this call bodyCalls would stay 0.
            KyThreadRunWrapper::Run(thread);
        }
    };
    std::atomic<int> wrapperCalls{0};
    std::atomic<int> bodyCalls{0};
    int hookCallsSeen = -1;
    WrappedThread() { SetRunWrapper(std::make_unique<Wrapper>(wrapperCalls)); }
    void Run() override
    {
        ++bodyCalls;
        // Taken inside the body, so a count of before + 1 proves that the hook had already run by
        // then.
        hookCallsSeen = hookCalls.load();
    }
};
}  // namespace

TEST(KyThread, StartHooksRunBeforeTheWrapperWhichRunsTheBody)
{
    // A static, so that repeating the test in one process does not register the hook again and
    // upset the exact count.
    static const bool registered = (KyAddThreadStartHook(&CountingHook), true);  // once per process
    ASSERT_TRUE(registered);
    const int before = hookCalls.load();
    WrappedThread t;
    t.Start();
    ASSERT_TRUE(t.Join());
    EXPECT_EQ(t.hookCallsSeen, before + 1);
    EXPECT_EQ(t.wrapperCalls.load(), 1);
    EXPECT_EQ(t.bodyCalls.load(), 1);
}

namespace {
// Body that touches only objects outside itself once it has been let go.
class DetachedBody : public KyThread {
public:
    KyEvent& go;
    std::atomic<uint32_t>& tid;
    std::atomic<bool>& waited;
    DetachedBody(KyEvent& g, std::atomic<uint32_t>& t, std::atomic<bool>& w) : go(g), tid(t), waited(w) {}
    void Run() override
    {
        // Both references are copied to the stack first, because the object may be gone when the
        // wait returns and its members can no longer be read.
        KyEvent& letGo = go;
        std::atomic<bool>& done = waited;
        // Must stay the last use of a member: the test destroys the object as soon as it sees a
        // nonzero id.
        tid = static_cast<uint32_t>(gettid());
        letGo.Wait(-1);
        // The event's owner may destroy it once this is seen.
        done.store(true);
    }
};
}  // namespace

TEST(KyThread, ObjectDestroyedWhileTheBodyRunsIsNotTouchedByTheThreadsExit)
{
    std::atomic<bool> waited{false};
    KyEvent go(0, 0);
    std::atomic<uint32_t> tid{0};
    auto t = std::make_unique<DetachedBody>(go, tid, waited);
    t->Start();
    while (tid.load() == 0)
        std::this_thread::yield();
    t.reset();  // logs that the body still runs and lets the thread go on alone
    go.Set();
    // The thread ends on its own; under the address sanitizer a write into the
    // destroyed object on its way out would abort the test.
    const std::string task = "/proc/self/task/" + std::to_string(tid.load());
    // The thread cannot be joined any more, so the test polls until its entry under /proc
    // disappears, for ten seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (access(task.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(access(task.c_str(), F_OK), 0);
    // Seen before the event goes: nothing of the wait may still run.
    EXPECT_TRUE(waited.load());
}
