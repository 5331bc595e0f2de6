// A view's sub-view lists: the back ones drawn under the view's content and
// reached by the mouse before the front ones, only those that want input on
// the input lists, the places AddChild answers, the sub-views the view owns
// and deletes (a knob cell's lamp among them); and what a child view's move
// and end mark on its parent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestApp.h"
#include "surfaceapp/draw/CKnobCellSubviewIndicatorLED.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

namespace {

using Log = std::vector<std::string>;

// A sub-view that logs its drawing and presses, takes presses when it wants
// input, and says when it goes.
class Item : public CQV2ViewlessBase {
public:
    Item(std::string name, Log& log, bool input, bool* gone = nullptr)
        : name_(std::move(name)), log_(log), input_(input), gone_(gone)
    {}
    ~Item() override
    {
        if (gone_ != nullptr)
            *gone_ = true;
    }
    void Draw(CQDGraphicsContext&, const tDrawRect&) override { log_.push_back(name_ + " draw"); }
    bool WantsInput() const override { return input_; }
    bool MouseDown(tDrawPoint) override
    {
        log_.push_back(name_ + " down");
        return true;
    }
    void MouseUp(tDrawPoint) override { log_.push_back(name_ + " up"); }
    void MouseEnter(tDrawPoint) override { log_.push_back(name_ + " enter"); }
    void MouseLeave() override { log_.push_back(name_ + " leave"); }

private:
    std::string name_;
    Log& log_;
    bool input_;
    bool* gone_;
};

// A view with a sub-view behind its content.
class LayeredView : public CQDView {
public:
    LayeredView(Log& log, CQDViewless& back) : log_(log) { backPlace_ = AddBackChild(back); }
    int32_t BackPlace() const { return backPlace_; }

protected:
    void OnDraw(CQDGraphicsContext&, const tDrawRect&) override { log_.push_back("view draw"); }
    void OnMouseDown(tDrawPoint, uint32_t) override { log_.push_back("view down"); }
    void OnMouseUp(tDrawPoint, uint32_t) override { log_.push_back("view up"); }

private:
    Log& log_;
    int32_t backPlace_ = -1;
};

class ChildListsTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        back_.SetFrame({10, 10, 30, 30});
        front_.SetFrame({20, 20, 30, 30});  // overlaps the back one
        mute_.SetFrame({60, 60, 20, 20});   // wants no input
        ASSERT_TRUE(window_.Create(0, "lists", {0, 0, 100, 100}, 0));
        view_.AttachToWindow(window_, {0, 0, 100, 100});
        EXPECT_EQ(view_.BackPlace(), 0);
        EXPECT_EQ(view_.AddChild(front_), 0);
        EXPECT_EQ(view_.AddChild(mute_), 1);
        window_.Draw(CQDWindow::kDrawTick);
        log_.clear();
    }
    void TearDown() override { window_.Close(); }

    Log log_;
    Item back_{"back", log_, true};
    Item front_{"front", log_, true};
    Item mute_{"mute", log_, false};
    CQDWindow window_;
    LayeredView view_{log_, back_};
};

TEST_F(ChildListsTest, TheBackListIsDrawnUnderTheContentAndTheFrontListOverIt)
{
    view_.Invalidate();
    window_.Draw(CQDWindow::kDrawTick);
    EXPECT_EQ(log_, (Log{"back draw", "view draw", "front draw", "mute draw"}));
}

TEST_F(ChildListsTest, TheMouseVisitsTheBackInputListFirstAndSkipsWhatWantsNoInput)
{
    struct Case {
        tDrawPoint at;
        Log heard;
    };
    const Case cases[] = {
        {{25, 25}, {"back down", "back up"}},    // both contain it: the back one is asked first
        {{45, 45}, {"front down", "front up"}},  // the front one alone
        {{70, 70}, {"view down", "view up"}},    // drawn, but not on an input list
    };
    for (const Case& c : cases) {
        log_.clear();
        view_.HandleMouseDown(c.at);
        view_.HandleMouseUp(c.at);
        EXPECT_EQ(log_, c.heard) << c.at.x;
    }
    log_.clear();
    view_.HandleMouseMove({70, 70});
    view_.HandleMouseMove({25, 25});
    view_.HandleMouseLeave();
    EXPECT_EQ(log_, (Log{"back enter", "front enter", "back leave", "front leave"}));
}

