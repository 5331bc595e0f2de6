// A view's mouse routing over its sub-views and child views (hits on the
// edges, list order, capture, enter, move and leave), its invalidation
// into the render list, the proxy of a view in an ordinary window, and the
// events it fires.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "GuiTestApp.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

namespace {

using Log = std::vector<std::string>;

// Gives an empty string for no keys, so tests without modifiers can expect a plain "view down",
// while keys 3 gives "view down keys 3".
std::string Keys(uint32_t keys)
{
    return keys == 0 ? "" : " keys " + std::to_string(keys);
}

// A sub-view that takes presses when told, and logs what reaches it.
class LoggingChild : public CQV2ViewlessBase {
public:
    LoggingChild(std::string name, Log& log, bool takes) : name_(std::move(name)), log_(log), takes_(takes) {}
    void Draw(CQDGraphicsContext&, const tDrawRect&) override {}
    bool WantsInput() const override { return true; }
    bool MouseDown(tDrawPoint) override
    {
        // Logged before the answer is given, so a refused press still shows in the log.
        log_.push_back(name_ + " down");
        return takes_;
    }
    bool DoubleClick(tDrawPoint) override
    {
        log_.push_back(name_ + " double");
        return takes_;
    }
    // The release alone logs its x, cut to a whole number. The value stays in the view's
    // coordinates: a child whose frame starts at 10 logs 90 for a release at 90.
    void MouseUp(tDrawPoint p) override { log_.push_back(name_ + " up " + std::to_string(int(p.x))); }
    void MouseMove(tDrawPoint) override { log_.push_back(name_ + " move"); }
    void MouseEnter(tDrawPoint) override { log_.push_back(name_ + " enter"); }
    void MouseLeave() override { log_.push_back(name_ + " leave"); }

private:
    std::string name_;
    Log& log_;
    bool takes_;
};

// Logs the events that reach the view's own handlers. Sharing one log with the children makes the
// order between child and view visible.
class LoggingView : public CQDView {
public:
    explicit LoggingView(Log& log) : log_(log) {}

protected:
    void OnMouseDown(tDrawPoint, uint32_t keys) override { log_.push_back("view down" + Keys(keys)); }
    void OnMouseUp(tDrawPoint, uint32_t keys) override { log_.push_back("view up" + Keys(keys)); }
    void OnDoubleClick(tDrawPoint, uint32_t keys) override { log_.push_back("view double" + Keys(keys)); }
    void OnMouseEnter(tDrawPoint, uint32_t) override { log_.push_back("view enter"); }
    void OnMouseMove(tDrawPoint, uint32_t) override { log_.push_back("view move"); }
    void OnMouseLeave() override { log_.push_back("view leave"); }

private:
    Log& log_;
};

// The root view covers the whole window. The first child spans 10 to 30 both ways and the second
// 20 to 40, so they share the square from 20 to 30. The log is declared first because the view and
// the children keep references to it and are destroyed before it.
class RoutingTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        ASSERT_TRUE(window_.Create(0, "routing", {0, 0, 100, 100}, 0));
        view_.AttachToWindow(window_, {0, 0, 100, 100});
        first_.SetFrame({10, 10, 20, 20});
        second_.SetFrame({20, 20, 20, 20});  // overlaps the first
        view_.AddChild(first_);
        view_.AddChild(second_);
        // Draws what the setup marked, so a test that compares the render list sees its own areas
        // alone.
        window_.Draw(CQDWindow::kDrawTick);
    }
    void TearDown() override { window_.Close(); }

    Log log_;
    CQDWindow window_;
    LoggingView view_{log_};
    LoggingChild first_{"first", log_, true};
    LoggingChild second_{"second", log_, true};
};

