// The colour-grading unit's OLED window over the node accessor on a node
// whose colour-grading section answers scripted texts: which page's line an
// item notice changes, and the dotted frame every display shows while no
// colour grader is attached. Each page is written to the pictures folder.
#include "surfaceapp/units/colourgrader/src/CColorUnitOLedsWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/units/base/tests/ChanInfoDrawing.h"
#include "surfaceapp/units/base/tests/ChanInfoNodeFixture.h"

namespace {

class ColorUnitOLedsWindowTest : public testing::Test {
protected:
    ColorUnitOLedsWindowTest()
    {
        EnsureGuiApplication();
        SetMainThreadId();
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(sim_.Start());
        ASSERT_TRUE(window_->CreateDefault(1));
        window_->Start();
    }
    void TearDown() override
    {
        window_->Stop();
        window_->Close();
        sim_.Stop();
    }

    ChanInfoTest::NodeFixture node_;
    SimUnitLink sim_{3};
    std::shared_ptr<CColorUnitOLedsWindow> window_ = std::make_shared<CColorUnitOLedsWindow>(sim_.Link());
};

TEST_F(ColorUnitOLedsWindowTest, AnItemNoticeChangesItsPagesLineOnly)
{
    node_.script.Text("ColorGrader", CColorUnitOLedsWindow::kUpperLineItem, u"Lift");
    node_.script.Text("ColorGrader", CColorUnitOLedsWindow::kLowerLineItem, u"+0.25");
    window_->OnItemChanged(CColorUnitOLedsWindow::kUpperLineItem, 5);
    EXPECT_EQ(window_->GetPage(5)->GetLine(true), u"Lift");
    EXPECT_EQ(window_->GetPage(5)->GetLine(false), u"-");
    EXPECT_EQ(window_->GetPage(4)->GetLine(true), u"-");
    window_->OnItemChanged(CColorUnitOLedsWindow::kLowerLineItem, 0);
    EXPECT_EQ(window_->GetPage(0)->GetLine(false), u"+0.25");
    // In line mode the sixth display shows its upper line, the first its
    // lower line.
    window_->SetLineMode(1);
    window_->Draw(CQDWindow::kDrawRequested);
    WrittenPicture(window_->GetPicture().copy(0, 0, 768, 64), "colour-unit-lines");
    const auto litIn = [this](int x0, int y0, int x1, int y1) {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                lit += (window_->PixelAt(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        return lit;
    };
    EXPECT_GT(litIn(5 * 128, 0, 6 * 128, 32), litIn(4 * 128, 0, 5 * 128, 32) + 20) << "\"Lift\" against \"-\"";
    EXPECT_GT(litIn(0, 32, 128, 64), litIn(128, 32, 256, 64) + 20) << "\"+0.25\" against \"-\"";
    for (const int32_t page : {6, -1, INT_MIN}) {
        window_->OnItemChanged(CColorUnitOLedsWindow::kUpperLineItem, page);
        for (int i = 0; i < CColorUnitOLedsWindow::kPageCount; ++i)
            EXPECT_EQ(window_->GetPage(i)->GetLine(true), i == 5 ? u"Lift" : u"-") << page << " " << i;
    }
}

TEST_F(ColorUnitOLedsWindowTest, WithoutAnAttachedGraderEveryDisplayShowsTheDottedFrame)
{
    window_->SetLineMode(1);
    window_->OnNodeNotification(CColorUnitOLedsWindow::kGraderEvent);
    window_->Draw(CQDWindow::kDrawRequested);
    for (int i = 0; i < CColorUnitOLedsWindow::kPageCount; ++i) {
        EXPECT_FALSE(window_->GetPage(i)->ShowsLines()) << i;
        // The frame's top edge at (22, 17): dots, not a line.
        int lit = 0;
        for (int x = 22; x < 99; ++x)
            lit += (window_->PixelAt(i * 128 + x, 17) & 0xFFFFFF) != 0 ? 1 : 0;
        EXPECT_GT(lit, 20) << i;
        EXPECT_LT(lit, 60) << i;
        EXPECT_EQ(window_->PixelAt(i * 128 + 60, 40) & 0xFFFFFF, 0u) << "nothing else: " << i;
    }
    WrittenPicture(window_->GetPicture().copy(0, 0, 768, 64), "colour-unit-no-grader");
    // The pages reach the unit: display i as control i of section 0.
    sim_.Settle();
    EXPECT_FALSE(sim_.Received("UPDT CHAN DISP").empty());
}

}  // namespace