TEST_F(ChildListsTest, AnOwnedSubViewGoesWithItsViewAndAKeptOneStays)
{
    bool ownedGone = false;
    bool keptGone = false;
    Item kept{"kept", log_, false, &keptGone};
    {
        CQDView view;
        view.AttachToWindow(window_, {0, 0, 100, 100});
        auto owned = std::make_unique<Item>("owned", log_, true, &ownedGone);
        Item& ownedItem = *owned;
        ownedItem.SetFrame({0, 0, 10, 10});
        EXPECT_EQ(view.AddChild(kept), 0);
        EXPECT_EQ(view.AddChild(std::move(owned)), 1);
        EXPECT_EQ(view.AddChild(std::unique_ptr<CQDViewless>()), -1) << "nothing to add";
        EXPECT_TRUE(ownedItem.IsOwnedByParent());
        EXPECT_FALSE(kept.IsOwnedByParent());
        EXPECT_EQ(ownedItem.GetParent(), &view);
        EXPECT_EQ(kept.GetParent(), &view);
        // The owned one takes the press it is under and hears its release.
        view.HandleMouseDown({5, 5});
        view.HandleMouseUp({50, 50});
        EXPECT_EQ(log_, (Log{"owned down", "owned up"}));
        EXPECT_FALSE(ownedGone);
    }
    EXPECT_TRUE(ownedGone) << "the view deletes what it owns";
    EXPECT_FALSE(keptGone);
    view_.AttachToWindow(window_, {0, 0, 100, 100});
}

TEST_F(ChildListsTest, AChildViewMarksItsOldAndNewFrameWhenMovedAndItsFrameWhenItGoes)
{
    auto child = std::make_unique<CQDView>();
    child->CreateIn(view_, {10, 10, 20, 20});
    child->SetFrame({50, 40, 10, 10});
    EXPECT_EQ(child->GetFrame(), (tDrawRect{50, 40, 10, 10}));
    EXPECT_EQ(window_.RenderList(), (std::vector<CQDDirtyRect>{{10, 10, 20, 20, 0, 1}, {50, 40, 10, 10, 0, 1}}));
    window_.Draw(CQDWindow::kDrawTick);
    child.reset();
    EXPECT_EQ(window_.RenderList(), (std::vector<CQDDirtyRect>{{50, 40, 10, 10, 0, 1}}))
        << "what it covered is drawn again";
}

// A root replaced on its window, and its child view, mark nothing on the
// window from then on, also once the window is gone.
TEST(CQDViewReplacedRootTest, AReplacedRootAndItsChildrenNoLongerReachTheWindow)
{
    EnsureGuiApplication();
    auto window = std::make_unique<CQDWindow>();
    ASSERT_TRUE(window->Create(0, "replaced", {0, 0, 100, 100}, 0));
    CQDView first;
    first.AttachToWindow(*window, {0, 0, 100, 100});
    auto child = std::make_unique<CQDView>();
    child->CreateIn(first, {10, 10, 20, 20});
    CQDView second;
    second.AttachToWindow(*window, {0, 0, 100, 100});
    window->Draw(CQDWindow::kDrawTick);
    EXPECT_EQ(first.GetQDWindow(), nullptr);
    EXPECT_EQ(window->GetRootView(), &second);
    first.Invalidate();
    EXPECT_TRUE(window->RenderList().empty());
    window->Close();
    window.reset();
    first.Invalidate();
    child.reset();  // marks its frame on its parent, which has no window
}

TEST(CQDGuiObjTest, ViewsAndSubViewsAnswerThroughTheCommonBase)
{
    Log log;
    Item item{"item", log, false};
    CQDView view;
    struct Case {
        CQD_GUIObj* object;
        uint32_t kind;
    };
    const Case cases[] = {{&view, 0}, {&item, 3}};
    for (const Case& c : cases) {
        CQD_GUIObj& object = *c.object;
        EXPECT_EQ(object.GetKind(), c.kind);
        EXPECT_EQ(object.GetID(), 0u);
        object.SetID(42);
        EXPECT_EQ(object.GetID(), 42u);
        object.SetFrame({1, 2, 3, 4});
        EXPECT_EQ(object.GetFrame(), (tDrawRect{1, 2, 3, 4}));
        EXPECT_TRUE(object.IsShown());
        object.Show(false);
        EXPECT_FALSE(object.IsShown());
    }
}

// A lamp as the screens draw it: in its colour 0.
class Lamp : public CKnobCellSubviewIndicatorLED {
public:
    using CKnobCellSubviewIndicatorLED::CKnobCellSubviewIndicatorLED;
    void Draw(CQDGraphicsContext&, const tDrawRect&) override {}
};

TEST(CKnobCellSubviewIndicatorLEDTest, ALampStartsGreyOwnedByTheCellItWasAddedTo)
{
    CQDView cell;
    auto made = std::make_unique<Lamp>(&cell);
    const Lamp& lamp = *made;
    EXPECT_EQ(cell.AddChild(std::move(made)), 0);
    EXPECT_EQ(lamp.GetOwner(), &cell);
    EXPECT_EQ(lamp.GetParent(), &cell);
    EXPECT_TRUE(lamp.IsOwnedByParent());
    EXPECT_EQ(lamp.GetKind(), 3u);
    EXPECT_FALSE(lamp.IsDirty());
    const uint32_t colors[] = {0xFF666666u, 0xFF333333u, 0xFF000000u, 0xFF000000u, 0};
    for (size_t i = 0; i < std::size(colors); ++i)
        EXPECT_EQ(lamp.GetColor(i), colors[i]) << i;
    EXPECT_EQ(lamp.GetValue(), 0u);
}

}  // namespace
