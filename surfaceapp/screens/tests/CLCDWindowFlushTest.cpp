// The control unit's touch-screen window flushing to a simulated unit over
// a real link: merged areas as RGB565 chunks into bitmap 0 and copies to
// the screen, what the unit then holds and shows, the kinds that only send
// or only show, holds, and nothing before the unit's bitmaps are set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/screens/src/CLCDWindow.h"
#include "surfaceapp/screens/tests/LCDWindowOnSimUnit.h"
#include "surfaceapp/unitsim/SimPictureImage.h"
#include "surfaceapp/unitsim/SimUnit.h"

namespace {

// Fills what it draws with its colour (red unless set), which any thread sets.
class FillView : public CQDView {
public:
    std::atomic<uint32_t> colour{0xFFFF0000u};

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SetFillColor(colour.load());
        gc.FillRect(clip);
    }
};

// The bitmap messages the simulated unit received, in order.
class LCDFlushTest : public LCDWindowOnSimUnit {
protected:
    void SetUp() override { StartOnUnit(&view_); }

    void Clear() { sim_.Clear(); }
    void Settle() { sim_.Settle(); }
    std::vector<std::string> Sent(const char* label) { return sim_.Received(label); }
    static std::string Field(const std::string& line, const char* name) { return SimUnitLink::Field(line, name); }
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
    // Steps the window's drawing by hand, so a test decides when a pending change may go: the
    // tests expect nothing after two ticks and the flush on the third.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            window_->Draw(CQDWindow::kDrawTick);
    }

    UnitSim::SimUnit& unit_ = sim_.Unit();
    FillView view_;
};

TEST_F(LCDFlushTest, MergedAreasFromAWorkerGoAsOneChunkAndOneCopyOnTheThirdTick)
{
    // The join ends both marks before the first tick is counted. The areas overlap from x 5 to 10,
    // so together they cover x 0 to 15.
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
    // One chunk for the union: 15 x 10 pixels of two bytes each are the 300 bytes of dataLength.
    // Sent apart, the two areas would make two chunks of 200.
    for (const auto& [name, value] :
         {std::pair{"index", "0"}, {"x", "0"}, {"y", "0"}, {"width", "15"}, {"height", "10"}, {"dataLength", "300"}})
        EXPECT_EQ(Field(chunks[0], name), value) << name;
    for (const auto& [name, value] :
         {std::pair{"sourceIndex", "0"}, {"sx", "0"}, {"width", "15"}, {"height", "10"}, {"dx", "0"}, {"dy", "0"}})
        EXPECT_EQ(Field(copies[0], name), value) << name;

    // The same bytes sent by hand: 15 x 10 pixels of red in RGB565.
    std::vector<uint8_t> red;
    // Pure red is 0xF800 in RGB565 and goes high byte first, so 150 pixels give 300 bytes.
    for (int i = 0; i < 150; ++i)
        red.insert(red.end(), {0xF8, 0x00});
    // Forgets the flush's messages so that only the hand-sent one is found below; chunks is a copy
    // and keeps the earlier line.
    Clear();
    link_->SendModBitmap(0, 0, 15, 10, uint16_t(red.size()), red.data());
    Settle();
    const std::vector<std::string> byHand = Sent("MOD BITMAP");
    ASSERT_EQ(byHand.size(), 1u);
    // Two missing digests would compare equal, so the field must first be shown to exist.
    EXPECT_FALSE(Field(byHand[0], "digest").empty());
    EXPECT_EQ(Field(chunks[0], "digest"), Field(byHand[0], "digest"));
}

