// The control unit's touch-screen window: its host window, the soft-key
// interceptor it installs while it updates, the screen touches of its link
// turned into the views' mouse input.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/KyThread.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/screens/ComputerShift.h"
#include "surfaceapp/screens/src/CLCDWindow.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonality.h"
#include "surfaceapp/units/control/CLCDFixedMenuView.h"
#include "surfaceapp/units/control/ControlUnitType.h"

namespace {

// The personality's side: the interceptor the window installed, or the
// default one (which takes no key) after a reset.
class RecordingHost final : public CLCDSoftKeyHost {
public:
    void SetSoftKeyInterceptor(Interceptor interceptor) override { interceptor_ = std::move(interceptor); }
    // An empty interceptor stands for the default: Ask then answers false for every key.
    void ResetSoftKeyInterceptor() override { interceptor_ = {}; }
    bool IsSurfaceShiftOn() const override { return shift.load(); }
    bool Ask(int32_t key, int32_t value) const { return interceptor_ && interceptor_(key, value, false); }
    bool Installed() const { return static_cast<bool>(interceptor_); }
    // Returns a copy, which stays callable after the host has dropped its own; the test that lets
    // the window go relies on this.
    Interceptor Current() const { return interceptor_; }

    std::atomic<bool> shift{false};

private:
    Interceptor interceptor_;
};

class LCDWindowTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the application is ensured for CreateDefault but
    // not for the window's constructor.
    LCDWindowTest() { EnsureGuiApplication(); }
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    // Declared after host_, which it takes as an argument; the reverse order of destruction also
    // lets go of the window first.
    std::shared_ptr<CLCDWindow> window_ = std::make_shared<CLCDWindow>(host_);
};

TEST_F(LCDWindowTest, CreateMakesTheHostWindowAndInstallsTheInterceptorUntilStopped)
{
    EXPECT_EQ(window_->GetClientHeight(), 0);
    ASSERT_TRUE(window_->CreateDefault(5));
    const auto made = window_->GetHostWindow();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "LCDWindow");
    EXPECT_EQ(made->frame, (tDrawRect{100, 200, 800, 480}));
    EXPECT_EQ(made->flags, 0xC0000002u);
    // The argument of CreateDefault ends up as the host window's connection number.
    EXPECT_EQ(made->connectionNumber, 5u);
    EXPECT_EQ(window_->GetClientWidth(), 800);
    EXPECT_EQ(window_->GetClientHeight(), 480);
    EXPECT_FALSE(window_->CreateDefault(6)) << "one host window at a time";
    EXPECT_TRUE(window_->IsUpdating());
    EXPECT_TRUE(host_->Installed());

    // Stopping and starting move only the interceptor; the host window stays until Close.
    window_->StopUpdateProcessing();
    EXPECT_FALSE(host_->Installed()) << "the default is back once the window stops";
    window_->StartUpdateProcessing();
    EXPECT_TRUE(host_->Installed());
    // Closed while still updating, so Close itself has to take the interceptor back.
    window_->Close();
    EXPECT_FALSE(host_->Installed());
    EXPECT_FALSE(window_->GetHostWindow());
}

TEST_F(LCDWindowTest, InterceptorTakesThePageKeysOnlyInEitherLabelMode)
{
    ASSERT_TRUE(window_->CreateDefault(1));
    SetMainThreadId();
    struct Case {
        int32_t key;
        int32_t value;
        bool taken;
    };
    // Keys 12 and 13 are the page keys, and they are taken for presses, releases and the value 2
    // alike. Their neighbours 11 and 14 and the negative key check that the range has no slip at
    // either end.
    const Case cases[] = {
        {0, 1, false}, {11, 1, false}, {12, 1, true},  {12, 0, true},
        {13, 1, true}, {13, 2, true},  {14, 1, false}, {-1, 1, false},
    };
    // The label strip's ordinary mode, then its set-up mode.
    for (const uint32_t page : {CLCDWindow::kPageTracks, CLCDWindow::kPageSetup}) {
        CQDEventInfo info;
        info.first = page;
        // Choosing a page through the menu's event is what switches the label mode: 0 on the
        // tracks page, 1 on set-up.
        window_->OnMenuEvent(window_->GetMenuView(), &info, kQDEventPressed);
        ASSERT_EQ(window_->GetLabelMode(), page == CLCDWindow::kPageSetup ? 1 : 0);
        for (const Case& c : cases)
            EXPECT_EQ(host_->Ask(c.key, c.value), c.taken)
                << "key " << c.key << " value " << c.value << " mode " << window_->GetLabelMode();
    }
}

