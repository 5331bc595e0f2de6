// The OLED window base flushing two 128x64 pages to a simulated unit over a
// real link: only a changed page is latched, drawn and sent, each page's
// area goes to its own display in page coordinates, an area outside the
// page or without size sends nothing, a pending item is drawn once, the
// closed host window keeps flushing, and the bytes of both packings.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyThread.h"
#include "platform/peerlines/PeerBlocks.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"
#include "surfaceapp/draw/QDWnd.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/units/base/COLedWindow.h"

namespace {

// Fills its frame white and counts its drawings.
class CountingItem : public CQV2ViewlessBase {
public:
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        ++draws;
        gc.SetFillColor(0xFFFFFFFFu);
        gc.FillRect(IntersectRects(GetFrame(), clip));
        SetDirty(false);
    }
    std::atomic<int> draws{0};
};

class TestPage : public COLedView {
public:
    float GetPageWidth() const override { return 128; }
    float GetPageHeight() const override { return 64; }
    CountingItem item;

protected:
    void BuildItems() override { SetItems({&item}); }
};

class TwoPageWindow : public COLedWindow {
public:
    using COLedWindow::COLedWindow;
    std::shared_ptr<TestPage> Page(size_t i) { return std::static_pointer_cast<TestPage>(GetPages().at(i)); }

protected:
    void CreatePages() override
    {
        for (int i = 0; i < 2; ++i) {
            auto page = std::make_shared<TestPage>();
            page->Create(PageParent(), float(128 * i), 0);
            AddPage(page);
        }
    }
};

class OLedWindowFlushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadId();
        ASSERT_NO_FATAL_FAILURE(sim_.Start());
    }
    void TearDown() override
    {
        window_.Close();
        sim_.Stop();
    }
    // Creates the window and lets its first whole-page flush go by.
    void CreateAndSettle(int32_t type)
    {
        window_.SetDisplayType(type);
        ASSERT_TRUE(window_.CreateDefault(1));
        Flush();
        sim_.Settle();
        sim_.Clear();
    }
    void Flush()
    {
        for (int i = 0; i < CQDWindow::kTicksPerFlush; ++i)
            window_.Draw(CQDWindow::kDrawTick);
    }
    std::vector<std::string> Bodies()
    {
        sim_.Settle();
        return sim_.Received("UPDT CHAN DISP");
    }
    static std::string Field(const std::string& line, const char* name) { return SimUnitLink::Field(line, name); }
    static std::string Digest(const std::vector<uint8_t>& bytes)
    {
        return "\"" + RazevPeer::Digest(bytes.data(), bytes.size()) + "\"";
    }

    SimUnitLink sim_{4};
    TwoPageWindow window_{sim_.Link()};
};

TEST_F(OLedWindowFlushTest, ANewWindowSendsEveryPageWholeInColumnsOf8)
{
    EXPECT_EQ(window_.GetDisplayType(), 1);
    ASSERT_TRUE(window_.CreateDefault(1));
    window_.Page(0)->item.SetFrame({3, 9, 1, 1});
    Flush();
    const std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(Field(bodies[i], "control"), std::to_string(i)) << bodies[i];
        EXPECT_EQ(Field(bodies[i], "height"), "64") << bodies[i];
    }
    // Page 0's pixel (3, 9): column 3 of the second band of 8 rows, bit 1.
    std::vector<uint8_t> columns(1024, 0);
    columns[128 + 3] = 0x02;
    EXPECT_EQ(Field(bodies[0], "digest"), Digest(columns)) << bodies[0];
    EXPECT_EQ(Field(bodies[1], "digest"), Digest(std::vector<uint8_t>(1024, 0))) << bodies[1];
}

TEST_F(OLedWindowFlushTest, OnlyTheChangedPageIsLatchedDrawnAndSentInItsOwnCoordinates)
{
    ASSERT_NO_FATAL_FAILURE(CreateAndSettle(1));
    const std::shared_ptr<TestPage> first = window_.Page(0);
    const std::shared_ptr<TestPage> second = window_.Page(1);
    second->item.SetFrame({0, 0, 8, 8});
    const int firstDraws = first->item.draws;
    const int secondDraws = second->item.draws;
    second->MarkChanged({0, 0, 8, 8});
    Flush();
    const std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    for (const auto& [name, wanted] : {std::pair{"control", "1"}, {"x", "0"}, {"y", "0"}, {"width", "8"}})
        EXPECT_EQ(Field(bodies[0], name), wanted) << name << ": " << bodies[0];
    // Read from x 128 of the picture, where page 1's white square lies.
    EXPECT_EQ(Field(bodies[0], "digest"), Digest(std::vector<uint8_t>(8, 0xFF))) << bodies[0];
    EXPECT_EQ(first->item.draws, firstDraws) << "the unchanged page is not drawn";
    EXPECT_EQ(second->item.draws, secondDraws + 1);
    EXPECT_EQ(first->LatchChanges(), std::nullopt) << "nor latched";
}