TEST_F(LCDFlushTest, AScreenFilledRedFromAWorkerIsTheUnitsBitmapAndScreenAfterThreeTicks)
{
    constexpr size_t kPixels = 800 * 480;
    // The rounds below rely on this red start: each must change the colour, or the count of zero
    // after two ticks could not hold. Hence red to black, then black to red.
    ASSERT_EQ(CountOf(Picture("screen"), 0xF800), kPixels) << "the view's first frame went at set-up";
    // Black first, then red, each marked from a worker.
    for (const auto& [colour, word] : {std::pair{0xFF000000u, uint16_t(0x0000)}, {0xFFFF0000u, uint16_t(0xF800)}}) {
        view_.colour = colour;
        std::thread([&] { view_.Invalidate(); }).join();
        Ticks(2);
        Settle();
        EXPECT_EQ(CountOf(Picture("screen"), word), 0u) << "two ticks send nothing";
        Ticks(1);
        Settle();
        // A full screen is 800 x 480 x 2 = 768000 bytes, so the test counts the pixels the unit
        // ends up with, not the messages. The bitmap shows that the chunks arrived, the screen
        // that the copies followed.
        EXPECT_EQ(CountOf(Picture("bitmap"), word), kPixels) << std::hex << word;
        EXPECT_EQ(CountOf(Picture("screen"), word), kPixels) << std::hex << word;
    }
    EXPECT_TRUE(MatchesGolden(UnitSim::ToImage(Picture("screen")), "lcd-unit-screen-red", true));
}

TEST_F(LCDFlushTest, KindsSendOrShowAndAreasAreClippedToTheScreen)
{
    // An area marked directly with its kind, the number of messages of each sort it must cause,
    // and the width they must carry after clipping.
    struct Case {
        tDrawRect rect;
        int32_t kind;
        size_t chunks;
        size_t copies;
        const char* width;
    };
    // The last area reaches from x 796 to 816, and the screen ends at 800, so 4 columns remain;
    // its rows, 470 to 475, fit whole.
    const Case cases[] = {
        {{20, 20, 8, 4}, CQDDirtyRect::kSendOnly, 1, 0, "8"},
        {{20, 20, 8, 4}, CQDDirtyRect::kShowOnly, 0, 1, "8"},
        {{796, 470, 20, 5}, CQDDirtyRect::kSendAndShow, 1, 1, "4"},
    };
    for (const Case& c : cases) {
        Clear();
        // The area goes on the window's own list, since marking a view could not choose the kind.
        // A requested draw then flushes in one call, without the three ticks.
        window_->AddDirtyRect(c.rect, 0, c.kind);
        window_->Draw(CQDWindow::kDrawRequested);
        Settle();
        const std::vector<std::string> chunks = Sent("MOD BITMAP");
        const std::vector<std::string> copies = Sent("BLIT BITMAP");
        EXPECT_EQ(chunks.size(), c.chunks) << c.kind;
        EXPECT_EQ(copies.size(), c.copies) << c.kind;
        // Loops rather than indexing, because a sort of message that the case does not expect
        // leaves its list empty, and a failed EXPECT above does not stop the test.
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
    // Neither an explicit update nor six ticks, twice what a flush normally needs, may get past
    // the hold.
    window_->Update(false);
    Ticks(6);
    Settle();
    EXPECT_TRUE(Sent("MOD BITMAP").empty());
    // No draw or tick follows, so ending the hold must itself send the area that waited, and send
    // it once despite the many attempts before.
    window_->EndHold();
    Settle();
    EXPECT_EQ(Sent("MOD BITMAP").size(), 1u);
    EXPECT_EQ(Sent("BLIT BITMAP").size(), 1u);
}

TEST_F(LCDFlushTest, NothingGoesBeforeTheBitmapsAreSetUp)
{
    // Puts the window back in its state before sending is enabled; the fixture has already brought
    // it past that. The requested draw below would otherwise flush at once, so the empty lists are
    // due to this switch and not to missing ticks.
    window_->SetSendingEnabled(false);
    view_.Invalidate();
    window_->Draw(CQDWindow::kDrawRequested);
    Settle();
    EXPECT_TRUE(Sent("MOD BITMAP").empty());
    EXPECT_TRUE(Sent("BLIT BITMAP").empty());
}

}  // namespace
