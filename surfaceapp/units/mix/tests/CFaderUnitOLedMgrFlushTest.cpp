// The mix unit's display window flushing to a simulated mix unit over a
// real link: each area of a channel display goes to that display's section
// in the display's own coordinates; areas of no display are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyThread.h"
#include "platform/peerlines/PeerBlocks.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/units/mix/src/CFaderUnitOLedMgr.h"

namespace {

// Display type 0 (rows) or 1 (columns of 8).
class FaderOLedFlushTest : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        SetMainThreadId();
        ASSERT_NO_FATAL_FAILURE(sim_.Start());
        manager_->SetDisplayType(GetParam());
        ASSERT_TRUE(manager_->CreateDefault(1));
        // The channel views hidden: the picture is the background alone.
        for (int i = 0; i < CFaderUnitStripPage::kCount; ++i)
            manager_->GetView(i)->Show(false);
        // What they marked when they were made goes before the test.
        manager_->Draw(CQDWindow::kDrawRequested);
        sim_.Settle();
        sim_.Clear();
        manager_->SetBackground(0xFFFFFFFFu);
    }
    void TearDown() override
    {
        manager_->Close();
        sim_.Stop();
    }

    std::vector<std::string> Bodies() { return sim_.Received("UPDT CHAN DISP"); }
    static std::string Field(const std::string& line, const char* name) { return SimUnitLink::Field(line, name); }

    SimUnitLink sim_{2};
    std::shared_ptr<CFaderUnitOLedMgr> manager_ = std::make_shared<CFaderUnitOLedMgr>(sim_.Link(), nullptr);
};

TEST_P(FaderOLedFlushTest, EachDisplaysAreaGoesToItsSectionInItsOwnCoordinates)
{
    struct Case {
        tDrawRect rect;
        int32_t display;
        const char* section;  // nullptr: nothing goes
        const char* x;
        const char* y;
        const char* width;
        const char* height;
    };
    // Places and sizes in whole bands of 8 rows, and of whole bytes in
    // either packing.
    const Case cases[] = {
        {{272, 3, 137, 48}, 4, "3", "0", "0", "128", "48"},     // display 4 (odd index 3) at (272, 3), cut at its edge
        {{430, 78, 16, 8}, 5, "4", "10", "8", "16", "8"},       // display 5 at (420, 70)
        {{-8, 62, 24, 24}, 1, "0", "0", "0", "16", "16"},       // cut at display 1's origin (0, 70)
        {{262, 11, 150, 8}, 4, "3", "0", "8", "128", "8"},      // past both sides of display 4
        {{104, 118, 40, 32}, 1, "0", "104", "48", "24", "16"},  // past display 1's right and bottom edges
        {{100, 100, 8, 8}, 0, nullptr, "", "", "", ""},         // the whole window's
        {{100, 100, 8, 8}, 9, nullptr, "", "", "", ""},         // no such display
    };
    // The whole picture went white, marked as the window's (display 0).
    manager_->Draw(CQDWindow::kDrawRequested);
    sim_.Settle();
    ASSERT_TRUE(Bodies().empty()) << "the window's own areas go to no display";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        const size_t before = Bodies().size();
        manager_->AddDirtyRect(c.rect, c.display, CQDDirtyRect::kSendAndShow);
        manager_->Draw(CQDWindow::kDrawRequested);
        sim_.Settle();
        const std::vector<std::string> bodies = Bodies();
        if (c.section == nullptr) {
            EXPECT_EQ(bodies.size(), before);
            continue;
        }
        ASSERT_EQ(bodies.size(), before + 1);
        const std::string& body = bodies.back();
        for (const auto& [name, wanted] : {std::pair{"section", c.section},
                                           {"control", "6"},
                                           {"primitive", "0"},
                                           {"x", c.x},
                                           {"y", c.y},
                                           {"width", c.width},
                                           {"height", c.height}})
            EXPECT_EQ(Field(body, name), wanted) << name << ": " << body;
        // Every pixel lit, in either packing.
        const size_t w = std::stoul(c.width);
        const size_t h = std::stoul(c.height);
        const size_t bytes = w * h / 8;
        const std::vector<uint8_t> lit(bytes, 0xFF);
        EXPECT_EQ(Field(body, "digest"), "\"" + RazevPeer::Digest(lit.data(), lit.size()) + "\"") << body;
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayTypes, FaderOLedFlushTest, testing::Values(0, 1));

}  // namespace