TEST_F(LCDWindowTest, TheCloseBoxOnlyHidesTheWindow)
{
    ASSERT_TRUE(window_->CreateDefault(1));
    window_->SetVisible(true);
    // False refuses the close, so the caller must not destroy the window; hiding it is the only
    // effect.
    EXPECT_FALSE(window_->QueryClose());
    EXPECT_FALSE(window_->IsVisible());
    EXPECT_TRUE(window_->GetHostWindow()) << "the window stays";
    EXPECT_TRUE(window_->IsUpdating());
}

TEST_F(LCDWindowTest, WindowLetGoWhileUpdatingLeavesNoInterceptorThatAnswersForIt)
{
    ASSERT_TRUE(window_->CreateDefault(1));
    // The copy is tried once while the window lives, so that its later false can only come from
    // the window being gone.
    const CLCDSoftKeyHost::Interceptor copied = host_->Current();
    ASSERT_TRUE(copied && copied(12, 1, false));
    // Dropped without StopUpdateProcessing or Close, so the destructor has to reset the host. The
    // copy must not keep the window alive either, or the reset would not happen here.
    window_.reset();
    EXPECT_FALSE(host_->Installed()) << "the default is back";
    EXPECT_FALSE(copied(12, 1, false)) << "a copy kept elsewhere answers for no window";
}

// Records the presses, moves and releases it takes, with their keys word.
class TouchRecorder : public CQDView {
public:
    std::vector<std::string> seen;

protected:
    void OnMouseDown(tDrawPoint p, uint32_t keys) override { Note("down", p, keys); }
    void OnMouseMove(tDrawPoint p, uint32_t keys) override { Note("move", p, keys); }
    void OnMouseUp(tDrawPoint p, uint32_t keys) override { Note("up", p, keys); }

private:
    // Coordinates are cut to whole numbers, and of the keys word only the shift bit is written
    // down, so other bits do not affect the comparison.
    void Note(const char* what, tDrawPoint p, uint32_t keys)
    {
        seen.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                       (keys & CQDView::kKeyShift ? " shift" : ""));
    }
};

TEST_F(LCDWindowTest, ScreenTouchesReachTheViewUnderThemWithShiftFromTheSurfaceOrTheComputer)
{
    // The touches below come from the thread named here and are heard at once, without a queue to
    // drain.
    SetMainThreadId();
    ASSERT_TRUE(window_->CreateDefault(1));
    // A view at the track page's corner, (70, 68) on the screen.
    TouchRecorder recorder;
    recorder.CreateIn(*window_->GetPage(CLCDWindow::kPageTracks), {0, 0, 100, 100});
    // The link has no unit behind it; the window only needs to have a connection.
    auto link = std::make_shared<DeravuHWConnection>(1, 0, std::weak_ptr<LinkedUnit>());
    bool computerShift = false;
    // The query holds a reference to a local variable, so it must be cleared before the test
    // returns.
    SetComputerShiftQuery([&computerShift] { return computerShift; });
    struct Case {
        const char* name;
        bool linked;
        bool surfaceShift;
        bool computer;
        const char* suffix;
    };
    // The surface's shift counts only while the window has a link, as the second and third cases
    // show. The computer's Shift needs none.
    const Case cases[] = {
        {"no shift", true, false, false, ""},
        {"the surface's shift, linked", true, true, false, " shift"},
        {"the surface's shift without a link", false, true, false, ""},
        {"the computer's Shift", false, false, true, " shift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->SetConnection(c.linked ? link : nullptr);
        host_->shift = c.surfaceShift;
        computerShift = c.computer;
        recorder.seen.clear();
        window_->OnScreenTouch(15, 0, 80, 90);
        // The mask 3 must not show up as a shift: in the first case the move is expected without
        // the suffix.
        window_->OnScreenTouch(16, 3, 81, 91);
        window_->OnScreenTouch(18, 0, 80, 90);
        window_->OnScreenTouch(17, 0, 82, 92);
        const std::string s = c.suffix;
        // The page starts at (70, 68), so the touch at (80, 90) arrives as (10, 22), and the ones
        // at (81, 91) and (82, 92) as (11, 23) and (12, 24).
        const std::vector<std::string> expected = {"down 10,22" + s, "move 11,23" + s, "up 12,24" + s};
        EXPECT_EQ(recorder.seen, expected) << "message 18 is ignored, the unit's mask is not used";
    }
    SetComputerShiftQuery({});
    EXPECT_EQ(window_->GetConnection(), nullptr);
    window_->Close();
}

}  // namespace

