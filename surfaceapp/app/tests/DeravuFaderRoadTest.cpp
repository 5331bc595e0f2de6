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

#include <string>

#include "surfaceapp/app/tests/DeravuRoadFixture.h"

namespace {

using namespace DeravuRoad;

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

class DeravuFaderRoadTest : public DeravuRoadFixture {};

TEST_F(DeravuFaderRoadTest, FaderReachesTheApplicationAndItsLevelComesBackOnlyUntouched)
{
    // Strip 3 touched (a time-stamped CONTROL) and moved to 500.
    UnitSends(
        "1B030001"
        "00000001"
        "00003039");
    EXPECT_TRUE(Confirms(*p_, "strip4", 1, kTouch)) << "P never saw the touch";
    UnitSends(
        "00030000"
        "000001F4");
    EXPECT_TRUE(Confirms(*p_, "strip4", 500)) << "P never saw the move";

    // P moves the touched strip 3 and then the untouched strip 4: only
    // strip 4's motor fader follows.
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip4 6 0 700")));
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip5 6 0 300")));
    EXPECT_FALSE(unit_->Line(FaderOutput(4, 300)).empty()) << "the untouched fader stayed";
    EXPECT_TRUE(unit_->Seen(FaderOutput(3, 700)).empty()) << "the touched fader was moved";

    // Released, strip 3 goes to P's level.
    UnitSends(
        "1B030001"
        "00000000"
        "00003040");
    EXPECT_TRUE(Confirms(*p_, "strip4", 0, kTouch)) << "P never saw the release";
    EXPECT_FALSE(unit_->Line(FaderOutput(3, 700)).empty()) << "the released fader stayed";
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
