// The transport unit's OLED window flushing to a simulated transport unit
// over a real link: on the flush tick each page's own changed area goes as
// display bodies to its display (section 0, the page's number), in the
// packing of the display type, and only what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/KySocketAddress.h"
#include "platform/KyThread.h"
#include "platform/peerlines/PeerBlocks.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/hardware/LinkedUnit.h"
#include "surfaceapp/hardware/tests/UnitWireTestKit.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"
#include "surfaceapp/unitsim/SimUnit.h"

namespace {

using UnitWireTest::Eventually;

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
        unit_.SetHeartbeat(false);
        ASSERT_TRUE(unit_.Start(0));
        ASSERT_EQ(link_->Connect(KySocketAddress(0x7F000001u, unit_.Port())), 0);
        window_.SetDisplayType(GetParam());
        ASSERT_TRUE(window_.CreateDefault(1));
    }
    void TearDown() override
    {
        window_.Close();
        link_->Close();
        unit_.Stop();
    }

    std::vector<std::string> Bodies()
    {
        std::lock_guard<std::mutex> held(mutex_);
        std::vector<std::string> found;
        for (const std::string& line : lines_)
            if (line.find("\"label\":\"UPDT CHAN DISP\"") != std::string::npos)
                found.push_back(line);
        return found;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> held(mutex_);
        lines_.clear();
    }
    // Sends a marker and waits for it: whatever was sent before has arrived.
    void Settle()
    {
        const size_t before = Markers();
        link_->SendBlinkSync();
        ASSERT_TRUE(Eventually([&] { return Markers() > before; }));
    }
    size_t Markers()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return size_t(std::count_if(lines_.begin(), lines_.end(), [](const std::string& line) {
            return line.find("\"label\":\"BLINK SYNC\"") != std::string::npos;
        }));
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            window_.Draw(CQDWindow::kDrawTick);
    }
    static std::string Field(const std::string& line, const char* name)
    {
        const std::string key = std::string("\"") + name + "\":";
        const size_t at = line.find(key);
        if (at == std::string::npos)
            return {};
        const size_t start = at + key.size();
        return line.substr(start, line.find_first_of(",}", start) - start);
    }
    // Checks a display body's place and bytes (all of one value).
    static void ExpectBody(const std::string& line, const char* height, size_t bytes, uint8_t value)
    {
        for (const auto& [name, wanted] : {std::pair{"section", "0"},
                                           {"control", "0"},
                                           {"primitive", "0"},
                                           {"x", "0"},
                                           {"y", "0"},
                                           {"width", "128"},
                                           {"height", height}})
            EXPECT_EQ(Field(line, name), wanted) << name << ": " << line;
        const std::vector<uint8_t> expected(bytes, value);
        EXPECT_EQ(Field(line, "size"), std::to_string(bytes)) << line;
        EXPECT_EQ(Field(line, "digest"), "\"" + RazevPeer::Digest(expected.data(), expected.size()) + "\"") << line;
    }

    std::mutex mutex_;
    std::vector<std::string> lines_;
    UnitSim::SimUnit unit_{4, [this](const std::string& line) {
                               std::lock_guard<std::mutex> held(mutex_);
                               lines_.push_back(line);
                           }};
    std::shared_ptr<DeravuHWConnection> link_ = std::make_shared<DeravuHWConnection>(1, 0, std::weak_ptr<LinkedUnit>());
    CTransportUnitOLedWindow window_{link_, nullptr};
};

TEST_P(TransportOLedFlushTest, TheFlushTickSendsOnlyThePagesChangedAreaInTheUnitsPacking)
{
    // A new page goes whole, black, on the third tick.
    Ticks(2);
    Settle();
    EXPECT_TRUE(Bodies().empty()) << "two ticks send nothing";
    Ticks(1);
    Settle();
    std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    ExpectBody(bodies[0], "64", 1024, 0x00);

    // The upper half drawn white and marked changed: that half alone goes.
    Clear();
    WhiteItem item;
    item.SetBounds({0, 0, 128, 32});
    const std::shared_ptr<CTransportUnitOLedView> page = window_.GetPage();
    page->AddChild(item);
    page->MarkChanged({0, 0, 128, 32});
    Ticks(3);
    Settle();
    bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    ExpectBody(bodies[0], "32", 512, 0xFF);

    // Nothing changed: the next flush tick sends nothing.
    Clear();
    Ticks(3);
    Settle();
    EXPECT_TRUE(Bodies().empty());
}

INSTANTIATE_TEST_SUITE_P(DisplayTypes, TransportOLedFlushTest, testing::Values(0, 1));

}  // namespace
