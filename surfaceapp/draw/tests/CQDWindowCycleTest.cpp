// A screen window's redraw cycle: the merge of dirty areas, the draw of the
// render list, the flush of every third tick, holds and requested draws
// from other threads, the update timer, and a close racing posted draws.
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GuiTestApp.h"
#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/draw/CQDDirtyRect.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/QDWnd.h"
#include "surfaceapp/runtime/CHeadlessMainLoop.h"
#include "surfaceapp/runtime/CPublishedServices.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

namespace {

using List = std::vector<CQDDirtyRect>;

// AddDirtyRect joins an area to a listed one when the two overlap, have the same display and kind,
// and leave little or nothing of their bounding box uncovered. Otherwise it appends the area, and
// it drops an empty one.
TEST(CQDDirtyRectTest, MergesOnlyWhatFillsItsBoundingBox)
{
    struct Case {
        const char* what;
        List before;
        tDrawRect added;
        int32_t display;
        int32_t kind;
        List after;
    };
    const CQDDirtyRect a{0, 0, 10, 10, 0, 1};
    // In the half overlap the box is 15 by 10, or 150, and the two areas cover 100 + 100 - 50 =
    // 150, so they merge. In the corner overlap the box is 19 by 19, or 361, but 199 is covered,
    // so both stay. Touching areas stay apart although they would fill their box. In the row with
    // three areas the grown one reaches 15 and now overlaps the one at 12, but the list is not
    // merged a second time.
    const Case cases[] = {
        {"equal rects", {a}, {0, 0, 10, 10}, 0, 1, {a}},
        {"touching only", {a}, {10, 0, 10, 10}, 0, 1, {a, {10, 0, 10, 10, 0, 1}}},
        {"half overlap", {a}, {5, 0, 10, 10}, 0, 1, {{0, 0, 15, 10, 0, 1}}},
        {"corner overlap wastes the box", {a}, {9, 9, 10, 10}, 0, 1, {a, {9, 9, 10, 10, 0, 1}}},
        {"other kind", {a}, {0, 0, 10, 10}, 0, 2, {a, {0, 0, 10, 10, 0, 2}}},
        {"other display", {a}, {0, 0, 10, 10}, 1, 1, {a, {0, 0, 10, 10, 1, 1}}},
        {"grows the second and leaves the later one",
         {{100, 0, 10, 10, 0, 1}, {0, 0, 10, 10, 0, 1}, {12, 0, 10, 10, 0, 1}},
         {5, 0, 10, 10},
         0,
         1,
         {{100, 0, 10, 10, 0, 1}, {0, 0, 15, 10, 0, 1}, {12, 0, 10, 10, 0, 1}}},
        {"zero width", {a}, {3, 3, 0, 10}, 0, 1, {a}},
        {"zero height on an empty list", {}, {3, 3, 10, 0}, 0, 1, {}},
    };
    for (const Case& c : cases) {
        List list = c.before;
        AddDirtyRect(list, c.added, c.display, c.kind);
        EXPECT_EQ(list, c.after) << c.what;
    }
}

// A view filling what it draws with its colour, counting its draws.
class PaintView : public CQDView {
public:
    // Tests change the colour between draws, so a pixel tells whether its area was painted again.
    uint32_t colour = 0xFFFF0000u;
    int draws = 0;

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        ++draws;
        gc.SetFillColor(colour);
        gc.FillRect(clip);
    }
};

// Records every flush, and the thread it ran on; a flush may run a hook.
class RecordingWindow : public CQDWindow {
public:
    // Counts the flushes of every window that counts into it.
    std::atomic<int>* flushCount = nullptr;
    std::vector<List> flushes;
    std::vector<bool> onMainThread;
    std::function<void()> duringFlush;

protected:
    void Flush(const List& list) override
    {
        if (flushCount != nullptr)
            ++*flushCount;
        // Recorded before the hook runs, so an outer flush is listed ahead of one nested inside
        // it.
        flushes.push_back(list);
        onMainThread.push_back(KyThread::IsMainThread());
        // The hook is taken out before it is called. A flush started from within the hook finds it
        // empty and does not run it again.
        if (auto hook = std::exchange(duringFlush, nullptr))
            hook();
    }
};

