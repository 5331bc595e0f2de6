// The control unit's touch-screen window flushing to a simulated unit over
// a real link: merged areas as RGB565 chunks into bitmap 0 and copies to
// the screen, what the unit then holds and shows, the kinds that only send
// or only show, holds, and nothing before the unit's bitmaps are set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"
#include "surfaceapp/hardware/tests/UnitWireTestKit.h"
#include "surfaceapp/units/control/src/CLCDWindow.h"
#include "surfaceapp/unitsim/SimPictureImage.h"
#include "surfaceapp/unitsim/SimUnit.h"

namespace {

using UnitWireTest::Eventually;

// Fills what it draws with its colour (red unless set), which any thread sets.
class FillView : public CQDView {
public:
    std::atomic<uint32_t> colour{0xFFFF0000u};

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        // Only the clip is painted, so the colour changes just where an area was marked.
        gc.SetFillColor(colour.load());
        gc.FillRect(clip);
    }
};

// The bitmap messages the simulated unit received, in order.
class LCDFlushTest : public testing::Test {
protected:
    // Brings up the unit, the link and the window in the order they depend on each other. Port 0
    // lets the system choose a free port, which is then read back for the connection. The unit's
    // bitmaps are reset and set up before the window is told so, because from then on a draw
    // sends. The first full frame is sent and waited for, and its messages are dropped, so each
    // test starts with nothing marked and an empty record.
    void SetUp() override
    {
        SetMainThreadId();
        unit_.SetHeartbeat(false);
        ASSERT_TRUE(unit_.Start(0));
        ASSERT_EQ(link_->Connect(KySocketAddress(0x7F000001u, unit_.Port())), 0);
        ASSERT_TRUE(window_->CreateDefault(1));
        view_.AttachToWindow(*window_, {0, 0, CLCDWindow::kWidth, CLCDWindow::kHeight});
        window_->SetConnection(link_);
        link_->SendResetBitmaps();
        link_->SendInitBitmap();
        window_->SetBitmapsInitialised(true);
        window_->Draw(CQDWindow::kDrawRequested);
        Settle();
        Clear();
    }
    void TearDown() override
    {
        // The window closes first, so that it cannot flush over a closed link, and the unit stops
        // last.
        window_->Close();
        link_->Close();
        unit_.Stop();
    }

    std::vector<std::string> Lines()
    {
        // The simulator's callback appends under the same mutex, so a copy is returned and the
        // caller can walk it without the lock.
        std::lock_guard<std::mutex> held(mutex_);
        return lines_;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> held(mutex_);
        lines_.clear();
    }
    // Sends a marker and waits for it: whatever was sent before has arrived.
    void Settle()
    {
        // The markers already received are counted first, so an older one cannot end the wait. A
        // failed assertion here ends only this helper and the calling test runs on, though it is
        // marked as failed.
        const size_t before = Sent("BLINK SYNC").size();
        link_->SendBlinkSync();
        ASSERT_TRUE(Eventually([&] { return Sent("BLINK SYNC").size() > before; }));
    }
    // The simulator's bitmap 0 or screen.
    UnitSim::SimPicture Picture(const char* which)
    {
        UnitSim::SimPicture picture;
        EXPECT_TRUE(unit_.GetPicture(which, picture));
        return picture;
    }
    static size_t CountOf(const UnitSim::SimPicture& picture, uint16_t word)
    {
        return size_t(std::count(picture.pixels.begin(), picture.pixels.end(), word));
    }
    // The bitmap changes and copies received, without the markers.
    std::vector<std::string> Sent(const char* label)
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines()) {
            // The closing quote belongs to the search text, so a label must match whole and not
            // just by its beginning.
            if (line.find(std::string("\"label\":\"") + label + "\"") != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
    // Ticks stand for the window's periodic draws, which send marked areas only on the third one.
    // A requested draw sends at once.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            window_->Draw(CQDWindow::kDrawTick);
    }
    // Returns the raw text after the name up to the next comma or closing brace, so a width of 15
    // comes back as the characters 15 and a string keeps its quotes. A missing field gives an
    // empty text.
    static std::string Field(const std::string& line, const char* name)
    {
        const std::string key = std::string("\"") + name + "\":";
        const size_t at = line.find(key);
        if (at == std::string::npos)
            return {};
        const size_t start = at + key.size();
        return line.substr(start, line.find_first_of(",}", start) - start);
    }

    // The mutex and the lines are declared before the unit, whose callback uses both, so they
    // outlive it.
    std::mutex mutex_;
    std::vector<std::string> lines_;
    UnitSim::SimUnit unit_{1, [this](const std::string& line) {
                               std::lock_guard<std::mutex> held(mutex_);
                               lines_.push_back(line);
                           }};
    std::shared_ptr<DeravuHWConnection> link_ = std::make_shared<DeravuHWConnection>(1, 0, std::weak_ptr<LinkedUnit>());
    std::shared_ptr<CLCDWindow> window_ = std::make_shared<CLCDWindow>(nullptr);
    FillView view_;
};