TEST_F(OLedWindowFlushTest, AFlushAreaOutsideThePageOrWithoutSizeSendsNothingAndIsCleared)
{
    ASSERT_NO_FATAL_FAILURE(CreateAndSettle(1));
    const std::shared_ptr<TestPage> page = window_.Page(0);
    struct Case {
        const char* what;
        void (*change)(TestPage&);
    };
    const Case cases[] = {
        {"right of the page",
         [](TestPage& p) {
             p.MarkChanged({130, 0, 10, 10});
         }},
        {"below the page",
         [](TestPage& p) {
             p.MarkChanged({0, 64, 128, 8});
         }},
        {"no size: a pending item alone", [](TestPage& p) { p.AddPendingItem(&p.item); }},
    };
    for (const Case& c : cases) {
        sim_.Clear();
        c.change(*page);
        Flush();
        EXPECT_TRUE(Bodies().empty()) << c.what;
        EXPECT_EQ(page->GetFlushRect(), tDrawRect{}) << c.what;
        EXPECT_TRUE(page->GetDrawList().empty()) << c.what;
        EXPECT_EQ(page->LatchChanges(), std::nullopt) << c.what << ": the change was taken";
    }
}

TEST_F(OLedWindowFlushTest, APendingItemThatAlsoMeetsTheAreaIsDrawnOnce)
{
    ASSERT_NO_FATAL_FAILURE(CreateAndSettle(1));
    const std::shared_ptr<TestPage> page = window_.Page(0);
    page->item.SetFrame({0, 0, 16, 8});
    page->AddPendingItem(&page->item);
    page->MarkChanged({0, 0, 16, 8});
    ASSERT_EQ(page->LatchChanges(), (tDrawRect{0, 0, 16, 8}));
    EXPECT_EQ(page->GetDrawList(), std::vector<CQDViewless*>{&page->item}) << "in the draw list once";
    page->EndFlush();

    page->AddPendingItem(&page->item);
    page->MarkChanged({0, 0, 16, 8});
    const int before = page->item.draws;
    Flush();
    EXPECT_EQ(page->item.draws, before + 1);
    EXPECT_EQ(Bodies().size(), 1u);
}

TEST_F(OLedWindowFlushTest, TheClosedHostWindowHidesAndFlushingGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(CreateAndSettle(1));
    window_.SetVisible(true);
    CBackgroundWnd host;
    ASSERT_TRUE(host.CreateHost(&window_, nullptr, "OLEDWnd", nullptr, window_.GetFrame()));
    host.OnClose();
    EXPECT_FALSE(window_.IsVisible());
    window_.Page(0)->MarkChanged({0, 0, 8, 8});
    Flush();
    EXPECT_EQ(Bodies().size(), 1u);
}

TEST_F(OLedWindowFlushTest, AChannelsDetailedChangeOnlyWritesItsConsoleLine)
{
    ASSERT_NO_FATAL_FAILURE(CreateAndSettle(1));
    const std::shared_ptr<TestPage> page = window_.Page(0);
    testing::internal::CaptureStdout();
    page->ChannelDetailedChangeOccurred(3, 12, -1, 77);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "COLedView::ChannelDetailedChangeOccurred(): track: 3, item: 12, subitem: -1, value: 77\n");
    EXPECT_EQ(page->LatchChanges(), std::nullopt) << "nothing to send";
}

// One lit pixel at (3, 9) and the band of rows 8 to 15 marked: its bytes
// in either packing.
struct GoldenCase {
    int32_t type;
    size_t size;
    size_t litByte;
    uint8_t value;
};

class OLedGoldenBytesTest : public OLedWindowFlushTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(OLedGoldenBytesTest, OnePixelGivesTheKnownBytes)
{
    const GoldenCase golden = GetParam();
    ASSERT_NO_FATAL_FAILURE(CreateAndSettle(golden.type));
    const std::shared_ptr<TestPage> page = window_.Page(0);
    page->item.SetFrame({3, 9, 1, 1});
    page->MarkChanged({0, 8, 128, 8});
    Flush();
    const std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Field(bodies[0], "y"), "8");
    EXPECT_EQ(Field(bodies[0], "height"), "8");
    std::vector<uint8_t> expected(golden.size, 0);
    expected[golden.litByte] = golden.value;
    EXPECT_EQ(Field(bodies[0], "size"), std::to_string(golden.size));
    EXPECT_EQ(Field(bodies[0], "digest"), Digest(expected)) << bodies[0];
}

INSTANTIATE_TEST_SUITE_P(Packings, OLedGoldenBytesTest,
                         ::testing::Values(
                             // Columns of 8 rows: column 3's byte, bit 1 for row 9.
                             GoldenCase{1, 128, 3, 0x02},
                             // Rows of 16 bytes, low bit first: row 9's first byte, bit 3.
                             GoldenCase{0, 128, 16, 0x08}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return info.param.type == 1 ? std::string("Columns") : std::string("Rows");
                         });

}  // namespace
