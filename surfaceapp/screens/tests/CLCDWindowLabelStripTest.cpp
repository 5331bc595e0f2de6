// The label strip in the control unit's touch-screen window: the physical
// soft keys' presses shown on their tiles, the page keys stepping its page,
// set-up mode while the set-up page is shown, and a command-set load
// reading it again.
#include <gtest/gtest.h>

#include <memory>

#include "platform/KyThread.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/screens/src/CLCDWindow.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"
#include "surfaceapp/units/control/CLCDFixedMenuView.h"
#include "surfaceapp/units/control/CLCDFixedSoftKeyLabelsView.h"
#include "surfaceapp/units/control/CSoftKeyLabelView.h"

namespace {

using namespace SoftKeyBankTest;

// Plays the personality's part: it keeps the interceptor the window installs, so a test can send a
// physical key through Ask. It reports no surface shift.
class NoHost final : public CLCDSoftKeyHost {
public:
    void SetSoftKeyInterceptor(Interceptor interceptor) override { interceptor_ = std::move(interceptor); }
    void ResetSoftKeyInterceptor() override { interceptor_ = {}; }
    bool IsSurfaceShiftOn() const override { return false; }
    // True means the window kept the key for itself. With no interceptor installed the test stops
    // at the first operand and the key counts as not taken.
    bool Ask(int32_t key, int32_t value, bool held) const { return interceptor_ && interceptor_(key, value, held); }

private:
    Interceptor interceptor_;
};

class LCDWindowLabelStripTest : public ::testing::Test {
protected:
    LCDWindowLabelStripTest()
    {
        EnsureGuiApplication();
        SetMainThreadId();
        std::string pages;
        // Page n carries one label, "P" followed by n, on key 1. Keys count from 1 in the set and
        // tiles from 0, so the text of tile 0 tells which page the strip shows.
        for (int page = 0; page < 3; ++page)
            pages += Page(page, Key(1, "<Label NAME=\"P" + std::to_string(page) + "\"/>"));
        // The set has to be in the store before a test calls CreateDefault, because the strip
        // reads its pages when it is created.
        store_->set = ReadSet(folder_.Path() / "TestApp.xml", Section(1, pages));
    }
    CLCDFixedSoftKeyLabelsView& Strip() { return *window_->GetLabelView(); }

    KyTempFolder folder_{"lcdstrip"};
    PublishedStore store_;
    std::shared_ptr<NoHost> host_ = std::make_shared<NoHost>();
    std::shared_ptr<CLCDWindow> window_ = std::make_shared<CLCDWindow>(host_);
};

TEST_F(LCDWindowLabelStripTest, ThePhysicalKeysReachTheStrip)
{
    ASSERT_TRUE(window_->CreateDefault(1));
    window_->StartUpdateProcessing();
    ASSERT_NE(window_->GetLabelView(), nullptr);
    ASSERT_TRUE(Strip().AreLabelsCreated());
    EXPECT_EQ(Strip().GetPageCount(), 3) << "read at creation";
    EXPECT_EQ(Strip().Tile(0)->GetText(), u"P0");

    // The interceptor answers false yet still marks the tile: it watches the soft keys without
    // taking them.
    EXPECT_FALSE(host_->Ask(3, 1, false)) << "a soft key stays the personality's";
    EXPECT_TRUE(Strip().Tile(3)->IsPressed());
    EXPECT_FALSE(host_->Ask(3, 0, false));
    EXPECT_FALSE(Strip().Tile(3)->IsPressed());

    EXPECT_TRUE(host_->Ask(CLCDFixedSoftKeyLabelsView::kPageUp, 1, true));
    EXPECT_EQ(Strip().GetPage(), 2) << "held: the last page";
    EXPECT_EQ(Strip().Tile(0)->GetText(), u"P2");
    // The release of a page key is still taken, although it leaves the page alone.
    EXPECT_TRUE(host_->Ask(CLCDFixedSoftKeyLabelsView::kPageDown, 0, false));
    EXPECT_EQ(Strip().GetPage(), 2) << "a release steps nothing";
    EXPECT_TRUE(host_->Ask(CLCDFixedSoftKeyLabelsView::kPageDown, 1, false));
    EXPECT_EQ(Strip().GetPage(), 1);

    // The event is built by hand as the menu would send it, with the chosen page in first.
    CQDEventInfo info;
    info.first = CLCDWindow::kPageSetup;
    window_->OnMenuEvent(window_->GetMenuView(), &info, kQDEventPressed);
    EXPECT_EQ(Strip().GetSetupMode(), 1u);
    EXPECT_EQ(Strip().Tile(5)->GetText(), u"Exit Setup");
    EXPECT_TRUE(host_->Ask(CLCDFixedSoftKeyLabelsView::kPageUp, 1, false));
    EXPECT_EQ(Strip().GetPage(), 1) << "set-up mode steps no page";

    // The strip's exit key leaves the set-up page; the strip reads its page
    // again.
    Strip().Tile(5)->Press(true);
    EXPECT_EQ(window_->GetLabelMode(), 0);
    EXPECT_EQ(Strip().GetSetupMode(), 0u);
    // Page 1 labels key 1 alone, so once set-up mode is left tile 5 has no text to show.
    EXPECT_EQ(Strip().Tile(5)->GetText(), u"");
    window_->StopUpdateProcessing();
    window_->Close();
}

TEST_F(LCDWindowLabelStripTest, ALoadedCommandSetIsReadAgain)
{
    ASSERT_TRUE(window_->CreateDefault(1));
    EXPECT_EQ(Strip().Tile(0)->GetText(), u"P0");
    // The new set has one page where the old one had three, so both the text and the page count
    // show whether the strip read it again.
    store_->set = ReadSet(folder_.Path() / "Other.xml", Section(1, Page(0, Key(1, "<Label NAME=\"New\"/>"))));
    window_->OnNodeEvent(0, 52, 0, 0);
    EXPECT_EQ(Strip().Tile(0)->GetText(), u"New");
    EXPECT_EQ(Strip().GetPageCount(), 1);
    window_->Close();
}

}  // namespace