TEST_F(LCDFlushTest, MergedAreasFromAWorkerGoAsOneChunkAndOneCopyOnTheThirdTick)
{
    // The two areas cover x 0 to 10 and 5 to 15 over the same ten rows. They merge into 15 by 10,
    // which is 150 pixels of two bytes each, the 300 expected as data length. The join makes sure
    // both are marked before the first tick.
    std::thread([&] {
        view_.InvalidateRect({0, 0, 10, 10});
        view_.InvalidateRect({5, 0, 10, 10});
    }).join();
    Ticks(2);
    Settle();
    EXPECT_TRUE(Sent("MOD BITMAP").empty()) << "two ticks send nothing";
    Ticks(1);
    Settle();
    const std::vector<std::string> chunks = Sent("MOD BITMAP");
    const std::vector<std::string> copies = Sent("BLIT BITMAP");
    ASSERT_EQ(chunks.size(), 1u);
    ASSERT_EQ(copies.size(), 1u);
    for (const auto& [name, value] :
         {std::pair{"index", "0"}, {"x", "0"}, {"y", "0"}, {"width", "15"}, {"height", "10"}, {"dataLength", "300"}})
        EXPECT_EQ(Field(chunks[0], name), value) << name;
    for (const auto& [name, value] :
         {std::pair{"sourceIndex", "0"}, {"sx", "0"}, {"width", "15"}, {"height", "10"}, {"dx", "0"}, {"dy", "0"}})
        EXPECT_EQ(Field(copies[0], name), value) << name;

    // The same bytes sent by hand: 15 x 10 pixels of red in RGB565.
    std::vector<uint8_t> red;
    // Full red is the word 0xF800, sent high byte first.
    for (int i = 0; i < 150; ++i)
        red.insert(red.end(), {0xF8, 0x00});
    Clear();
    link_->SendModBitmap(0, 0, 15, 10, uint16_t(red.size()), red.data());
    Settle();
    const std::vector<std::string> byHand = Sent("MOD BITMAP");
    ASSERT_EQ(byHand.size(), 1u);
    // Two missing digests would compare equal as empty texts, so one is checked to be present
    // first.
    EXPECT_FALSE(Field(byHand[0], "digest").empty());
    EXPECT_EQ(Field(chunks[0], "digest"), Field(byHand[0], "digest"));
}

TEST_F(LCDFlushTest, AScreenFilledRedFromAWorkerIsTheUnitsBitmapAndScreenAfterThreeTicks)
{
    constexpr size_t kPixels = 800 * 480;
    ASSERT_EQ(CountOf(Picture("screen"), 0xF800), kPixels) << "the first frame went when the bitmaps were set up";
    // Black first, then red, each marked from a worker.
    for (const auto& [colour, word] : {std::pair{0xFF000000u, uint16_t(0x0000)}, {0xFFFF0000u, uint16_t(0xF800)}}) {
        view_.colour = colour;
        std::thread([&] { view_.Invalidate(); }).join();
        Ticks(2);
        Settle();
        EXPECT_EQ(CountOf(Picture("screen"), word), 0u) << "two ticks send nothing";
        Ticks(1);
        Settle();
        // The bitmap shows that the chunks arrived whole, the screen that the copy was made from
        // it as well.
        EXPECT_EQ(CountOf(Picture("bitmap"), word), kPixels) << std::hex << word;
        EXPECT_EQ(CountOf(Picture("screen"), word), kPixels) << std::hex << word;
    }
    EXPECT_TRUE(MatchesGolden(UnitSim::ToImage(Picture("screen")), "lcd-unit-screen-red", true));
}

TEST_F(LCDFlushTest, KindsSendOrShowAndAreasAreClippedToTheScreen)
{
    struct Case {
        tDrawRect rect;
        int32_t kind;
        size_t chunks;
        size_t copies;
        const char* width;
    };
    // Sending alone changes the bitmap without a copy, and showing alone copies what the bitmap
    // already holds. The last area reaches from 796 to 816 on a screen 800 wide, so 4 columns
    // remain.
    const Case cases[] = {
        {{20, 20, 8, 4}, CQDDirtyRect::kSendOnly, 1, 0, "8"},
        {{20, 20, 8, 4}, CQDDirtyRect::kShowOnly, 0, 1, "8"},
        {{796, 470, 20, 5}, CQDDirtyRect::kSendAndShow, 1, 1, "4"},
    };
    for (const Case& c : cases) {
        Clear();
        window_->AddDirtyRect(c.rect, 0, c.kind);
        window_->Draw(CQDWindow::kDrawRequested);
        Settle();
        const std::vector<std::string> chunks = Sent("MOD BITMAP");
        const std::vector<std::string> copies = Sent("BLIT BITMAP");
        EXPECT_EQ(chunks.size(), c.chunks) << c.kind;
        EXPECT_EQ(copies.size(), c.copies) << c.kind;
        // Where a kind sends no such message the list is empty and the loop checks nothing. The
        // counts above cover that case.
        for (const std::string& line : chunks)
            EXPECT_EQ(Field(line, "width"), c.width);
        for (const std::string& line : copies)
            EXPECT_EQ(Field(line, "width"), c.width);
    }
}

TEST_F(LCDFlushTest, AHoldBlocksTheFlushUntilItEnds)
{
    window_->BeginHold();
    view_.InvalidateRect({0, 0, 10, 10});
    // Neither an update nor twice the usual three ticks may get past the hold.
    window_->Update(false);
    Ticks(6);
    Settle();
    EXPECT_TRUE(Sent("MOD BITMAP").empty());
    // No draw follows, so ending the hold must itself flush the area that was kept, as one chunk
    // and one copy.
    window_->EndHold();
    Settle();
    EXPECT_EQ(Sent("MOD BITMAP").size(), 1u);
    EXPECT_EQ(Sent("BLIT BITMAP").size(), 1u);
}

TEST_F(LCDFlushTest, NothingGoesBeforeTheBitmapsAreSetUp)
{
    // Takes back what the set-up announced. The requested draw would otherwise send the whole view
    // at once.
    window_->SetBitmapsInitialised(false);
    view_.Invalidate();
    window_->Draw(CQDWindow::kDrawRequested);
    // The marker still goes through, which shows that the link works and that the silence comes
    // from the window.
    Settle();
    EXPECT_TRUE(Sent("MOD BITMAP").empty());
    EXPECT_TRUE(Sent("BLIT BITMAP").empty());
}

}  // namespace
