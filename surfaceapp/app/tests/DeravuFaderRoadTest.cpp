// The fader road through real processes: a simulated mix unit or control
// unit (razevunitsim), the Deravu program, the simulated workstation that
// reports the simulated application P (razev_mixer_app) as focused, and P.
// A fader touched and moved on the unit reaches P's strip; P's level comes
// back to the unit as a motor-fader CONTROL message, not while the fader
// is touched, and on release. Shift Left held stops the faders; a touch
// with Shift held puts the fader at the unit's 0 dB position. The strip
// with the attention lights its select LED as P selects it, and a strip P
// selects later lights its own. Runs inside
// the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/ProcessUnitMac.h"

namespace {

constexpr int kStartSeconds = 60;

const ProcessUnitMac kUnitMac(0x00);
const std::string kMac = kUnitMac.digits;
const std::string kMacText = kUnitMac.text;
const std::string kLinked = "My Surfaces: \"Road\" MAC:" + kMacText + " linked";

// A CONTROL message the unit received for strip section s, control 0,
// primitive 0 (its motor fader) with that position.
std::string FaderOutput(int strip, int position)
{
    return "\"section\":" + std::to_string(strip) +
           ",\"control\":0,\"primitive\":0,\"value\":" + std::to_string(position) + "}";
}

// The fader's primitives: its level and its touch.
constexpr int kLevel = 0;
constexpr int kTouch = 1;

// Whether a line of P is its confirmation of a request for that primitive
// of processor tag's fader with that value.
bool IsConfirmed(const std::string& line, const std::string& tag, int value, int primitive)
{
    return line.find("\"processor\":\"" + tag + "\",\"callback\":\"confirm\",\"a\":0,\"b\":6,\"c\":0,\"d\":" +
                     std::to_string(primitive) + ",") != std::string::npos &&
           line.find(",\"value\":" + std::to_string(value) + ",") != std::string::npos;
}

// Reads P's lines until that confirmation comes; false when it does not.
bool Confirms(LinePeer& p, const std::string& tag, int value, int primitive = kLevel)
{
    for (std::string line = p.Line("\"confirm\""); !line.empty(); line = p.Line("\"confirm\""))
        if (IsConfirmed(line, tag, value, primitive))
            return true;
    return false;
}

// Whether P confirmed it among the lines read so far.
bool Confirmed(const LinePeer& p, const std::string& tag, int value, int primitive = kLevel)
{
    for (const std::string& line : p.Seen("\"confirm\""))
        if (IsConfirmed(line, tag, value, primitive))
            return true;
    return false;
}

// P's application: eight strips "strip1" to "strip8", each with a fader
// of 1024 levels and its touch, both confirmed, and a select switch with
// its LED.
std::string Fixture()
{
    std::string processors;
    for (int strip = 1; strip <= 8; ++strip) {
        const std::string n = std::to_string(strip);
        processors += std::string(strip > 1 ? "," : "") + R"({"id": "strip)" + n + R"(", "name": "Audio )" + n +
                      R"(", "kind": 0, "attributes": {"44": "Audio", "47": )" + std::to_string(strip - 1) +
                      R"(, "76": 0}, "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
  "tables": [{"size": 1024, "interpolate": [0, 1023]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}],
  "confirm": true}, {"kind": "switch", "name": "Select", "id": 4, "layout": [[2, 10]],
  "tables": [{"size": 2, "interpolate": [0, 1]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}]}]})";
    }
    return R"({"node": {"name": "Road", "persistenceId": "Road)" + std::to_string(getpid()) +
           R"(", "application": "Road", "type": "Mixer"}, "processors": [)" + processors + "]}";
}

class DeravuFaderRoadTest : public ::testing::Test {
protected:
    DeravuFaderRoadTest() = default;
    // A unit of that type whose simulator announces it under that name.
    DeravuFaderRoadTest(std::string unitType, std::string unitName)
        : unitType_(std::move(unitType)), unitName_(std::move(unitName))
    {}

