// The transport unit's OLED window flushing to a simulated transport unit
// over a real link: on the flush tick each page's own changed area goes as
// display bodies to its display (section 0, the page's number), in the
// packing of the display type, and only what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/KyThread.h"
#include "platform/peerlines/PeerBlocks.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"

namespace {

// Fills its bounds white.
class WhiteItem : public CQV2ViewlessBase {
public:
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SetFillColor(0xFFFFFFFFu);
        gc.FillRect(IntersectRects(GetFrame(), clip));
    }
};

// Display type 0 (rows) or 1 (columns of 8).
class TransportOLedFlushTest : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        SetMainThreadId();
        ASSERT_NO_FATAL_FAILURE(sim_.Start());
        window_.SetDisplayType(GetParam());
        ASSERT_TRUE(window_.CreateDefault(1));
    }
    void TearDown() override
    {
        window_.Close();
        sim_.Stop();
    }

    std::vector<std::string> Bodies() { return sim_.Received("UPDT CHAN DISP"); }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            window_.Draw(CQDWindow::kDrawTick);
    }
    static std::string Field(const std::string& line, const char* name) { return SimUnitLink::Field(line, name); }
    // Checks a display body's place and bytes (all of one value, when one
    // is given).
    static void ExpectBody(const std::string& line, const char* height, size_t bytes, std::optional<uint8_t> value)
    {
        for (const auto& [name, wanted] : {std::pair{"section", "0"},
                                           {"control", "0"},
                                           {"primitive", "0"},
                                           {"x", "0"},
                                           {"y", "0"},
                                           {"width", "128"},
                                           {"height", height}})
            EXPECT_EQ(Field(line, name), wanted) << name << ": " << line;
        EXPECT_EQ(Field(line, "size"), std::to_string(bytes)) << line;
        if (!value)
            return;
        const std::vector<uint8_t> expected(bytes, *value);
        EXPECT_EQ(Field(line, "digest"), "\"" + RazevPeer::Digest(expected.data(), expected.size()) + "\"") << line;
    }

    SimUnitLink sim_{4};
    CTransportUnitOLedWindow window_{sim_.Link(), nullptr};
};

TEST_P(TransportOLedFlushTest, TheFlushTickSendsOnlyThePagesChangedAreaInTheUnitsPacking)
{
    // A new page goes whole (its counters) on the third tick.
    Ticks(2);
    sim_.Settle();
    EXPECT_TRUE(Bodies().empty()) << "two ticks send nothing";
    Ticks(1);
    sim_.Settle();
    std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    ExpectBody(bodies[0], "64", 1024, std::nullopt);

    // The upper half drawn white and marked changed: that half alone goes.
    sim_.Clear();
    WhiteItem item;
    item.SetFrame({0, 0, 128, 32});
    const std::shared_ptr<CTransportUnitOLedView> page = window_.GetPage();
    page->AddChild(item);
    page->MarkChanged({0, 0, 128, 32});
    Ticks(3);
    sim_.Settle();
    bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    ExpectBody(bodies[0], "32", 512, 0xFF);

    // Nothing changed: the next flush tick sends nothing.
    sim_.Clear();
    Ticks(3);
    sim_.Settle();
    EXPECT_TRUE(Bodies().empty());
}

INSTANTIATE_TEST_SUITE_P(DisplayTypes, TransportOLedFlushTest, testing::Values(0, 1));

}  // namespace
