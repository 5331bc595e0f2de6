// The Qt main loop: wake-ups from other threads drained on the loop's
// thread in order, Quit from any thread (also before the run), and the exit
// signals acting as Quit(0).
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "surfaceapp/desktop/src/CQtMainLoop.h"

namespace {

// The loop is a local of each test body, so it is built after SetUp and destroyed before the
// fixture's members.
class CQtMainLoopTest : public ::testing::Test {
protected:
    // The final 0 keeps a platform already set in the environment; offscreen is only the default,
    // for a run without a display.
    void SetUp() override { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

    // Qt holds on to argc and argv for as long as its application object lives, so they are
    // members that outlast the loop.
    int argc_ = 1;
    char name_[16] = "loop_tests";
    char* argv_[2] = {name_, nullptr};
};

TEST_F(CQtMainLoopTest, WakesFromAnotherThreadRunOnTheLoopThreadUntilQuit)
{
    CQtMainLoop loop(argc_, argv_);
    ASSERT_TRUE(loop.IsReady());
    std::mutex lock;
    std::vector<int> queue;
    std::vector<int> drained;
    std::atomic<bool> offThread{false};
    const QThread* uiThread = QThread::currentThread();
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i) {
            {
                // The inner scope frees the lock before Wake, so the drain never waits on a poster
                // that is still waking the loop.
                std::lock_guard<std::mutex> held(lock);
                queue.push_back(i);
            }
            loop.Wake();
        }
    });
    // Each call takes the whole queue, so 50 wakes may lead to fewer calls; the test counts
    // entries, not calls.
    const int code = loop.Run([&] {
        if (QThread::currentThread() != uiThread)
            offThread = true;
        std::lock_guard<std::mutex> held(lock);
        drained.insert(drained.end(), queue.begin(), queue.end());
        queue.clear();
        if (drained.size() == 50)
            loop.Quit(7);
    });
    // Run can return while the poster is still inside its last Wake; the join keeps the loop alive
    // until that ends.
    poster.join();
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(offThread);
    ASSERT_EQ(drained.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(drained[size_t(i)], i);
}

TEST_F(CQtMainLoopTest, QuitBeforeTheRunEndsItAtOnceWithoutAWake)
{
    CQtMainLoop loop(argc_, argv_);
    loop.Wake();
    loop.Quit(3);
    int wakes = 0;
    EXPECT_EQ(loop.Run([&] { ++wakes; }), 3);
    EXPECT_EQ(wakes, 0);
    // The next run starts afresh.
    QTimer::singleShot(0, [&loop] { loop.Quit(4); });
    EXPECT_EQ(loop.Run([] {}), 4);
}

TEST_F(CQtMainLoopTest, TimersRepeatOnTheLoopThreadUntilStopped)
{
    CQtMainLoop loop(argc_, argv_);
    EXPECT_EQ(loop.StartTimer(5, nullptr), 0u);
    const QThread* uiThread = QThread::currentThread();
    int ticks = 0;
    int otherTicks = 0;
    bool offThread = false;
    // Declared ahead of its callback, which captures it by reference and reads the id only once
    // Run fires the timer.
    uint64_t timer = 0;
    const uint64_t other = loop.StartTimer(1, [&] { ++otherTicks; });
    timer = loop.StartTimer(3, [&] {
        offThread = offThread || QThread::currentThread() != uiThread;
        // After the third tick the loop runs on for 20 ms, over six periods of 3 ms, so a tick
        // after the stop would show.
        if (++ticks == 3) {
            loop.StopTimer(timer);  // stopped as it fires
            loop.StopTimer(other);
            QTimer::singleShot(20, [&loop] { loop.Quit(2); });
        }
    });
    EXPECT_EQ(loop.TimerPeriod(timer), 3u);
    EXPECT_EQ(loop.TimerPeriod(777), 0u);
    EXPECT_EQ(loop.Run([] {}), 2);
    EXPECT_EQ(ticks, 3) << "no tick after the stop";
    EXPECT_GT(otherTicks, 0);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(loop.TimerPeriod(timer), 0u);
}

TEST_F(CQtMainLoopTest, TerminationSignalEndsTheRunWithCodeZero)
{
    CQtMainLoop loop(argc_, argv_);
    // The loop blocked the signal in this thread: it waits on its descriptor.
    QTimer::singleShot(0, [] { pthread_kill(pthread_self(), SIGTERM); });
    EXPECT_EQ(loop.Run([] {}), 0);
}

}  // namespace