TEST_F(RoutingTest, PressesGoToTheFirstChildThatTakesThemAndReleasesFollowTheCapture)
{
    struct Case {
        tDrawPoint press;
        tDrawPoint release;
        Log heard;
    };
    // x 30 is 10 + 20, so a point on the right edge counts as inside. At (35, 35) the first child
    // has ended and the second takes the press. At (60, 60) there is no child, so the view hears
    // both events itself.
    const Case cases[] = {
        {{30, 15}, {90, 90}, {"first down", "first up 90"}},  // on the right edge; released outside it
        {{25, 25}, {25, 25}, {"first down", "first up 25"}},  // both contain it: the first in order
        {{35, 35}, {0, 0}, {"second down", "second up 0"}},
        {{60, 60}, {60, 60}, {"view down", "view up"}},
    };
    for (const Case& c : cases) {
        // Each case releases what it pressed, so no capture carries over and clearing the log is
        // enough.
        log_.clear();
        view_.HandleMouseDown(c.press);
        view_.HandleMouseUp(c.release);
        EXPECT_EQ(log_, c.heard) << c.press.x << "," << c.press.y;
    }
}

// A child view filled with its colour that logs its presses.
class ColouredChildView : public CQDView {
public:
    ColouredChildView(std::string name, uint32_t argb, Log& log) : name_(std::move(name)), argb_(argb), log_(log) {}

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SetFillColor(argb_);
        gc.FillRect(clip);
    }
    void OnMouseDown(tDrawPoint, uint32_t) override { log_.push_back(name_ + " down"); }

private:
    std::string name_;
    uint32_t argb_;
    Log& log_;
};

TEST_F(RoutingTest, OfTwoOverlappingChildViewsTheEarlierLiesAboveForTheEyeAndTheMouse)
{
    constexpr uint32_t kRed = 0xFFFF0000u;
    constexpr uint32_t kBlue = 0xFF0000FFu;
    ColouredChildView earlier{"earlier", kRed, log_};
    ColouredChildView later{"later", kBlue, log_};
    // The frames run from 50 to 80 and from 60 to 90, so (70, 70) lies in both, and (55, 55) and
    // (85, 85) in one each.
    earlier.CreateIn(view_, {50, 50, 30, 30});
    later.CreateIn(view_, {60, 60, 30, 30});
    // The whole view is marked and drawn at once, because PixelAt below reads what has been
    // painted.
    view_.Invalidate();
    window_.Draw(CQDWindow::kDrawRequested);
    const struct {
        int x;
        int y;
        uint32_t pixel;
        const char* heard;
    } cases[] = {
        {55, 55, kRed, "earlier down"},
        {70, 70, kRed, "earlier down"},  // both: the earlier
        {85, 85, kBlue, "later down"},
    };
    for (const auto& c : cases) {
        log_.clear();
        EXPECT_EQ(window_.PixelAt(c.x, c.y), c.pixel) << c.x << "," << c.y;
        view_.HandleMouseDown({float(c.x), float(c.y)});
        // The release ends the capture before the next case. These child views do not log it, so
        // one entry is expected.
        view_.HandleMouseUp({float(c.x), float(c.y)});
        EXPECT_EQ(log_, Log{c.heard}) << c.x << "," << c.y;
    }
}

TEST_F(RoutingTest, AChildThatRefusesThePressPassesItOn)
{
    LoggingChild refusing{"refusing", log_, false};
    refusing.SetFrame({50, 50, 10, 10});
    view_.AddChild(refusing);
    view_.HandleMouseDown({55, 55});
    view_.HandleMouseUp({55, 55});
    // There is no "refusing up": a child that refuses the press does not capture the mouse, so the
    // release goes to the view that took it.
    EXPECT_EQ(log_, (Log{"refusing down", "view down", "view up"}));
}