    void SetUp() override
    {
        const std::string hostId = KyDOF::KyHostId();
        const std::string suffix = std::to_string(getpid());
        observer_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"observe", "--name", "road-" + suffix});
        ASSERT_FALSE(observer_->WaitForLine("OBSERVER ", kLineMs).empty());
        workstation_ =
            std::make_unique<LinePeer>(std::vector<std::string>{"--host-id", hostId, "--name", "road-" + suffix},
                                       std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH);
        ASSERT_FALSE(workstation_->Line("\"kind\":\"ready\"").empty());
        // Only this test's unit is taken into use: other programs of the
        // namespace may announce units of their own.
        std::ofstream(home_.Path() / "Deravu.cfg")
            << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><MAC_003A" << kMacText << ">"
            << unitName_ << "</MAC_003A" << kMacText << "></ORDR></Deravu>";
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path());
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kStartSeconds));

        // The unit is linked before any application has the focus: the
        // focus change itself puts the application's strips onto the unit's
        // channels.
        unit_ =
            std::make_unique<LinePeer>(std::vector<std::string>{"--type", unitType_, "--name", "Road", "--mac", kMac},
                                       std::vector<std::string>{}, RAZEVUNITSIM_PATH);
        ASSERT_FALSE(unit_->Line("\"kind\":\"listening\"").empty());
        const bool linked = deravu_->WaitForLine(kLinked, kLineMs / 1000);
        for (const std::string& line : linked ? std::vector<std::string>{} : deravu_->Lines())
            ADD_FAILURE() << line;
        ASSERT_TRUE(linked) << "the unit was never linked";

        const std::string fixture = (appHome_.Path() / "road.json").string();
        std::ofstream(fixture) << Fixture();
        p_ = std::make_unique<LinePeer>(std::vector<std::string>{"--mixer", fixture},
                                        std::vector<std::string>{"DODOREZE_HOME=" + appHome_.Path().string()},
                                        RAZEV_MIXER_APP_PATH);
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";
        // The first strip is selected in P.
        ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 4 1 1")));
        const std::string created = "observer: NodeCreated ";
        const std::string pid = " pid=" + std::to_string(p_->Pid());
        std::string node;
        // Other nodes of the namespace may keep the observer talking: the
        // search has a deadline of its own.
        const auto searchEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        for (std::string line;
             node.empty() && std::chrono::steady_clock::now() < searchEnd && observer_->ReadLine(line, kLineMs);)
            if (line.rfind(created, 0) == 0 && line.size() > pid.size() &&
                line.compare(line.size() - pid.size(), pid.size(), pid) == 0)
                node = line.substr(created.size(), line.find(" host=") - created.size());
        ASSERT_FALSE(node.empty()) << "the observer never heard of P's node";
        const std::string host = KyNarrowString(KyGetHostName());
        ASSERT_TRUE(
            Succeeded(workstation_->Command("focus " + host + " Road " + std::to_string(p_->Pid()) + " " + node)));
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "KyNodeQV ATTACHED TO RAZEV NODE", kLineMs / 1000, 1));
    }

    void TearDown() override
    {
        if (p_)
            p_->Command("quit");
        if (deravu_) {
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
        }
    }

    // Bytes to the unit's link as the unit sends them.
    void UnitSends(const std::string& hex) { ASSERT_TRUE(Succeeded(unit_->Command("raw 64 " + hex))); }

    const std::string unitType_ = "2";
    const std::string unitName_ = "ZI Ziv Sim (Road)";
    KyTempFolder home_{"deravu-road-"};
    KyTempFolder appHome_{"deravu-road-app-"};
    std::unique_ptr<ProbeProcess> observer_;
    std::unique_ptr<LinePeer> workstation_;
    std::unique_ptr<LinePeer> unit_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<LinePeer> p_;
};

// The same road from a control unit, whose four strips are the first.
class DeravuControlUnitFaderRoadTest : public DeravuFaderRoadTest {
protected:
    DeravuControlUnitFaderRoadTest() : DeravuFaderRoadTest("1", "QV Control Sim (Road)") {}
};

