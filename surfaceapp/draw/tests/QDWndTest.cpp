// Host windows: their timers on the headless main loop, fired by its
// driven clock; the tree's mapping and child search with the skip flags; a
// release reaching the pressed child through the capture; the close box;
// the paint hook over the screen window's context; the keys word; the
// alert through the published alerter.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GuiTestApp.h"
#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/draw/CQDTimer.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/QDWnd.h"
#include "surfaceapp/draw/src/CQDDesktop.h"
#include "surfaceapp/draw/src/CQDGraphicsContextQt.h"
#include "surfaceapp/draw/src/CQDMouseKeys.h"
#include "surfaceapp/runtime/CHeadlessMainLoop.h"
#include "surfaceapp/runtime/CPublishedServices.h"

namespace {

// A view that notes the clock's time of each tick of its timers.
class TickingView : public CQDView {
public:
    // Keeps a reference, so the clock must outlive the view. Here the fixture owns the clock and
    // the views are locals of the test body.
    explicit TickingView(KyTickClock& clock) : clock_(clock) {}
    // Returns the times of one timer's ticks, in the order they came. The pointer serves as a key
    // and is never followed, so a timer already destroyed can still be asked for, as long as no
    // newer timer has taken its address.
    std::vector<int64_t> Ticks(const CQDTimer* timer)
    {
        std::lock_guard<std::mutex> held(mutex_);
        std::vector<int64_t> out;
        for (const auto& [which, at] : ticks_) {
            if (which == timer)
                out.push_back(at);
        }
        return out;
    }
    // A timer to be destroyed by its own first tick, or null. It belongs to the view because
    // OnTimer is where it has to be released.
    std::unique_ptr<CQDTimer> once;

protected:
    // Runs on the thread of the loop. The tick is noted first and the lock given up before the
    // timer is destroyed, so no timer code runs under mutex_. After the reset the reference is
    // dead and must not be touched again.
    void OnTimer(CQDTimer& timer) override
    {
        {
            std::lock_guard<std::mutex> held(mutex_);
            ticks_.emplace_back(&timer, clock_.NowMicroseconds());
        }
        if (&timer == once.get())
            once.reset();  // a single tick: the timer goes as it fires
    }

private:
    KyTickClock& clock_;
    // Guards ticks_, which is written in OnTimer and copied out by Ticks.
    std::mutex mutex_;
    std::vector<std::pair<const CQDTimer*, int64_t>> ticks_;
};

// The headless loop on its own driven clock, published as the
// application's; the test's thread runs it.
class LoopFixture : public testing::Test {
protected:
    void SetUp() override { PublishedMainLoop().Set(loop_); }
    // Withdraws the loop, so that the next test in the process does not find the one of this
    // fixture still published.
    void TearDown() override { PublishedMainLoop().Set(nullptr); }

    // Runs the loop while drive runs on another thread with a step that
    // moves the clock and waits until the loop has answered the wake-up.
    void RunDriven(const std::function<void(const std::function<bool(int64_t)>&)>& drive)
    {
        // These three are shared by reference with the driver thread; the join at the end keeps
        // them alive for as long as it uses them.
        std::mutex mutex;
        std::condition_variable answered;
        uint64_t wakes = 0;
        std::thread driver([&] {
            // The lock is held from reading the count until the wait begins, and the loop's
            // callback needs the same lock. So the answer to this wake-up cannot be counted before
            // the old value is read, which would leave the step waiting for another one.
            const auto step = [&](int64_t microseconds) {
                std::unique_lock<std::mutex> held(mutex);
                const uint64_t before = wakes;
                // The clock moves before the wake-up, so the loop finds the new time when it looks
                // at its timers.
                clock_->Advance(microseconds);
                loop_->Wake();
                // Waits for the count to pass the old value, for example from 4 to 5. After ten
                // seconds it gives up and returns false, so a stuck loop fails the test instead of
                // hanging it.
                return answered.wait_for(held, std::chrono::seconds(10), [&] { return wakes > before; });
            };
            drive(step);
            // Ends Run on the test's thread once all steps are done; without it the join would
            // never be reached.
            loop_->Quit(0);
        });
        loop_->Run([&] {
            std::lock_guard<std::mutex> held(mutex);
            ++wakes;
            answered.notify_all();
        });
        driver.join();
    }

