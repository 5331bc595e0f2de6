// The Deravu program's first frames on a simulated control unit and a
// simulated transport unit (razevunitsim), with the simulated workstation
// reporting the simulated application P (razev_mixer_app) as focused: once
// the units are linked, the screen windows' update timers draw them and
// their flush ticks send them, without anything asking for a draw: the
// control unit's boot frame as RGB565 rows into bitmap 0 and copies to the
// screen, the transport unit's page as one display body. Runs inside
// the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "dof_comm/tests/JsonLineField.h"
#include "platform/peerlines/PeerBlocks.h"
#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/TransportUnitPeer.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"

namespace {

const std::string kName = "Frame";

class DeravuFirstFrameTest : public DeravuMixRig {
protected:
    DeravuFirstFrameTest() : DeravuMixRig(kName, "firstframe", 0x08, "1", "QV Control Sim") {}
    void SetUp() override
    {
        const std::string fixture = FixtureText(
            "knobsets.json",
            {{"\"persistenceId\": \"KnobSets\"", "\"persistenceId\": \"Frame" + std::to_string(getpid()) + "\""},
             {"\"application\": \"Knob Sets\"", "\"application\": \"" + kName + "\""}});
        ASSERT_FALSE(fixture.empty()) << "the knob-set fixture changed its node";
        ASSERT_TRUE(transport_.Listening());
        Start(fixture, transport_.OrderEntry(), {transport_.Linked()});
    }
    // The unit's bitmap 0 or screen, written by the simulator as a PNG.
    QImage Picture(const std::string& which)
    {
        const std::string path = (home_.Path() / (which + ".png")).string();
        const std::string answer = unit_->Command("picture " + which + " " + path);
        EXPECT_NE(answer.find("\"status\":0,\"width\":800,\"height\":480"), std::string::npos) << answer;
        return QImage(QString::fromStdString(path));
    }

    // The picture with the top strip's four channel views (128 wide, 3
    // below the top, at 209 and every 131 after) painted black.
    static QImage WithoutChannels(QImage picture)
    {
        QPainter painter(&picture);
        for (int i = 0; i < 4; ++i)
            painter.fillRect(209 + 131 * i, 3, 128, 55, Qt::black);
        return picture;
    }

    TransportUnit transport_{"FrameDeck", 5};
};

TEST_F(DeravuFirstFrameTest, TheControlUnitsScreenHoldsTheBootFrameTheUpdateTimerSent)
{
    // The screen is set up; the window's views mark the whole screen as
    // they are built, the unit's information reply marks it again in four
    // bands. The boot frame is shown once every row of the screen was
    // copied to it: each copy inside the screen from the same place of
    // bitmap 0 (a deadline only guards a hang).
    ASSERT_FALSE(unit_->SeenOrLine("\"label\":\"INIT BITMAP\"").empty());
    std::set<int> shownRows;
    while (shownRows.size() < 480) {
        const std::string copy = unit_->Line("\"label\":\"BLIT BITMAP\"");
        ASSERT_FALSE(copy.empty()) << "the boot frame was never shown whole";
        const int x = std::stoi(Field(copy, "sx"));
        const int y = std::stoi(Field(copy, "sy"));
        const int width = std::stoi(Field(copy, "width"));
        const int height = std::stoi(Field(copy, "height"));
        EXPECT_EQ(Field(copy, "dx"), Field(copy, "sx")) << copy;
        EXPECT_EQ(Field(copy, "dy"), Field(copy, "sy")) << copy;
        EXPECT_EQ(Field(copy, "destinationIndex"), "100000") << copy;
        ASSERT_TRUE(x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= 800 && y + height <= 480) << copy;
        if (x == 0 && width == 800)
            for (int row = y; row < y + height; ++row)
                shownRows.insert(row);
    }
    // Every chunk is whole rows of its area, its bytes two a pixel, at most
    // 2800 of them.
    std::set<int> sentRows;
    for (const std::string& chunk : unit_->Seen("\"label\":\"MOD BITMAP\"")) {
        const int y = std::stoi(Field(chunk, "y"));
        const int width = std::stoi(Field(chunk, "width"));
        const int rows = std::stoi(Field(chunk, "height"));
        const int length = std::stoi(Field(chunk, "dataLength"));
        EXPECT_LE(length, 2800) << chunk;
        EXPECT_EQ(length, width * rows * 2) << chunk;
        EXPECT_TRUE(std::stoi(Field(chunk, "x")) + width <= 800 && y + rows <= 480) << chunk;
        if (Field(chunk, "x") == "0" && width == 800)
            for (int row = y; row < y + rows; ++row)
                sentRows.insert(row);
    }
    EXPECT_EQ(sentRows.size(), 480u) << "every row of the screen went";
    EXPECT_TRUE(unit_->Seen("\"kind\":\"bitmap\",\"error\"").empty()) << "the unit could not follow a message";

    // The top strip with empty channels and the page menu with TRACKS
    // selected over the black screen. A later change may be on its way
    // (sent into bitmap 0, not yet shown): the two are compared once they
    // agree, or at the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QImage bitmap = Picture("bitmap");
    QImage screen = Picture("screen");
    while (bitmap != screen && std::chrono::steady_clock::now() < deadline) {
        ASSERT_FALSE(unit_->Line("\"label\":\"BLIT BITMAP\"").empty()) << "a change was never shown";
        bitmap = Picture("bitmap");
        screen = Picture("screen");
    }
    EXPECT_TRUE(SamePicture(bitmap, screen, true, "deravu-boot-frame-bitmap"));
    // What the four channel views show depends on whether P's first values
    // came yet: they are left out of the comparison.
    EXPECT_TRUE(MatchesGolden(WithoutChannels(screen), "deravu-boot-frame", true));
    // The window's update timer ran: nothing in Deravu asks for a draw.
    EXPECT_FALSE(DeravuProcess::Logged(home_.Path(), "QDWindow startUpdateProcessing").empty());
}

TEST_F(DeravuFirstFrameTest, TheTransportUnitGetsItsPagesFirstDisplayBody)
{
    // The whole 128 x 64 page, black, to display 0, in one body of either
    // packing.
    const std::string body = transport_.SeenOrLine("\"label\":\"UPDT CHAN DISP\"");
    ASSERT_FALSE(body.empty()) << "the page was never sent";
    for (const auto& [name, value] : {std::pair{"section", "0"},
                                      {"control", "0"},
                                      {"x", "0"},
                                      {"y", "0"},
                                      {"width", "128"},
                                      {"height", "64"},
                                      {"size", "1024"}})
        EXPECT_EQ(Field(body, name), value) << name << ": " << body;
    const std::vector<uint8_t> black(1024, 0);
    EXPECT_EQ(Field(body, "digest"), RazevPeer::Digest(black.data(), black.size())) << body;
}

}  // namespace
