// The Deravu program's first frame on a simulated control unit
// (razevunitsim), with the simulated workstation reporting the simulated
// application P (razev_mixer_app) as focused: once the unit is linked and
// its bitmaps are set up, the screen window's update timer draws the whole
// screen and its third tick sends it, as RGB565 rows into bitmap 0 and one
// copy to the screen, without anything asking for a draw. Runs inside the
// test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"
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
        Start(fixture);
    }
    // The unit's bitmap 0 or screen, written by the simulator as a PNG.
    QImage Picture(const std::string& which)
    {
        const std::string path = (home_.Path() / (which + ".png")).string();
        const std::string answer = unit_->Command("picture " + which + " " + path);
        EXPECT_NE(answer.find("\"status\":0,\"width\":800,\"height\":480"), std::string::npos) << answer;
        return QImage(QString::fromStdString(path));
    }
    // A field of a JSON line, as text.
    static std::string Field(const std::string& line, const std::string& name)
    {
        const std::string key = "\"" + name + "\":";
        const size_t at = line.find(key);
        if (at == std::string::npos)
            return {};
        const size_t start = at + key.size();
        return line.substr(start, line.find_first_of(",}", start) - start);
    }
};

TEST_F(DeravuFirstFrameTest, TheControlUnitsScreenHoldsTheFirstFrameTheUpdateTimerSent)
{
    // The screen is set up, then the frame goes row by row into bitmap 0,
    // then it is shown whole.
    ASSERT_FALSE(unit_->SeenOrLine("\"label\":\"INIT BITMAP\"").empty());
    const std::string copy = unit_->SeenOrLine("\"label\":\"BLIT BITMAP\"");
    ASSERT_FALSE(copy.empty()) << "the first frame was never shown";
    for (const auto& [name, value] : {std::pair{"sx", "0"},
                                      {"sy", "0"},
                                      {"width", "800"},
                                      {"height", "480"},
                                      {"destinationIndex", "100000"},
                                      {"dx", "0"},
                                      {"dy", "0"}})
        EXPECT_EQ(Field(copy, name), value) << name << ": " << copy;
    const std::vector<std::string> rows = unit_->Seen("\"label\":\"MOD BITMAP\"");
    ASSERT_EQ(rows.size(), 480u);
    for (size_t y = 0; y < rows.size(); ++y) {
        EXPECT_EQ(Field(rows[y], "y"), std::to_string(y));
        EXPECT_EQ(Field(rows[y], "dataLength"), "1600");
    }
    EXPECT_TRUE(unit_->Seen("\"kind\":\"bitmap\",\"error\"").empty()) << "the unit could not follow a message";

    EXPECT_TRUE(MatchesGolden(Picture("screen"), "deravu-first-frame", true));
    EXPECT_TRUE(SamePicture(Picture("bitmap"), Picture("screen"), true, "deravu-first-frame-bitmap"));
    // The window's update timer ran: nothing in Deravu asks for a draw.
    EXPECT_FALSE(DeravuProcess::Logged(home_.Path(), "QDWindow startUpdateProcessing").empty());
}

}  // namespace