    // Declared before loop_ because members are initialised in this order and the loop is built
    // from the clock.
    std::shared_ptr<DrivenTickClock> clock_ = std::make_shared<DrivenTickClock>();
    std::shared_ptr<CHeadlessMainLoop> loop_ = std::make_shared<CHeadlessMainLoop>(clock_);
};

using QDWndTimerTest = LoopFixture;

TEST_F(QDWndTimerTest, TimersFireEveryWholeMillisecondOfTheirPeriod)
{
    CBackgroundWnd host;
    TickingView view(*clock_);
    ASSERT_TRUE(host.CreateHost(nullptr, &view, "timers", nullptr, {0, 0, 10, 10}));
    const int64_t start = clock_->NowMicroseconds();
    // Periods are given in seconds and kept as whole milliseconds. The loop numbers its timers
    // from 1 in the order of creation, which the TimerPeriod checks rely on.
    std::unique_ptr<CQDTimer> half = CQDTimer::CreateForView(view, host, 0.5);
    std::unique_ptr<CQDTimer> short19 = CQDTimer::CreateForView(view, host, 0.0199);
    view.once = CQDTimer::CreateForView(view, host, 0.003);
    // Kept as a key for Ticks, since the timer itself will be gone by then.
    const CQDTimer* once = view.once.get();
    EXPECT_EQ(half->GetKind(), CQDTimer::kViewTimer);
    EXPECT_EQ(loop_->TimerPeriod(1), 500u);
    EXPECT_EQ(loop_->TimerPeriod(2), 19u) << "0.0199 s is 19 whole milliseconds";
    bool answered = true;
    RunDriven([&](const std::function<bool(int64_t)>& step) {
        // A thousand steps of 1 ms instead of one jump, so each tick is noted at the millisecond
        // it falls due. The first unanswered step ends the loop.
        for (int ms = 0; ms < 1000 && answered; ++ms)
            answered = step(1000);
    });
    // The driver wrote this flag and has been joined, so it can be read without a lock.
    ASSERT_TRUE(answered);
    std::vector<int64_t> expected;
    for (int64_t at = 500; at <= 1000; at += 500)
        expected.push_back(start + at * 1000);
    EXPECT_EQ(view.Ticks(half.get()), expected);
    expected.clear();
    // Multiples of 19 from the start, up to 52 x 19 = 988. Ticks must stay on that grid without
    // drifting.
    for (int64_t at = 19; at <= 1000; at += 19)
        expected.push_back(start + at * 1000);
    EXPECT_EQ(view.Ticks(short19.get()), expected);
    EXPECT_EQ(view.Ticks(once).size(), 1u) << "destroyed in its first tick";
    // A period of 0 stands for a timer the loop no longer has.
    EXPECT_EQ(loop_->TimerPeriod(3), 0u);

    // Destroyed timers stop; a timer whose host went first goes quietly.
    short19.reset();
    EXPECT_EQ(loop_->TimerPeriod(2), 0u);
    auto orphan = std::make_unique<CBackgroundWnd>();
    std::unique_ptr<CQDTimer> left = CQDTimer::CreateForView(view, *orphan, 0.01);
    // The host goes while its timer object lives on. The timer loses its number and the loop its
    // entry, so destroying left afterwards has nothing to stop.
    orphan.reset();
    EXPECT_EQ(left->GetID(), 0u);
    EXPECT_EQ(loop_->TimerPeriod(4), 0u);
}

// Counts its flushes.
class FlushCountingWindow : public CQDWindow {
public:
    // Atomic because it is counted on the loop's thread and read from the driver's.
    std::atomic<int> flushes{0};

protected:
    void Flush(const std::vector<CQDDirtyRect>&) override { ++flushes; }
};

TEST_F(QDWndTimerTest, AScreenWindowsUpdateTimerDrawsEvery16MsAndFlushesEveryThird)
{
    EnsureGuiApplication();
    FlushCountingWindow window;
    ASSERT_TRUE(window.Create(0, "timed", {0, 0, 8, 8}, CQDWindow::kStyleHardwareFlush));
    // The 16 ms are counted from here, with the clock standing still until the first step.
    window.startUpdateProcessing();
    window.SetBackground(0xFF00FF00u);
    window.AddDirtyRect({0, 0, 8, 8});
    bool answered = true;
    // The checks run on the driver thread between steps, after the loop has answered. The steps
    // reach 15, 16, 32 and 48 ms, so ticks fall on the last three.
    RunDriven([&](const std::function<bool(int64_t)>& step) {
        answered = step(15'000);
        EXPECT_FALSE(window.RenderList().empty()) << "not yet 16 ms";
        // Once a step has gone unanswered the later ones are skipped, which saves waiting ten
        // seconds for each.
        answered = answered && step(1'000);
        EXPECT_TRUE(window.RenderList().empty()) << "the tick at 16 ms drew it";
        answered = answered && step(16'000);
        EXPECT_EQ(window.flushes.load(), 0) << "two ticks";
        answered = answered && step(16'000);
        EXPECT_EQ(window.flushes.load(), 1) << "the third tick flushes";
    });
    ASSERT_TRUE(answered);
    EXPECT_EQ(window.PixelAt(4, 4), 0xFF00FF00u);
    window.Close();
}

TEST(QDWndTreeTest, PointsMapAndChildrenAreFoundAsTheFlagsSay)
{
    // Parents are declared before their children, so the children are destroyed first.
    QDWnd top;
    QDWnd a;
    QDWnd b;
    QDWnd inner;
    ASSERT_TRUE(top.CreateHost(nullptr, nullptr, "top", nullptr, {0, 0, 100, 100}));
    ASSERT_TRUE(a.CreateHost(nullptr, nullptr, "a", &top, {10, 10, 40, 40}));
    ASSERT_TRUE(b.CreateHost(nullptr, nullptr, "b", &top, {30, 30, 40, 40}));  // over a, added later
    ASSERT_TRUE(inner.CreateHost(nullptr, nullptr, "inner", &a, {5, 5, 10, 10}));
    // A window that already has a host refuses a second one and stays under a, on which the
    // mapping below depends.
    EXPECT_FALSE(inner.CreateHost(nullptr, nullptr, "again", &b, {0, 0, 1, 1}));
    EXPECT_EQ(&inner.GetTopAncestor(), &top);

    // Up through the parents and down again: 1 + 5 + 10 = 16 and 2 + 5 + 10 = 17 in top, less the
    // origin of b at 30, 30.
    const tDrawPoint p = inner.MapPointTo({1, 2}, &b);
    EXPECT_EQ(p.x, -14);
    EXPECT_EQ(p.y, -13);
    // A null target maps to the space top itself lies in; top stands at 0, 0, so these are its own
    // coordinates.
    const tDrawPoint q = inner.MapPointTo({1, 2}, nullptr);
    EXPECT_EQ(q.x, 16);
    EXPECT_EQ(q.y, 17);

    struct Case {
        tDrawPoint point;
        uint32_t skip;
        bool hideB;
        bool disableB;
        bool transparentB;
        QDWnd* expected;
    };
    const uint32_t all = QDWnd::kSkipInvisible | QDWnd::kSkipDisabled | QDWnd::kSkipTransparent;
    // (35, 35) lies in both a and b, so skipping b uncovers a. (15, 15) also lies in inner, yet a
    // is expected: the search stops at the direct children. A point over no child gives top
    // itself, and one outside top gives null.
    const Case cases[] = {
        {{35, 35}, all, false, false, false, &b},  // the later on top
        {{15, 15}, all, false, false, false, &a},
        {{90, 5}, all, false, false, false, &top},
        {{35, 35}, QDWnd::kSkipInvisible, true, false, false, &a},
        {{35, 35}, 0, true, false, false, &b},  // hidden but not skipped
        {{35, 35}, QDWnd::kSkipDisabled, false, true, false, &a},
        {{35, 35}, QDWnd::kSkipInvisible, false, true, false, &b},
        {{35, 35}, QDWnd::kSkipTransparent, false, false, true, &a},
        {{150, 5}, all, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        // All three states are set for every case, so none carries over from the one before.
        b.Show(!c.hideB);
        b.SetEnabled(!c.disableB);
        b.SetTransparent(c.transparentB);
        EXPECT_EQ(top.ChildFromPoint(c.point, c.skip), c.expected)
            << c.point.x << "," << c.point.y << " skip " << c.skip;
    }
    b.Show(false);
    EXPECT_FALSE(b.IsShown());
    // inner was never hidden itself; IsShown has to look up through a to top.
    top.Show(false);
    EXPECT_FALSE(inner.IsShown()) << "hidden with its parent";
}

// A view that notes where its presses and releases came.
class NotingView : public CQDView {
public:
    std::vector<std::string> heard;
    std::string name;

protected:
    // The notes hold the point as the view received it, in its own coordinates, and mention the
    // keys when there are any.
    void OnMouseDown(tDrawPoint p, uint32_t keys) override { heard.push_back("down " + Point(p) + Keys(keys)); }
    void OnMouseUp(tDrawPoint p, uint32_t keys) override { heard.push_back("up " + Point(p) + Keys(keys)); }

private:
    static std::string Point(tDrawPoint p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    static std::string Keys(uint32_t keys) { return keys == 0 ? "" : " keys " + std::to_string(keys); }
};

TEST(QDWndMouseTest, AReleaseReachesThePressedChildUnderCapture)
{
    NotingView rootView;
    NotingView leftView;
    NotingView rightView;
    CBackgroundWnd top;
    QDWnd left;
    QDWnd right;
    ASSERT_TRUE(top.CreateHost(nullptr, &rootView, "top", nullptr, {0, 0, 200, 100}));
    ASSERT_TRUE(left.CreateHost(nullptr, &leftView, "left", &top, {0, 0, 100, 100}));
    ASSERT_TRUE(right.CreateHost(nullptr, &rightView, "right", &top, {100, 0, 100, 100}));

    // The press returns the window it reached and gives it the capture.
    EXPECT_EQ(DeliverMouse(top, {20, 30}, true, 3), &left);
    EXPECT_EQ(QDWnd::CaptureHolder(), &left);
    // The point stays relative to the captured window, so its view hears 150 although it is 100
    // wide. The release also ends the capture.
    EXPECT_EQ(DeliverMouse(top, {150, 40}, false, 0), &left) << "over the right window, to the pressed one";
    EXPECT_EQ(QDWnd::CaptureHolder(), nullptr);
    EXPECT_EQ(leftView.heard, (std::vector<std::string>{"down 20,30 keys 3", "up 150,40"}))
        << "the keys reach the view";
    EXPECT_TRUE(rightView.heard.empty());

    // Without a capture a release goes to the window under the pointer.
    EXPECT_EQ(DeliverMouse(top, {150, 40}, false, 0), &right);
    // 150 less the window's left edge of 100.
    EXPECT_EQ(rightView.heard, (std::vector<std::string>{"up 50,40"}));
    EXPECT_EQ(DeliverMouse(top, {250, 40}, true, 0), nullptr) << "outside";

    // A capture holder that goes leaves no capture behind.
    {
        // Declared before the window that uses it, so the window is destroyed while its view still
        // exists.
        NotingView gone;
        QDWnd brief;
        // Lies over left and was added later, so the press at (5, 55) goes to it.
        ASSERT_TRUE(brief.CreateHost(nullptr, &gone, "brief", &top, {0, 50, 10, 10}));
        DeliverMouse(top, {5, 55}, true, 0);
        EXPECT_EQ(QDWnd::CaptureHolder(), &brief);
    }
    EXPECT_EQ(QDWnd::CaptureHolder(), nullptr);
    // The destroyed window has also left its parent's list; left and right remain.
    EXPECT_EQ(top.GetChildren().size(), 2u);
}

TEST(QDWndMouseTest, TheKeysWordTakesShiftControlAndEitherAltOrSuper)
{
    struct Case {
        uint32_t flags;
        tModifierKeys keys;
        uint32_t word;
    };
    // Shift is 1, Control 2, Alt 4 and Super 8, and either side of a pair sets the same bit. With
    // everything held the sum is 15, each bit counted once.
    const Case cases[] = {
        {0, {}, 0},
        {kMouseFlagShift, {}, 1},
        {kMouseFlagControl | 0x1 | 0x2 | 0x10, {}, 2},  // the button flags are not passed on
        {0, {false, true, false, false}, 4},            // right Alt
        {0, {true, false, false, false}, 4},
        {0, {false, false, false, true}, 8},  // right Super
        {kMouseFlagShift | kMouseFlagControl, {true, true, true, true}, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertMouseKeys(c.flags, c.keys), c.word) << c.flags;
}

// A window that, as a unit's does, hides itself at the close box.
class HidingWindow : public CQDWindow {
public:
    // Returning false refuses the close, so the host must leave the window created; hiding is this
    // window's own doing.
    bool QueryClose() override
    {
        SetVisible(false);
        return false;
    }
};

TEST(QDWndCloseTest, TheCloseBoxClosesAWindowThatAgrees)
{
    EnsureGuiApplication();
    CQDWindow plain;
    HidingWindow unit;
    ASSERT_TRUE(plain.Create(0, "plain", {0, 0, 4, 4}, 0));
    ASSERT_TRUE(unit.Create(0, "unit", {0, 0, 4, 4}, 0));
    // Shown first, so that being invisible at the end proves QueryClose was asked.
    unit.SetVisible(true);
    CBackgroundWnd plainHost;
    CBackgroundWnd unitHost;
    // A host without a window: closing it has nobody to ask and must simply return.
    QDWnd noWindow;
    plainHost.CreateHost(&plain, nullptr, "plain", nullptr, plain.GetFrame());
    unitHost.CreateHost(&unit, nullptr, "unit", nullptr, unit.GetFrame());
    noWindow.CreateHost(nullptr, nullptr, "none", nullptr, {0, 0, 1, 1});
    plainHost.OnClose();
    unitHost.OnClose();
    noWindow.OnClose();
    EXPECT_FALSE(plain.IsCreated());
    EXPECT_TRUE(unit.IsCreated());
    EXPECT_FALSE(unit.IsVisible());
}

// A view filling its clip in one colour.
class FillingView : public CQDView {
protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SetFillColor(0xFFFF0000u);
        // Fills exactly the clip it was handed, so the red shows how far the view was allowed to
        // draw.
        gc.FillRect(clip);
    }
};

TEST(QDWndPaintTest, TheHookPaintsTheBackgroundThenTheView)
{
    EnsureGuiApplication();
    CQDWindow window;
    ASSERT_TRUE(window.Create(0, "paint", {0, 0, 20, 10}, 0));
    FillingView view;
    view.AttachToWindow(window, {0, 0, 20, 10});
    CBackgroundWnd host;
    ASSERT_TRUE(host.CreateHost(&window, &view, "paint", nullptr, {0, 0, 20, 10}));
    QImage buffer(20, 10, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    // outside is the colour expected at column 10, beyond the painted area of 5 columns. The
    // background reaches it and the view does not. Brush mode without a brush, like an unknown
    // mode, leaves the buffer transparent.
    struct Case {
        int32_t mode;
        bool brush;
        uint32_t outside;
    };
    for (const Case& c :
         {Case{CBackgroundWnd::kSolid, false, 0xFF0000FFu}, Case{CBackgroundWnd::kBrush, true, 0xFF00FF00u},
          Case{CBackgroundWnd::kBrush, false, 0u}, Case{0, false, 0u}}) {
        // Cleared for every case; otherwise the background of the previous one would show through
        // where none is painted.
        buffer.fill(Qt::transparent);
        host.SetBackgroundMode(c.mode);
        host.SetBackgroundColor(0xFF0000FFu);
        if (c.brush)
            host.SetBackgroundBrush(QBrush(QColor(0, 255, 0)));
        else
            host.DropBackgroundBrush();
        {
            // The painter ends with this block, before the pixels are read.
            QPainter painter(&buffer);
            host.Paint(painter, {0, 0, 5, 10});
        }
        EXPECT_EQ(buffer.pixel(2, 5), 0xFFFF0000u) << "the view in the area, mode " << c.mode;
        EXPECT_EQ(buffer.pixel(10, 5), c.outside) << "the background, mode " << c.mode;
    }
    // The window's context outlives the painter it drew through, so it must not stay attached to
    // it. The cast relies on the window's context being the Qt one.
    EXPECT_FALSE(static_cast<CQDGraphicsContextQt&>(window.GetGraphicsContext()).IsAttached())
        << "the context is detached after the paint";
    window.Close();
}

// The user, answering every alert with Cancel.
class CancellingAlerter : public CAlerter {
public:
    int Alert(const std::string& caption, const std::string& detail) override
    {
        asked.push_back(caption + "|" + detail);
        // Differs from the kOk given when no alerter is published, so the answer tells which way
        // was taken.
        return kCancel;
    }
    std::vector<std::string> asked;
};

TEST(CQDDesktopTest, AlertsGoToThePublishedAlerter)
{
    // Must come before the alerter is published, as it checks the answer given without one.
    EXPECT_EQ(ShowAlert("Unit lost", "Reconnect it"), CAlerter::kOk) << "none published: logged, OK";
    auto alerter = std::make_shared<CancellingAlerter>();
    PublishedAlerter().Set(alerter);
    EXPECT_EQ(ShowAlert("Unit lost", "Reconnect it"), CAlerter::kCancel);
    // Withdrawn again for the tests that follow. The test's own pointer keeps the alerter alive,
    // so its notes can still be read.
    PublishedAlerter().Set(nullptr);
    // One entry for two alerts: the first was made before this alerter was published.
    EXPECT_EQ(alerter->asked, (std::vector<std::string>{"Unit lost|Reconnect it"}));
}

}  // namespace
