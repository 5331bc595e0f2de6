// The fader road through real processes: a simulated mix unit
// (razevunitsim), the Deravu program, the simulated workstation that
// reports the simulated application P (razev_mixer_app) as focused, and P.
// A fader touched and moved on the unit reaches P's strip; P's level comes
// back to the unit as a motor-fader CONTROL message, not while the fader
// is touched, and on release. Shift Left held stops the faders; a touch
// with Shift held puts the fader at the unit's 0 dB position. The strip
// with the attention lights its select LED as P selects it, and a strip P
// selects later lights its own. Runs inside
// the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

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

class DeravuFaderRoadTest : public DeravuMixRig {
protected:
    DeravuFaderRoadTest() : DeravuMixRig("Road", "road", 0x00) {}
    // A unit of that type, announced by that model name.
    DeravuFaderRoadTest(std::string unitType, std::string model)
        : DeravuMixRig("Road", "road", 0x00, std::move(unitType), std::move(model))
    {}
    void SetUp() override { Start(Fixture()); }
    // The first strip is selected in P.
    void BeforeFocus() override { ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 4 1 1"))); }
};

// The same road from a control unit, whose four strips are the first.
class DeravuControlUnitFaderRoadTest : public DeravuFaderRoadTest {
protected:
    DeravuControlUnitFaderRoadTest() : DeravuFaderRoadTest("1", "QV Control Sim") {}
};

// Strip 3 touched and moved reaches P; P's level comes back to the
// untouched strip at once, to strip 3 only once it is released.
// levelBecomes: whether P's level of strip 3 comes to a value in time.
void FaderRoad(LinePeer& p, LinePeer& unit, const std::function<void(const std::string&)>& unitSends, int untouched,
               const std::function<bool(int)>& levelBecomes)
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
    // P prints the confirmation as it is asked, before the answer sets the
    // level: a level P set before that would be replaced by 500 (and 500
    // is then what the released fader rightly goes to).
    ASSERT_TRUE(levelBecomes(500)) << "P never took the move";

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
    // The unit may print the fader's new position before the result of the
    // command that sent the release, which reads it; it came after the
    // untouched fader's, as no line before did.
    EXPECT_FALSE(unit.SeenOrLine(FaderOutput(3, 700)).empty()) << "the released fader stayed";
}

TEST_F(DeravuControlUnitFaderRoadTest, FaderReachesTheApplicationAndItsLevelComesBackOnlyUntouched)
{
    FaderRoad(
        *p_, *unit_, [this](const std::string& hex) { UnitSends(hex); }, 2,
        [this](int level) { return IndexBecomes("strip4", "6", level); });
}

TEST_F(DeravuFaderRoadTest, FaderReachesTheApplicationAndItsLevelComesBackOnlyUntouched)
{
    FaderRoad(
        *p_, *unit_, [this](const std::string& hex) { UnitSends(hex); }, 4,
        [this](int level) { return IndexBecomes("strip4", "6", level); });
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

// A press of the select switch of the unit's strip 3 selects P's fourth
// strip, which that channel shows.
TEST_F(DeravuFaderRoadTest, ASelectPressOnUnitStripThreeSelectsTheApplicationsStripThere)
{
    UnitSends(
        "00030400"
        "00000001"
        "00030400"
        "00000000");
    EXPECT_TRUE(IndexBecomes("strip4", "4", 1)) << "P's fourth strip was not selected";
    EXPECT_EQ(IndexInApplication("strip3", "4"), 0);
}

// P quits: its node goes, and the mix unit's lit mode key ("PAN") and
// "Chan" key go dark.
TEST_F(DeravuFaderRoadTest, TheApplicationQuittingDarkensTheModeAndChanKeys)
{
    ASSERT_FALSE(unit_->SeenOrLine("\"section\":8,\"control\":6,\"primitive\":1,\"value\":1}").empty())
        << "the PAN key never lit";
    UnitSends(
        "00080700"
        "00000001"
        "00080700"
        "00000000");
    ASSERT_FALSE(unit_->Line("\"section\":8,\"control\":7,\"primitive\":1,\"value\":1}").empty()) << "Chan never lit";
    ASSERT_TRUE(Succeeded(p_->Command("quit")));
    // Nothing but the node's going puts "Chan" out here; the mode keys go
    // out before it.
    EXPECT_FALSE(unit_->Line("\"section\":8,\"control\":7,\"primitive\":1,\"value\":0}").empty()) << "Chan stayed lit";
    for (int key = 3; key <= 6; ++key) {
        const std::vector<std::string> mode =
            unit_->Seen("\"section\":8,\"control\":" + std::to_string(key) + ",\"primitive\":1,");
        ASSERT_FALSE(mode.empty()) << key;
        EXPECT_NE(mode.back().find("\"value\":0}"), std::string::npos) << "mode key " << key << " stayed lit";
    }
    p_.reset();
}

}  // namespace
