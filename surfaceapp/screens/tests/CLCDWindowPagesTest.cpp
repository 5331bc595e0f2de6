// The touch-screen window's pages on a simulated unit's link: a touch on
// the page menu selects a page, and the unit gets again only what the
// change covers; leaving set-up by the label strip's exit key puts the menu
// back through the main work queue, which holds the window weakly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyThread.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/screens/src/CLCDWindow.h"
#include "surfaceapp/screens/tests/LCDWindowOnSimUnit.h"
#include "surfaceapp/units/control/CLCDFixedMenuView.h"
#include "surfaceapp/units/control/CLCDFixedSideView.h"
#include "surfaceapp/units/control/CLCDFixedTopView.h"

namespace {

// The smallest rectangle around every MOD BITMAP chunk, and how many rows
// of the whole screen's width they carried.
struct Sent {
    size_t chunks = 0;
    int left = 800, top = 480, right = 0, bottom = 0;
    size_t wholeRows = 0;
};

class LCDWindowPagesTest : public LCDWindowOnSimUnit {
protected:
    void SetUp() override { StartOnUnit(nullptr); }
    // A touch of the unit, pressed and let go at (x, y) with message down
    // and 17, then what the unit got for it.
    Sent Touch(uint32_t down, uint32_t x, uint32_t y)
    {
        sim_.Clear();
        window_->OnScreenTouch(down, 0, x, y);
        window_->OnScreenTouch(CLCDWindow::kTouchUp, 0, x, y);
        window_->Draw(CQDWindow::kDrawRequested);
        sim_.Settle();
        Sent sent;
        for (const std::string& chunk : sim_.Received("MOD BITMAP")) {
            const int cx = std::stoi(SimUnitLink::Field(chunk, "x"));
            const int cy = std::stoi(SimUnitLink::Field(chunk, "y"));
            const int width = std::stoi(SimUnitLink::Field(chunk, "width"));
            const int rows = std::stoi(SimUnitLink::Field(chunk, "height"));
            ++sent.chunks;
            sent.left = std::min(sent.left, cx);
            sent.top = std::min(sent.top, cy);
            sent.right = std::max(sent.right, cx + width);
            sent.bottom = std::max(sent.bottom, cy + rows);
            if (cx == 0 && width == 800)
                sent.wholeRows += size_t(rows);
        }
        return sent;
    }
    std::vector<int32_t> MenuStates()
    {
        std::vector<int32_t> states;
        for (int i = 0; i < CLCDFixedMenuView::kButtonCount; ++i)
            states.push_back(window_->GetMenuView()->GetButton(i)->GetState());
        return states;
    }
};

TEST_F(LCDWindowPagesTest, AMenuTouchSelectsItsPageAndSendsOnlyWhatTheChangeCovers)
{
    ASSERT_EQ(MenuStates(), (std::vector<int32_t>{2, 0, 0, 0})) << "TRACKS starts selected";
    enum tArea { kNothing, kPages, kButton, kScreen };
    struct Case {
        const char* name;
        uint32_t message;
        uint32_t x, y;
        uint16_t page;
        int32_t labelMode;
        std::vector<int32_t> states;
        tArea area;
    };
    const Case cases[] = {
        {"message 18 on SOFT KEYS", 18, 236, 377, CLCDWindow::kPageTracks, 0, {2, 0, 0, 0}, kNothing},
        {"SOFT KEYS", 15, 236, 377, CLCDWindow::kPageSoftKeys, 0, {0, 2, 0, 0}, kPages},
        {"SOFT KEYS again", 15, 236, 377, CLCDWindow::kPageSoftKeys, 0, {0, 2, 0, 0}, kButton},
        {"SURROUND", 15, 344, 377, CLCDWindow::kPageSurround, 0, {0, 0, 2, 0}, kPages},
        {"TRACKS", 15, 128, 377, CLCDWindow::kPageTracks, 0, {2, 0, 0, 0}, kPages},
        {"SETUP", 15, 452, 377, CLCDWindow::kPageSetup, 1, {0, 0, 0, 2}, kScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sent sent = Touch(c.message, c.x, c.y);
        EXPECT_EQ(window_->GetCurrentPage(), c.page);
        EXPECT_EQ(window_->GetLabelMode(), c.labelMode);
        EXPECT_EQ(MenuStates(), c.states);
        switch (c.area) {
            case kNothing:
                EXPECT_EQ(sent.chunks, 0u);
                break;
            case kPages:
                // x 70 to 730 from y 68 down.
                ASSERT_GT(sent.chunks, 0u);
                EXPECT_GE(sent.left, 70);
                EXPECT_LE(sent.right, 730);
                EXPECT_GE(sent.top, 68);
                break;
            case kButton: {
                // No page changes: the pressed button's own redraw alone.
                const tDrawRect button = window_->GetMenuView()->GetButton(1)->GetFrame();
                ASSERT_GT(sent.chunks, 0u);
                EXPECT_GE(sent.left, int(CLCDWindow::kMenuRect.x + button.x));
                EXPECT_LE(sent.right, int(CLCDWindow::kMenuRect.x + button.x + button.width));
                EXPECT_GE(sent.top, int(CLCDWindow::kMenuRect.y));
                EXPECT_LE(sent.bottom, int(CLCDWindow::kMenuRect.y + button.height));
                break;
            }
            case kScreen:
                EXPECT_EQ(sent.wholeRows, 480u) << "the whole screen goes again";
                break;
        }
    }
    // On set-up the frame is hidden and the set-up page shows.
    EXPECT_FALSE(window_->GetTopView()->IsShown());
    EXPECT_FALSE(window_->GetSideView(0)->IsShown());
    EXPECT_FALSE(window_->GetSideView(1)->IsShown());
    EXPECT_FALSE(window_->GetMenuView()->IsShown());
    EXPECT_TRUE(window_->GetPage(CLCDWindow::kPageSetup)->IsShown());
    for (uint16_t page : {CLCDWindow::kPageTracks, CLCDWindow::kPageSoftKeys, CLCDWindow::kPageSurround})
        EXPECT_FALSE(window_->GetPage(page)->IsShown()) << page;
    // A touch where the menu was reaches the set-up page, not the menu.
    const Sent onSetup = Touch(15, 236, 377);
    EXPECT_EQ(window_->GetCurrentPage(), CLCDWindow::kPageSetup);
    EXPECT_EQ(onSetup.chunks, 0u);
}

// The label strip's exit key, as its button fires it.
class ExitKey : public CQDView {
public:
    ExitKey() { SetID(5); }
};

TEST_F(LCDWindowPagesTest, TheExitKeyLeavesSetUpForThePageBeforeAndPutsTheMenuBackOnTheMainQueue)
{
    // Woken by nobody: the test drains it.
    KyWorkQueue main("main", nullptr, 2);
    KyWorkQueue::SetQueue(1, &main);
    CQDEventInfo info;
    info.first = CLCDWindow::kPageSoftKeys;
    window_->OnMenuEvent(window_->GetMenuView(), &info, kQDEventPressed);
    info.first = CLCDWindow::kPageSetup;
    window_->OnMenuEvent(window_->GetMenuView(), &info, kQDEventPressed);
    // The buttons as the press on SETUP left them.
    window_->GetMenuView()->SetItemState(CLCDWindow::kPageTracks, 0);
    window_->GetMenuView()->SetItemState(CLCDWindow::kPageSetup, 2);
    ASSERT_EQ(window_->GetLabelMode(), 1);

    ExitKey exit;
    ExitKey other;
    other.SetID(4);
    window_->OnSoftKeyLabelEvent(&other, nullptr, kQDEventPressed);
    window_->OnSoftKeyLabelEvent(&exit, nullptr, kQDEventReleased);
    EXPECT_EQ(window_->GetCurrentPage(), CLCDWindow::kPageSetup) << "another key or a release does nothing";

    window_->OnSoftKeyLabelEvent(&exit, nullptr, kQDEventPressed);
    EXPECT_EQ(window_->GetCurrentPage(), CLCDWindow::kPageSoftKeys);
    EXPECT_EQ(window_->GetLabelMode(), 0);
    EXPECT_EQ(MenuStates(), (std::vector<int32_t>{0, 0, 0, 2})) << "the menu changes on the main queue, later";
    main.ProcessCommands();
    EXPECT_EQ(MenuStates(), (std::vector<int32_t>{0, 2, 0, 0}));
    KyWorkQueue::SetQueue(1, nullptr);
}

TEST_F(LCDWindowPagesTest, AMenuCallPostedForAWindowThatWentDoesNothing)
{
    // The unit goes with the menu's calls still on the main queue: they run
    // after the window (and its menu) were deleted, and touch neither.
    // Woken by nobody: the test drains it.
    KyWorkQueue main("main", nullptr, 2);
    KyWorkQueue::SetQueue(1, &main);
    CQDEventInfo info;
    info.first = CLCDWindow::kPageSetup;
    window_->OnMenuEvent(window_->GetMenuView(), &info, kQDEventPressed);
    ExitKey exit;
    window_->OnSoftKeyLabelEvent(&exit, nullptr, kQDEventPressed);
    const std::weak_ptr<CLCDWindow> gone = window_;
    window_->Close();
    window_.reset();
    ASSERT_TRUE(gone.expired());
    // Under the address sanitizer a call that kept the window (or its
    // menu) by a plain pointer is a use after free here.
    main.ProcessCommands();
    KyWorkQueue::SetQueue(1, nullptr);
    window_ = std::make_shared<CLCDWindow>(nullptr);
}

}  // namespace