TEST_F(RoutingTest, EnterMoveLeaveAndEnterAgain)
{
    // The enters run from the view inwards, then the child hears the move before the view does.
    view_.HandleMouseMove({15, 15});
    EXPECT_EQ(log_, (Log{"view enter", "first enter", "first move", "view move"}));
    log_.clear();
    view_.HandleMouseMove({16, 16});
    EXPECT_EQ(log_, (Log{"first move", "view move"})) << "one enter per entry";
    log_.clear();
    // Still inside the view but off the child, so the child alone hears a leave.
    view_.HandleMouseMove({80, 80});
    EXPECT_EQ(log_, (Log{"first leave", "view move"}));
    log_.clear();
    view_.HandleMouseMove({15, 15});
    // Leaving the view first ends the child's hover, then the view's own. Both are forgotten, so
    // the next move below enters both again.
    view_.HandleMouseLeave();
    EXPECT_EQ(log_, (Log{"first enter", "first move", "view move", "first leave", "view leave"}));
    log_.clear();
    view_.HandleMouseMove({15, 15});
    EXPECT_EQ(log_, (Log{"view enter", "first enter", "first move", "view move"}));
}

TEST_F(RoutingTest, ChildViewsGetEnterAndLeaveInTheirOwnCoordinates)
{
    // A separate log keeps the parent's own enter and moves out of the comparison.
    Log inner;
    LoggingView child{inner};
    child.CreateIn(view_, {60, 60, 20, 20});
    view_.HandleMouseMove({70, 70});
    // (90, 90) is outside the child's frame of 60 to 80, so it hears a leave and no further move.
    view_.HandleMouseMove({90, 90});
    EXPECT_EQ(inner, (Log{"view enter", "view move", "view leave"}));
}

TEST_F(RoutingTest, InvalidationKeepsDisplayAndKindAndDropsEmptyAreas)
{
    LoggingView child{log_};
    child.CreateIn(view_, {40, 30, 20, 20});
    // The area is shifted by the child's frame: 40 + 1 and 30 + 2 give (41, 32) on the render
    // list, with display 2 and kind 3 unchanged.
    child.InvalidateRect({1, 2, 5, 5}, 2, 3);
    child.InvalidateRect({1, 2, 0, 5});
    child.InvalidateRect({1, 2, 5, 0}, 2, 3);
    // Without further arguments the area gets display 0 and kind 1. It covers the child's area but
    // stays a separate entry, since display and kind differ.
    view_.Invalidate();
    EXPECT_EQ(window_.RenderList(), (std::vector<CQDDirtyRect>{{41, 32, 5, 5, 2, 3}, {0, 0, 100, 100, 0, 1}}));
}

TEST_F(RoutingTest, InjectedMouseReachesTheRootViewWithShiftAndControl)
{
    struct Case {
        int32_t kind;
        uint32_t keys;
        tDrawPoint at;
        Log heard;
    };
    // The rows run in order on one view and depend on each other: the press at (15, 15) captures
    // for the first child, so the release at (70, 70) in the next row still reaches it. Of keys
    // 0xF the lowest two bits are passed on, which gives 3. Right-button kinds and the unknown
    // kind 7 reach no handler.
    const Case cases[] = {
        {CQDWindow::kMouseMove, 0, {60, 60}, {"view enter", "view move"}},
        {CQDWindow::kMouseLeftDown, 0xF, {60, 60}, {"view down keys 3"}},  // Alt and the system key are not passed
        {CQDWindow::kMouseLeftUp, 1, {60, 60}, {"view up keys 1"}},
        {CQDWindow::kMouseLeftDown, 0, {15, 15}, {"first down"}},
        {CQDWindow::kMouseLeftUp, 0, {70, 70}, {"first up 70"}},
        {CQDWindow::kMouseLeftDouble, 2, {60, 60}, {"view double keys 2"}},
        {CQDWindow::kMouseLeftDouble, 0, {25, 25}, {"first double"}},  // the first of two that contain it
        {CQDWindow::kMouseLeftUp, 0, {25, 25}, {"view up"}},           // a double click captures nothing
        {CQDWindow::kMouseRightDown, 0, {60, 60}, {}},
        {CQDWindow::kMouseRightDouble, 0, {60, 60}, {}},
        {7, 0, {60, 60}, {}},
    };
    for (const Case& c : cases) {
        log_.clear();
        window_.InjectMouse(c.kind, c.keys, c.at.x, c.at.y);
        EXPECT_EQ(log_, c.heard) << c.kind;
    }
}