// The test's thread is the main thread and owns the main work queue.
class CycleTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        SetMainThreadId();
        queue_.SetOwnerThreadId(KyGetCurrentThreadId());
        // Work posted for the main thread lands in this queue and waits until the test calls
        // ProcessCommands, which lets a test decide when posted draws run.
        KyWorkQueue::SetQueue(1, &queue_);
        // The hardware flush style is what makes this window flush at all; a window created with
        // style 0 never reaches Flush.
        ASSERT_TRUE(window_.Create(7, "CycleTest", {0, 0, 100, 50}, CQDWindow::kStyleHardwareFlush));
        window_.SetBackground(0xFF000000u);
        root_.colour = 0xFF0000FFu;
        root_.AttachToWindow(window_, {0, 0, 100, 50});
        // The first frame, flushed, so that each test starts clean.
        window_.Draw(CQDWindow::kDrawRequested);
        window_.flushes.clear();
        window_.onMainThread.clear();
    }
    void TearDown() override
    {
        // Closed first, then the queue is emptied while the window still exists, and last the
        // queue is unregistered, because it is a member that goes away with the fixture.
        window_.Close();
        queue_.ProcessCommands();
        KyWorkQueue::SetQueue(1, nullptr);
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            window_.Draw(CQDWindow::kDrawTick);
    }

    // Declared before the window and the view, so it is destroyed after them.
    KyWorkQueue queue_{"main thr work queue", nullptr, 2};
    RecordingWindow window_;
    PaintView root_;
};

TEST_F(CycleTest, FlushesEveryThirdTickAlsoWithNothingChanged)
{
    root_.InvalidateRect({0, 0, 10, 10});
    // Two ticks draw without a flush and the third flushes. The next three flush again, with an
    // empty list, because the flush goes by the tick count and not by what has changed.
    Ticks(2);
    EXPECT_TRUE(window_.flushes.empty());
    EXPECT_EQ(window_.PixelAt(5, 5), 0xFF0000FFu) << "the screen follows every tick";
    Ticks(1);
    ASSERT_EQ(window_.flushes.size(), 1u);
    EXPECT_EQ(window_.flushes[0], (List{{0, 0, 10, 10, 0, 1}}));
    Ticks(3);
    ASSERT_EQ(window_.flushes.size(), 2u);
    EXPECT_TRUE(window_.flushes[1].empty());
    EXPECT_TRUE(window_.onMainThread[1]);
}

TEST_F(CycleTest, ShowOnlyAreasAreNotRedrawnButFlushed)
{
    // The areas now hold blue from the first frame, so green marks those that were drawn again.
    root_.colour = 0xFF00FF00u;
    root_.InvalidateRect({0, 0, 10, 10}, 0, CQDDirtyRect::kShowOnly);
    root_.InvalidateRect({20, 0, 10, 10}, 2, CQDDirtyRect::kSendOnly);
    root_.InvalidateRect({40, 0, 10, 10}, 0, CQDDirtyRect::kScreenOnly);
    Ticks(3);
    EXPECT_EQ(window_.PixelAt(5, 5), 0xFF0000FFu) << "kind 3 leaves the screen as it was";
    EXPECT_EQ(window_.PixelAt(25, 5), 0xFF00FF00u);
    EXPECT_EQ(window_.PixelAt(45, 5), 0xFF00FF00u);
    ASSERT_EQ(window_.flushes.size(), 1u);
    // The show-only and send-only areas keep their kinds, 3 and 2, and the display they were
    // marked with.
    EXPECT_EQ(window_.flushes[0], (List{{0, 0, 10, 10, 0, 3}, {20, 0, 10, 10, 2, 2}})) << "kind 0 is never flushed";
    const std::string path = std::string(RAZEV_PICTURE_FOLDER) + "/cycle_kinds.png";
    QDir().mkpath(QStringLiteral(RAZEV_PICTURE_FOLDER));
    EXPECT_TRUE(window_.SavePng(path)) << path;
}

