// A mix unit's meter through real processes (DeravuMixRig): the simulated
// application P (razev_mixer_app) on its twelve-strip mixer, which batches
// its meters (meter level 3), sends a level of its fourth strip in the
// batched meter datagrams alone; the Deravu program reads them and moves the
// meter of channel 3's view, and the simulated mix unit (razevunitsim) shows
// it on display 3: its meter columns light, the rest of display 3 and every
// other display stay as they were.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/UnitPicture.h"

namespace {

// The meter's columns at the left of each display.
constexpr int kMeterWidth = 17;

class DeravuOledMeterTest : public DeravuMixRig {
protected:
    DeravuOledMeterTest() : DeravuMixRig("OledMeter" + std::to_string(getpid()), "oledmeter", 0x0C) {}
    void SetUp() override
    {
        const std::string fixture = KickFixture();
        ASSERT_FALSE(fixture.empty()) << "the mixer fixture changed its node or its fourth strip";
        // At meter level 3 P sends its levels in the batched datagrams alone.
        ASSERT_NE(fixture.find("\"94\": 3"), std::string::npos) << "the mixer no longer batches its meters";
        Start(fixture);
    }
    // The unit's picture of display "oled-S-6" now; null when it has none.
    QImage Picture(int section, const std::string& name)
    {
        const std::string path = WrittenPicture(QImage(1, 1, QImage::Format_RGB32), name);
        if (!Succeeded(unit_->Command("picture oled-" + std::to_string(section) + "-6 " + path)))
            return {};
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }
    // The display's picture once it passes the test; the last one taken
    // (or null) when it never does. poll runs before each picture.
    QImage PictureBecoming(int section, const std::string& name, const std::function<bool(const QImage&)>& wanted,
                           const std::function<void(int)>& poll)
    {
        QImage shown;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        for (int round = 0;; ++round) {
            poll(round);
            shown = Picture(section, name);
            if (!shown.isNull() && wanted(shown))
                return shown;
            if (std::chrono::steady_clock::now() >= end)
                return shown;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // Whether the columns from x to x + width of both pictures are equal.
    static bool SameColumns(const QImage& a, const QImage& b, int x, int width)
    {
        if (a.size() != b.size())
            return false;
        for (int row = 0; row < a.height(); ++row) {
            for (int column = x; column < x + width && column < a.width(); ++column) {
                if (a.pixel(column, row) != b.pixel(column, row))
                    return false;
            }
        }
        return true;
    }
    static int LitPixels(const QImage& picture, int width)
    {
        int lit = 0;
        for (int row = 0; row < picture.height(); ++row) {
            for (int column = 0; column < width && column < picture.width(); ++column)
                lit += (picture.pixel(column, row) & 0xFFFFFFu) != 0 ? 1 : 0;
        }
        return lit;
    }
};

TEST_F(DeravuOledMeterTest, ABatchedLevelFromTheApplicationMovesOnlyItsMeterOnTheUnit)
{
    const QImage before = UnitPictureBecomingGolden(*unit_, "oled-3-6", "deravu-oled-display-3");
    ASSERT_TRUE(MatchesGolden(before, "deravu-oled-display-3", true)) << "display 3 never showed P's fourth strip";
    const QImage neighbour = Picture(2, "deravu-oled-meter-display-2-before");
    ASSERT_FALSE(neighbour.isNull());
    ASSERT_EQ(LitPixels(before.convertToFormat(QImage::Format_RGB32), kMeterWidth), 0) << "the meter is not silent";

    // Deravu has asked for the strips' batched meters: P has given them
    // their slots, so that the level goes into the datagrams.
    ASSERT_FALSE(p_->SeenOrLine("\"shown\":[{").empty()) << "P was never asked for its meters";
    // Leg 0 of the fourth strip's meter, well above the lowest segment.
    // Levels are datagrams that may be lost and meters fall back: the
    // level is sent again, a step apart so that it is a change, until the
    // meter shows it.
    const QImage after = PictureBecoming(
        3, "deravu-oled-meter-display-3", [](const QImage& shown) { return LitPixels(shown, kMeterWidth) > 0; },
        [this](int round) {
            ASSERT_TRUE(Succeeded(p_->Command("setindex strip4 10034 0 " + std::to_string(100 - round % 2))));
        });
    ASSERT_FALSE(after.isNull());
    EXPECT_GT(LitPixels(after, kMeterWidth), 0) << "the level never reached display 3's meter";
    const QImage rgbBefore = before.convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(SameColumns(after, rgbBefore, kMeterWidth, after.width() - kMeterWidth))
        << "more than the meter changed on display 3";
    EXPECT_TRUE(SameColumns(Picture(2, "deravu-oled-meter-display-2"), neighbour, 0, neighbour.width()))
        << "display 2 changed";
}

}  // namespace
