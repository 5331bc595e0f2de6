// The Deravu program's first frames on a simulated control unit and a
// simulated transport unit (razevunitsim), with the simulated workstation
// reporting the simulated application P (razev_mixer_app) as focused: once
// the units are linked, the screen windows' update timers draw them and
// their flush ticks send them, without anything asking for a draw: the
// control unit's whole screen as RGB565 rows into bitmap 0 and copies to
// the screen, the transport unit's page as one display body. Runs inside
// the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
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

    TransportUnit transport_{"FrameDeck", 5};
};

TEST_F(DeravuFirstFrameTest, TheControlUnitsScreenHoldsTheFirstFrameTheUpdateTimerSent)
{
    // The screen is set up; the unit's information reply marks the whole
    // screen in four bands of 120 rows, which go row by row into bitmap 0,
    // each then shown (a band marked again, as by a later reply, goes
    // again).
    ASSERT_FALSE(unit_->SeenOrLine("\"label\":\"INIT BITMAP\"").empty());
    std::set<std::string> shown;
    while (shown.size() < 4) {
        const std::string copy = unit_->Line("\"label\":\"BLIT BITMAP\"");
        ASSERT_FALSE(copy.empty()) << "the first frame was never shown whole";
        const std::string top = Field(copy, "dy");
        shown.insert(top);
        for (const auto& [name, value] : {std::pair{"sx", "0"},
                                          {"sy", top.c_str()},
                                          {"width", "800"},
                                          {"height", "120"},
                                          {"destinationIndex", "100000"},
                                          {"dx", "0"}})
            EXPECT_EQ(Field(copy, name), value) << name << ": " << copy;
    }
    EXPECT_EQ(shown, (std::set<std::string>{"0", "120", "240", "360"}));
    std::set<int> rows;
    for (const std::string& row : unit_->Seen("\"label\":\"MOD BITMAP\"")) {
        rows.insert(std::stoi(Field(row, "y")));
        EXPECT_EQ(Field(row, "width"), "800") << row;
        EXPECT_EQ(Field(row, "dataLength"), "1600") << row;
    }
    EXPECT_EQ(rows.size(), 480u) << "every row of the screen went";
    EXPECT_EQ(rows.empty() ? -1 : *rows.rbegin(), 479);
    EXPECT_TRUE(unit_->Seen("\"kind\":\"bitmap\",\"error\"").empty()) << "the unit could not follow a message";

    EXPECT_TRUE(MatchesGolden(Picture("screen"), "deravu-first-frame", true));
    EXPECT_TRUE(SamePicture(Picture("bitmap"), Picture("screen"), true, "deravu-first-frame-bitmap"));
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