TEST_F(CycleTest, WithoutHardwareFlushNothingIsFlushed)
{
    RecordingWindow plain;
    ASSERT_TRUE(plain.Create(1, "plain", {0, 0, 20, 20}, 0));
    PaintView view;
    view.AttachToWindow(plain, {0, 0, 20, 20});
    for (int kind : {1, 2}) {
        // Each kind gets a colour of its own, so the second pass cannot succeed on pixels left by
        // the first.
        view.colour = kind == 1 ? 0xFF112233u : 0xFF445566u;
        view.InvalidateRect({0, 0, 5, 5}, 0, kind);
        // Three ticks are enough for a flush on a window that has the style; the requested draw
        // below tries the other way to one.
        for (int i = 0; i < 3; ++i)
            plain.Draw(CQDWindow::kDrawTick);
        EXPECT_EQ(plain.PixelAt(1, 1), view.colour) << "kind " << kind;
    }
    plain.Draw(CQDWindow::kDrawRequested);
    EXPECT_TRUE(plain.flushes.empty());
    EXPECT_TRUE(plain.FlushList().empty());
    plain.Close();
}

TEST_F(CycleTest, HoldsDelayTheFlushAndTheLastReleaseDrawsOnce)
{
    // Holds are counted: two begins need two ends before a flush can run.
    window_.BeginHold();
    window_.BeginHold();
    root_.InvalidateRect({0, 0, 10, 10});
    // Asked for under a hold, so it is kept as pending until the last hold ends.
    window_.Update(false);
    window_.EndHold();
    // Six ticks would bring two flushes without the hold. They still draw the area and move it to
    // the flush list, which is why the release later has nothing to draw.
    Ticks(6);
    EXPECT_TRUE(window_.flushes.empty()) << "one hold is still on";
    EXPECT_EQ(window_.FlushList(), (List{{0, 0, 10, 10, 0, 1}})) << "the areas are still collected";
    const int drawsBefore = root_.draws;
    window_.EndHold();
    ASSERT_EQ(window_.flushes.size(), 1u) << "exactly one requested draw";
    EXPECT_EQ(window_.flushes[0], (List{{0, 0, 10, 10, 0, 1}}));
    EXPECT_EQ(root_.draws, drawsBefore) << "nothing was left to draw";
    // One end more than there were begins. The pending update was already used up by the release
    // above, so nothing is flushed here or by the next begin.
    window_.EndHold();
    window_.BeginHold();
    EXPECT_EQ(window_.flushes.size(), 1u) << "no update was pending";
    window_.EndHold();
}

TEST_F(CycleTest, UpdateFromAWorkerReturnsAfterTheDrawRanOnTheMainThread)
{
    root_.InvalidateRect({0, 0, 10, 10});
    std::atomic<bool> returned{false};
    size_t flushesAtReturn = 0;
    std::thread worker([&] {
        // Blocks the worker until the draw has run on the main thread, so the flush is already
        // recorded when the next line counts it.
        window_.Update(true);
        flushesAtReturn = window_.flushes.size();
        returned = true;
    });
    // The test's thread has to keep working the queue here. Joining the worker straight away would
    // wait forever, since the draw it waits for runs on this thread.
    while (!returned)
        queue_.ProcessCommands();
    worker.join();
    EXPECT_EQ(flushesAtReturn, 1u);
    ASSERT_EQ(window_.onMainThread.size(), 1u);
    EXPECT_TRUE(window_.onMainThread[0]);
}

TEST_F(CycleTest, AFlushThatUpdatesGetsTheNestedFlushFirst)
{
    root_.InvalidateRect({0, 0, 10, 10});
    std::vector<int> order;
    // Runs inside the flush of the third tick. It marks a new area and updates at once, so by the
    // time UpdateNowAndWait returns the second flush is recorded and the size pushed is 2.
    window_.duringFlush = [&] {
        root_.InvalidateRect({50, 0, 10, 10});
        window_.UpdateNowAndWait();
        order.push_back(int(window_.flushes.size()));
    };
    Ticks(3);
    ASSERT_EQ(window_.flushes.size(), 2u);
    EXPECT_EQ(window_.flushes[0], (List{{0, 0, 10, 10, 0, 1}}));
    EXPECT_EQ(window_.flushes[1], (List{{50, 0, 10, 10, 0, 1}}));
    EXPECT_EQ(order, std::vector<int>{2}) << "the nested flush ran before the outer one went on";
}

