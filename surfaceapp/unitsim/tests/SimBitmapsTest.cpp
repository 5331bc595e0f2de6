// The control unit's bitmap 0 and screen in the simulator: changes land
// where the message says, cut to the bitmap; copies show them on the
// screen; messages that would reach outside their own bytes change nothing.
#include "surfaceapp/unitsim/SimBitmaps.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using UnitSim::SimBitmaps;
using UnitSim::SimPicture;

std::vector<uint8_t> Message(uint8_t type, std::initializer_list<UnitWire::Value> values,
                             const std::vector<uint8_t>& payload = {})
{
    const UnitWire::Frame frame = UnitWire::Build(type, values, uint32_t(payload.size()));
    std::vector<uint8_t> bytes(frame.span().begin(), frame.span().end());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// A bitmap change of w x h pixels of one RGB565 word, dataLength as given.
std::vector<uint8_t> Change(int64_t x, int64_t y, int64_t w, int64_t h, uint16_t word, int64_t dataLength = -1)
{
    std::vector<uint8_t> data;
    for (int64_t i = 0; i < w * h; ++i)
        data.insert(data.end(), {uint8_t(word >> 8), uint8_t(word)});
    return Message(24, {0, x, y, w, h, dataLength < 0 ? int64_t(data.size()) : dataLength}, data);
}

uint16_t At(const SimPicture& picture, uint32_t x, uint32_t y)
{
    return picture.pixels.at(size_t(y) * picture.width + x);
}

class SimBitmapsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Take(Message(19, {})));
        ASSERT_TRUE(Take(Message(20, {0, 16, 8})));
    }
    bool Take(const std::vector<uint8_t>& message)
    {
        why_.clear();
        return bitmaps_.Take(message, why_);
    }
    SimPicture Get(const char* which)
    {
        SimPicture picture;
        EXPECT_TRUE(bitmaps_.Get(which, picture));
        return picture;
    }

    SimBitmaps bitmaps_{20, 10};
    std::string why_;
};

TEST_F(SimBitmapsTest, ChangesLandInBitmapZeroAndCopiesShowThemOnTheScreen)
{
    ASSERT_TRUE(Take(Change(2, 1, 3, 2, 0xF800)));
    const SimPicture bitmap = Get("bitmap");
    ASSERT_EQ(bitmap.width, 16u);
    ASSERT_EQ(bitmap.height, 8u);
    EXPECT_EQ(At(bitmap, 2, 1), 0xF800);
    EXPECT_EQ(At(bitmap, 4, 2), 0xF800);
    EXPECT_EQ(At(bitmap, 5, 1), SimBitmaps::kUnsent);
    EXPECT_EQ(At(bitmap, 2, 3), SimBitmaps::kUnsent);
    EXPECT_EQ(At(Get("screen"), 2, 1), SimBitmaps::kUnsent) << "not shown before the copy";

    // Source (2, 1), 3 x 2, to the screen at (10, 5).
    ASSERT_TRUE(Take(Message(22, {0, 2, 1, 3, 2, SimBitmaps::kScreenIndex, 10, 5})));
    const SimPicture screen = Get("screen");
    ASSERT_EQ(screen.width, 20u);
    EXPECT_EQ(At(screen, 10, 5), 0xF800);
    EXPECT_EQ(At(screen, 12, 6), 0xF800);
    EXPECT_EQ(At(screen, 13, 5), SimBitmaps::kUnsent);
    EXPECT_EQ(At(screen, 2, 1), SimBitmaps::kUnsent);

    // A reset lets bitmap 0 go; the screen keeps what it shows.
    ASSERT_TRUE(Take(Message(19, {})));
    EXPECT_TRUE(Get("bitmap").pixels.empty());
    EXPECT_EQ(At(Get("screen"), 10, 5), 0xF800);
    SimPicture other;
    EXPECT_FALSE(bitmaps_.Get("bitmap1", other));
}

TEST_F(SimBitmapsTest, AreasPastTheEdgesAreCut)
{
    ASSERT_TRUE(Take(Change(14, 6, 4, 4, 0x07E0)));
    ASSERT_TRUE(Take(Change(40, 40, 2, 2, 0x001F)));
    const SimPicture bitmap = Get("bitmap");
    EXPECT_EQ(At(bitmap, 15, 7), 0x07E0);
    EXPECT_EQ(At(bitmap, 14, 6), 0x07E0);
    EXPECT_EQ(std::count(bitmap.pixels.begin(), bitmap.pixels.end(), 0x07E0), 4);
    EXPECT_EQ(std::count(bitmap.pixels.begin(), bitmap.pixels.end(), 0x001F), 0);
    // A copy of 4 x 4 from (14, 6) to the 20 x 10 screen's last pixel: one
    // pixel fits both.
    ASSERT_TRUE(Take(Message(22, {0, 14, 6, 4, 4, SimBitmaps::kScreenIndex, 19, 9})));
    const SimPicture screen = Get("screen");
    EXPECT_EQ(At(screen, 19, 9), 0x07E0);
    EXPECT_EQ(std::count(screen.pixels.begin(), screen.pixels.end(), 0x07E0), 1);
}

TEST_F(SimBitmapsTest, MessagesThatCannotBeFollowedChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
    };
    std::vector<uint8_t> truncated = Change(0, 0, 2, 2, 0xFFFF);
    truncated.resize(truncated.size() - 2);
    UnitWire::WriteNumber(*UnitWire::FindField(24, "length"), truncated.data(), int64_t(truncated.size()));
    const Case cases[] = {
        {"data length beyond the message", Change(0, 0, 2, 2, 0xFFFF, 1000)},
        {"data length below the area", Change(0, 0, 4, 4, 0xFFFF, 8)},
        {"message shorter than its data length", truncated},
        {"another bitmap", Message(24, {1, 0, 0, 1, 1, 2}, {0xFF, 0xFF})},
        {"init of another bitmap", Message(20, {1, 8, 8})},
        {"init too large", Message(20, {0, 5000, 8})},
        {"init empty", Message(20, {0, 0, 8})},
        {"copy to another bitmap", Message(22, {0, 0, 0, 4, 4, 7, 0, 0})},
        {"copy from another bitmap", Message(22, {3, 0, 0, 4, 4, SimBitmaps::kScreenIndex, 0, 0})},
        {"header cut short", std::vector<uint8_t>{24, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Take(c.message)) << c.name;
        EXPECT_FALSE(why_.empty()) << c.name;
        const SimPicture bitmap = Get("bitmap");
        EXPECT_EQ(bitmap.width, 16u) << c.name;
        EXPECT_EQ(std::count(bitmap.pixels.begin(), bitmap.pixels.end(), SimBitmaps::kUnsent), 16 * 8) << c.name;
        const SimPicture screen = Get("screen");
        EXPECT_EQ(std::count(screen.pixels.begin(), screen.pixels.end(), SimBitmaps::kUnsent), 20 * 10) << c.name;
    }
}

TEST(SimBitmapsWithoutScreenTest, AUnitWithoutAScreenShowsNothing)
{
    SimBitmaps bitmaps(0, 0);
    std::string why;
    ASSERT_TRUE(bitmaps.Take(Message(20, {0, 4, 4}), why));
    EXPECT_FALSE(bitmaps.Take(Message(22, {0, 0, 0, 4, 4, SimBitmaps::kScreenIndex, 0, 0}), why));
    SimPicture screen;
    ASSERT_TRUE(bitmaps.Get("screen", screen));
    EXPECT_TRUE(screen.pixels.empty());
}

}  // namespace