namespace {

// The unit's shift, set on the worker, reaches a view the unit touches
// through the real control unit personality, read on the thread that
// delivers the unit's touches; the touch itself runs on the main work
// queue.
TEST(LCDWindowShiftTest, TheSurfacesShiftFromTheWorkerReachesATouchOfTheUnit)
{
    EnsureGuiApplication();
    SetMainThreadId();
    // Woken by nobody: the test drains it.
    KyWorkQueue main("main", nullptr, 2);
    KyWorkQueue::SetQueue(1, &main);
    QV2SurfaceList units;
    const std::shared_ptr<SurfacePersonality> personality = ControlUnitType().makePersonality(units);
    // The personality is passed twice, once through its soft-key interface and once as itself. The
    // cast gives an empty pointer if it does not implement that interface.
    auto window = std::make_shared<CLCDWindow>(std::dynamic_pointer_cast<CLCDSoftKeyHost>(personality), personality);
    ASSERT_TRUE(window->CreateDefault(1));
    // Without a connection the surface's shift would be left out of the touches.
    window->SetConnection(std::make_shared<DeravuHWConnection>(1, 0, std::weak_ptr<LinkedUnit>()));
    TouchRecorder recorder;
    recorder.CreateIn(*window->GetPage(CLCDWindow::kPageTracks), {0, 0, 100, 100});
    for (const bool shift : {true, false}) {
        SCOPED_TRACE(shift ? "shift set" : "no shift");
        // Joined at once, so the flag has its new value before the first touch; the second worker
        // only repeats that value.
        std::thread([shift] { SetShiftLayerFlag(shift); }).join();
        recorder.seen.clear();
        // The worker keeps writing the flag (the same value) while the
        // touches read it, as the unit's shift keys may at any time.
        std::atomic<bool> stop{false};
        // Relaxed order is enough for stop, because it only ends the loop and hands over no data;
        // the join does the synchronising.
        std::thread worker([&stop, shift] {
            while (!stop.load(std::memory_order_relaxed))
                SetShiftLayerFlag(shift);
        });
        // The touches run on a thread of their own, so the window has to post them. The join makes
        // sure both are posted before seen is checked.
        std::thread([&window] {
            window->OnScreenTouch(CLCDWindow::kTouchDown, 0, 80, 90);
            window->OnScreenTouch(CLCDWindow::kTouchUp, 0, 80, 90);
        }).join();
        stop.store(true, std::memory_order_relaxed);
        worker.join();
        EXPECT_TRUE(recorder.seen.empty()) << "the views take it on the main queue";
        main.ProcessCommands();
        const std::string s = shift ? " shift" : "";
        EXPECT_EQ(recorder.seen, (std::vector<std::string>{"down 10,22" + s, "up 10,22" + s}));
    }
    // The window is shut while the queue is still registered.
    window->Shut();
    // The flag is shared by the whole process, so it is cleared for the tests that follow.
    SetShiftLayerFlag(false);
    KyWorkQueue::SetQueue(1, nullptr);
}

}  // namespace