TEST_F(CycleTest, DrawsPostedBeforeCloseNeverRunOnTheClosedOrDeletedWindow)
{
    // An upper bound on the posts, so the worker cannot fill the queue without limit if the close
    // is slow to come.
    constexpr int kMostPosts = 20000;
    std::atomic<int> flushCount{0};
    for (int round = 0; round < 5; ++round) {
        auto window = std::make_unique<RecordingWindow>();
        window->flushCount = &flushCount;
        ASSERT_TRUE(window->Create(2, "closing", {0, 0, 20, 20}, CQDWindow::kStyleHardwareFlush));
        const int before = flushCount.load();
        // Posted from another thread and joined, so the draw is waiting in the queue when
        // ProcessCommands runs it: one flush more than before.
        std::thread([&] { window->RequestDraw(false); }).join();
        queue_.ProcessCommands();
        const int open = flushCount.load();
        EXPECT_EQ(open, before + 1) << "a posted draw runs while the window is open";

        std::atomic<bool> stop{false};
        std::atomic<int> posts{0};
        std::thread worker([&] {
            while (!stop && posts < kMostPosts) {
                window->RequestDraw(false);
                ++posts;
            }
        });
        // Makes sure that draws are already queued when the window closes, while the worker goes
        // on posting during and after the close.
        while (posts < 5)
            std::this_thread::yield();
        window->Close();
        stop = true;
        // The worker uses the window through its pointer, so it must have ended before the window
        // is deleted below.
        worker.join();
        // Runs whatever was posted around the close. The count must stay at its value from when
        // the window was open, both here and after the window is deleted.
        queue_.ProcessCommands();
        EXPECT_EQ(flushCount.load(), open) << "no draw ran after the close";
        window.reset();
        queue_.ProcessCommands();
        EXPECT_EQ(flushCount.load(), open);
    }
}

TEST_F(CycleTest, PaintingOutsideTheWindowsDrawQueuesTheAreaForTheFlush)
{
    struct Case {
        const char* what;
        uint32_t viewFlags;
        bool onWorker;
        List queued;
    };
    // The area is queued when the paint comes on the main thread and the view's flags do not keep
    // it out. The other two rows each break one of these conditions.
    const Case cases[] = {
        {"painted on the main thread", 0, false, {{0, 0, 10, 10, 0, 1}}},
        {"a view kept out of the flush", CQDView::kFlagNoFlush, false, {}},
        {"painted on another thread", 0, true, {}},
    };
    for (const Case& c : cases) {
        RecordingWindow window;
        ASSERT_TRUE(window.Create(4, "painted", {0, 0, 20, 20}, CQDWindow::kStyleHardwareFlush));
        PaintView view;
        view.AttachToWindow(window, {0, 0, 20, 20}, c.viewFlags);
        // Draws and flushes the first frame, so the flush list holds nothing but what the paint
        // below adds.
        window.Draw(CQDWindow::kDrawRequested);
        CBackgroundWnd host;
        ASSERT_TRUE(host.CreateHost(&window, &view, "painted", nullptr, {0, 0, 20, 20}));
        QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
        // The painter is created inside the lambda, so it lives on the thread that paints.
        const auto paint = [&] {
            QPainter painter(&picture);
            host.Paint(painter, {0, 0, 10, 10});
        };
        if (c.onWorker)
            std::thread(paint).join();
        else
            paint();
        EXPECT_EQ(window.FlushList(), c.queued) << c.what;
        window.Close();
    }
}

TEST(CQDWindowTimerTest, UpdateProcessingRunsA16MillisecondTimer)
{
    auto clock = std::make_shared<DrivenTickClock>();
    auto loop = std::make_shared<CHeadlessMainLoop>(clock);
    // Published before the window starts its timer, so that the timer is made on this loop, where
    // its period can be read.
    PublishedMainLoop().Set(loop);
    {
        // The inner scope destroys the window before the loop is withdrawn.
        CQDWindow window;
        ASSERT_TRUE(window.Create(3, "timed", {0, 0, 10, 10}, 0));
        window.startUpdateProcessing();
        window.startUpdateProcessing();
        EXPECT_TRUE(window.IsUpdating());
        EXPECT_EQ(loop->TimerPeriod(1), 16u);
        EXPECT_EQ(loop->TimerPeriod(2), 0u) << "a second start makes no second timer";
        window.stopUpdateProcessing();
        EXPECT_FALSE(window.IsUpdating());
        // A period of 0 means there is no such timer, so stopping has removed the one that ran at
        // 16.
        EXPECT_EQ(loop->TimerPeriod(1), 0u);
        window.Close();
    }
    PublishedMainLoop().Set(nullptr);
}

}  // namespace