// A view in an ordinary window of the desktop marks its areas on the proxy
// its root made, from any thread; nothing of it reaches a flush.
TEST(CQDViewProxyTest, AViewInAnOrdinaryWindowGetsTheProxyOfItsRoot)
{
    CQDView bare;
    EXPECT_EQ(bare.GetQDWindow(), nullptr) << "a view on no window has none";
    // A view on no window must accept being marked.
    bare.Invalidate();

    CQDView root;
    root.PlaceInOrdinaryWindow({5, 5, 100, 50});
    CQDView child;
    child.CreateIn(root, {10, 10, 20, 20});
    CQDWindow* proxies[2] = {};
    // The proxy is first asked for through the child and on another thread. The join comes before
    // the root asks, so the two answers can be compared.
    std::thread([&] { proxies[0] = child.GetQDWindow(); }).join();
    proxies[1] = root.GetQDWindow();
    ASSERT_NE(proxies[0], nullptr);
    EXPECT_EQ(proxies[0], proxies[1]) << "one proxy, the root's";
    CQDWindow& proxy = *proxies[0];
    EXPECT_TRUE(proxy.IsProxy());
    EXPECT_EQ(proxy.GetName(), "proxy");
    EXPECT_EQ(proxy.GetConnectionID(), 0u);
    EXPECT_EQ(proxy.GetStyle(), 0u);
    EXPECT_EQ(proxy.GetRootView(), &root);

    // The child's origin (10, 10) and the root's (5, 5) are both added, so the area at (0, 0) is
    // listed at (15, 15).
    std::thread([&] { child.InvalidateRect({0, 0, 4, 4}); }).join();
    ASSERT_EQ(proxy.RenderList().size(), 1u);
    EXPECT_EQ(proxy.RenderList()[0].Rect(), (tDrawRect{15, 15, 4, 4})) << "in the ordinary window's coordinates";
    // Marking for the flush is ignored on a proxy, so its flush list stays empty.
    child.MarkForFlush({0, 0, 4, 4}, 1);
    EXPECT_TRUE(proxy.FlushList().empty());
    proxy.startUpdateProcessing();
    EXPECT_FALSE(proxy.IsUpdating()) << "a proxy never gets a timer";
}

TEST(CQDViewEventTest, CallbacksRunInConnectionOrderWithSenderInfoAndCode)
{
    // ConnectEvent answers the callback's place in the signal. The refused empty one uses up no
    // place, so the first real callback gets 0 and the second 1.
    tQDEventSignal signal;
    std::vector<std::string> heard;
    CQDView sender;
    EXPECT_EQ(CQDView::ConnectEvent(signal, nullptr), -1) << "an empty callback is not connected";
    EXPECT_EQ(CQDView::ConnectEvent(signal,
                                    [&](CQDView* from, CQDEventInfo* info, tQDEvent code) {
                                        EXPECT_EQ(from, &sender);
                                        heard.push_back("a" + std::to_string(code) + std::to_string(info->shift));
                                    }),
              0);
    EXPECT_EQ(CQDView::ConnectEvent(
                  signal, [&](CQDView*, CQDEventInfo*, tQDEvent code) { heard.push_back("b" + std::to_string(code)); }),
              1);
    // The logged digits are the event code and then the shift value from this info: "a21" is code
    // 2, pressed, with shift 1. Each event runs through both callbacks before the next is fired.
    CQDEventInfo info{0, 1};
    CQDView::FireEvent(signal, &sender, &info, kQDEventPressed);
    CQDView::FireEvent(signal, &sender, &info, kQDEventReleased);
    EXPECT_EQ(heard, (std::vector<std::string>{"a21", "b2", "a11", "b1"}));
}

}  // namespace
