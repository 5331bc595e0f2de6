// The OLED displays of a simulated unit: channel-display bodies decoded in
// either packing land on the display their section and control name, cut
// at the display's edge; bodies whose lengths do not add up change nothing.
#include "surfaceapp/unitsim/SimOledDisplays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "surfaceapp/unitwire/UnitMessages.h"

namespace {

using UnitSim::SimOledDisplays;
using UnitSim::SimPicture;

// An "UPDT CHAN DISP" of the area with its bytes, as the application
// sends it (the area field is the pixel count).
std::vector<uint8_t> Body(int64_t section, int64_t control, int64_t x, int64_t y, int64_t w, int64_t h,
                          const std::vector<uint8_t>& bytes)
{
    const UnitWire::Frame frame = UnitWire::Build(25, {section, control, 0, x, y, w, h, w * h}, uint32_t(bytes.size()));
    std::vector<uint8_t> message(frame.span().begin(), frame.span().end());
    message.insert(message.end(), bytes.begin(), bytes.end());
    return message;
}

uint16_t At(const SimPicture& picture, uint32_t x, uint32_t y)
{
    return picture.pixels.at(size_t(y) * picture.width + x);
}

TEST(SimOledDisplaysTest, RowsAndColumnsLandOnTheirDisplay)
{
    SimOledDisplays displays;
    std::string why;
    // Rows: 16 x 2 at (8, 3), bit 0 first: 0x01 lights the first pixel of
    // the row, 0x80 the eighth.
    ASSERT_TRUE(displays.Take(Body(3, 6, 8, 3, 16, 2, {0x01, 0x80, 0x00, 0xFF}), SimOledDisplays::kRows, why)) << why;
    SimPicture picture;
    ASSERT_TRUE(displays.Get("oled-3-6", picture));
    EXPECT_EQ(picture.width, 128u);
    EXPECT_EQ(picture.height, 64u);
    EXPECT_EQ(At(picture, 8, 3), SimOledDisplays::kLit);
    EXPECT_EQ(At(picture, 9, 3), SimOledDisplays::kDark);
    EXPECT_EQ(At(picture, 23, 3), SimOledDisplays::kLit);
    EXPECT_EQ(At(picture, 8, 4), SimOledDisplays::kDark);
    EXPECT_EQ(At(picture, 23, 4), SimOledDisplays::kLit);
    EXPECT_EQ(At(picture, 0, 0), UnitSim::SimBitmaps::kUnsent) << "never sent";
    // Columns: 4 wide, 8 rows at (120, 8), top row in bit 0; cut at 128.
    ASSERT_TRUE(
        displays.Take(Body(0, 2, 124, 8, 8, 8, {0x01, 0x02, 0x80, 0xFF, 1, 1, 1, 1}), SimOledDisplays::kColumns, why))
        << why;
    ASSERT_TRUE(displays.Get("oled-0-2", picture));
    EXPECT_EQ(At(picture, 124, 8), SimOledDisplays::kLit);
    EXPECT_EQ(At(picture, 125, 9), SimOledDisplays::kLit);
    EXPECT_EQ(At(picture, 125, 8), SimOledDisplays::kDark);
    EXPECT_EQ(At(picture, 126, 15), SimOledDisplays::kLit);
    for (uint32_t y = 8; y < 16; ++y)
        EXPECT_EQ(At(picture, 127, y), SimOledDisplays::kLit) << y;
    EXPECT_FALSE(displays.Get("oled-1-1", picture)) << "a display never written";
    EXPECT_FALSE(displays.Get("oled-3", picture));
}

TEST(SimOledDisplaysTest, BodiesThatDoNotAddUpChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> message;
        int packing;
    };
    const Case cases[] = {
        {"fewer bytes than the area", Body(1, 6, 0, 0, 16, 8, {0xFF, 0xFF}), SimOledDisplays::kRows},
        {"columns of part of a band", Body(1, 6, 0, 0, 2, 12, {0xFF, 0xFF, 0xFF, 0xFF}), SimOledDisplays::kColumns},
        {"a huge area", Body(1, 6, 0, 0, 65535, 65535, {0xFF}), SimOledDisplays::kColumns},
        {"a short header", {25, 1, 6, 0}, SimOledDisplays::kRows},
    };
    SimOledDisplays displays;
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(displays.Take(c.message, c.packing, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        SimPicture picture;
        EXPECT_FALSE(displays.Get("oled-1-6", picture)) << c.what;
    }
    std::string why;
    const std::vector<uint8_t> heartbeat{3, 0, 0, 0};
    EXPECT_TRUE(displays.Take(heartbeat, SimOledDisplays::kRows, why)) << "another message is no display's";
}

}  // namespace