// Strip 3 touched and moved reaches P; P's level comes back to the
// untouched strip 2 at once, to strip 3 only once it is released.
void FaderRoad(LinePeer& p, LinePeer& unit, const std::function<void(const std::string&)>& unitSends, int untouched)
{
    // Strip 3 touched (a time-stamped CONTROL) and moved to 500.
    unitSends(
        "1B030001"
        "00000001"
        "00003039");
    EXPECT_TRUE(Confirms(p, "strip4", 1, kTouch)) << "P never saw the touch";
    unitSends(
        "00030000"
        "000001F4");
    EXPECT_TRUE(Confirms(p, "strip4", 500)) << "P never saw the move";

    // P moves the touched strip 3 and then the untouched one: only the
    // untouched strip's motor fader follows.
    ASSERT_TRUE(Succeeded(p.Command("setindex strip4 6 0 700")));
    ASSERT_TRUE(Succeeded(p.Command("setindex strip" + std::to_string(untouched + 1) + " 6 0 300")));
    EXPECT_FALSE(unit.Line(FaderOutput(untouched, 300)).empty()) << "the untouched fader stayed";
    EXPECT_TRUE(unit.Seen(FaderOutput(3, 700)).empty()) << "the touched fader was moved";

    // Released, strip 3 goes to P's level.
    unitSends(
        "1B030001"
        "00000000"
        "00003040");
    EXPECT_TRUE(Confirms(p, "strip4", 0, kTouch)) << "P never saw the release";
    EXPECT_FALSE(unit.Line(FaderOutput(3, 700)).empty()) << "the released fader stayed";
}

TEST_F(DeravuControlUnitFaderRoadTest, FaderReachesTheApplicationAndItsLevelComesBackOnlyUntouched)
{
    FaderRoad(
        *p_, *unit_, [this](const std::string& hex) { UnitSends(hex); }, 2);
}

TEST_F(DeravuFaderRoadTest, FaderReachesTheApplicationAndItsLevelComesBackOnlyUntouched)
{
    FaderRoad(
        *p_, *unit_, [this](const std::string& hex) { UnitSends(hex); }, 4);
}

// Activated on the unit's link, the node gives the attention to channel 0's
// strip, whose select LED shows P's selection on the unit.
TEST_F(DeravuFaderRoadTest, TheAttentionStripsSelectLedShowsTheApplicationsSelectionOnTheUnit)
{
    EXPECT_FALSE(unit_->Line("\"section\":0,\"control\":4,\"primitive\":1,\"value\":1}").empty())
        << "the select LED stayed dark";
}

// After the attention went to channel 0's strip, P selects its third strip:
// the select LED of channel 2 lights on the unit, and goes dark when P puts
// the selection out again.
TEST_F(DeravuFaderRoadTest, ALaterSelectionOfTheApplicationReachesTheUnitsSelectLed)
{
    ASSERT_FALSE(unit_->Line("\"section\":0,\"control\":4,\"primitive\":1,\"value\":1}").empty())
        << "the attention strip's select LED stayed dark";
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip3 4 1 1")));
    EXPECT_FALSE(unit_->Line("\"section\":2,\"control\":4,\"primitive\":1,\"value\":1}").empty())
        << "the selected strip's LED stayed dark";
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip3 4 1 0")));
    EXPECT_FALSE(unit_->Line("\"section\":2,\"control\":4,\"primitive\":1,\"value\":0}").empty())
        << "the LED stayed lit";
}

TEST_F(DeravuFaderRoadTest, ShiftHeldStopsTheFadersAndATouchThenGoesToZeroDecibels)
{
    // A tap of Shift Left latches the shift: faders move.
    UnitSends(
        "000A0200"
        "00000001"
        "000A0200"
        "00000000");
    UnitSends(
        "00030000"
        "0000028A");
    EXPECT_TRUE(Confirms(*p_, "strip4", 650)) << "a latched shift stopped the fader";

    // Shift Left held: strip 3's move is dropped; a touch of strip 2 puts
    // its fader at the 0 dB position 751.
    UnitSends(
        "000A0200"
        "00000001");
    UnitSends(
        "00030000"
        "00000258");
    UnitSends(
        "1B020001"
        "00000001"
        "00003041");
    EXPECT_TRUE(Confirms(*p_, "strip3", 751)) << "the touch with Shift held did not go to 0 dB";
    EXPECT_FALSE(Confirmed(*p_, "strip4", 600)) << "a fader moved while Shift was held";
}

}  // namespace
