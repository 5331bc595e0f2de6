// The workstation adapter's road through real processes: a simulated mix
// unit (razevunitsim, its faders 10-bit), the Deravu program, the simulated
// workstation that reports the simulated host H (razev_host_sim with the
// adapter loaded, on Session A's parameter list) as focused, and H. A fader
// touched and moved on the unit reaches H as touch on, gains of the fader
// table that follow the unit's fader curve, and touch off on release; H's
// gain and mute of that strip come back as its motor fader and key LED.
// Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/HostMessageLines.h"

namespace {

constexpr uint32_t kVocalGain = 1001;
// A round takes 1.1 to 1.4 s under the address sanitiser, most of it in
// two freezes: H's stop and its start each freeze Deravu's attached node,
// which answers "not yet" at the first pass and is frozen at the next, 500 ms
// later: 200 rounds take four to five minutes, hence the road tests' longer
// time-out.
constexpr int kRestarts = 200;

// A CONTROL message the unit received for strip section s's first key LED
// (the key on the fader's own switch) with that value.
std::string OnLed(int strip, int value)
{
    return "\"section\":" + std::to_string(strip) +
           ",\"control\":2,\"primitive\":1,\"value\":" + std::to_string(value) + "}";
}

// The position of the next motor-fader message the unit receives for strip
// section s that `wanted` accepts; -1 when none comes.
int NextFaderPosition(LinePeer& unit, int strip, const std::function<bool(int)>& wanted)
{
    const std::string part = "\"section\":" + std::to_string(strip) + ",\"control\":0,\"primitive\":0,\"value\":";
    for (std::string line = unit.Line(part); !line.empty(); line = unit.Line(part)) {
        const int position = std::atoi(line.c_str() + line.find(part) + part.size());
        if (wanted(position))
            return position;
    }
    return -1;
}

// Reads the unit's motor-fader messages for strip section s until none
// came for a second: those Deravu put out before.
void DrainFaderPositions(LinePeer& unit, int strip)
{
    const std::string part = "\"section\":" + std::to_string(strip) + ",\"control\":0,\"primitive\":0,";
    while (!unit.Line(part, 1000).empty()) {
    }
}

// The last value of strip section s's first key LED the unit receives
// before a second without one (`last` when none comes).
int SettledOnLed(LinePeer& unit, int strip, int last)
{
    const std::string part = "\"section\":" + std::to_string(strip) + ",\"control\":2,\"primitive\":1,\"value\":";
    for (std::string line = unit.Line(part, 1000); !line.empty(); line = unit.Line(part, 1000))
        last = std::atoi(line.c_str() + line.find(part) + part.size());
    return last;
}

class DeravuKivasRoadTest : public DeravuMixRig {
protected:
    DeravuKivasRoadTest() : DeravuMixRig("Kivas", "kivas", 0x01) {}
    void SetUp() override { StartWithHost(std::string(KIVAS_FIXTURES) + "/session-a.json", "Brenica"); }
    // The unit reports 10-bit faders: Deravu reads positions on its curve.
    void BeforeLink() override { ASSERT_TRUE(Succeeded(unit_->Command("info16 62 1023"))); }
    void HostSends(const std::string& command)
    {
        const std::string answer = h_->Command(command);
        ASSERT_FALSE(answer.empty()) << command << ": no answer";
        ASSERT_EQ(answer.find("\"error\""), std::string::npos) << command << ": " << answer;
    }
};

TEST_F(DeravuKivasRoadTest, AUnitFaderMoveReachesTheHostAsTouchTableGainsAndRelease)
{
    // Vocal, strip 1, is the unit's first channel: touched (a time-stamped
    // CONTROL), moved to 300 and to 700, released.
    UnitSends(
        "1B000001"
        "00000001"
        "00003039");
    EXPECT_FALSE(h_->Line(HostTouch(kVocalGain, true)).empty()) << "H never saw the touch";
    UnitSends(
        "00000000"
        "0000012C");
    const float low = NextHostFloat(*h_, kVocalGain);
    UnitSends(
        "00000000"
        "000002BC");
    const float high = NextHostFloat(*h_, kVocalGain);
    // Both are the table's gains above its mute entries, in the order of
    // the moves.
    EXPECT_GT(low, -100.0F) << "H never saw the first move";
    EXPECT_LT(low, high) << "H never saw the second move";
    EXPECT_LE(high, 12.0F);
    UnitSends(
        "1B000001"
        "00000000"
        "00003040");
    EXPECT_FALSE(h_->Line(HostTouch(kVocalGain, false)).empty()) << "H never saw the release";
}

// H's gain of the Vocal strip comes back to the unit as strip 1's
// motor-fader position, higher for a higher gain; moved to that position
// the fader gives H the same gain back.
TEST_F(DeravuKivasRoadTest, TheHostsGainMovesTheUnitsMotorFader)
{
    // The strip is shown on the unit (its key LED lit) before H's gain: a
    // strip not shown yet ignores the host.
    ASSERT_FALSE(unit_->SeenOrLine(OnLed(0, 1)).empty()) << "the strip was never shown on the unit";
    DrainFaderPositions(*unit_, 0);
    HostSends("float 1001 -12.0");
    const int low = NextFaderPosition(*unit_, 0, [](int position) { return position > 0; });
    ASSERT_GT(low, 0) << "the unit's motor fader never moved";
    HostSends("float 1001 0.0");
    const int high = NextFaderPosition(*unit_, 0, [low](int position) { return position > low; });
    EXPECT_GT(high, low) << "0 dB never came out above -12 dB on the unit";
    EXPECT_LE(high, 1023);

    char move[32];
    std::snprintf(move, sizeof move, "00000000%08X", low);
    UnitSends(
        "1B000001"
        "00000001"
        "00003039");
    ASSERT_FALSE(h_->Line(HostTouch(kVocalGain, true)).empty()) << "H never saw the touch";
    UnitSends(move);
    EXPECT_NEAR(NextHostFloat(*h_, kVocalGain), -12.0F, 0.2F) << "the position does not give H its gain back";
    UnitSends(
        "1B000001"
        "00000000"
        "00003040");
}

// H's mute of the Vocal strip puts out strip 1's first key LED on the unit,
// which is lit while the strip plays, and lights it again on unmute. Deravu
// may redraw the strip on a host change (the LED off, then its state): the
// state is the LED's last value once the unit hears no more of it.
TEST_F(DeravuKivasRoadTest, TheHostsMuteTurnsTheUnitsOnKeyLedOffAndBack)
{
    ASSERT_FALSE(unit_->SeenOrLine(OnLed(0, 1)).empty()) << "the playing strip's key LED stayed dark";
    EXPECT_EQ(SettledOnLed(*unit_, 0, 1), 1);
    HostSends("bool 1002 1");
    EXPECT_EQ(SettledOnLed(*unit_, 0, -1), 0) << "the muted strip's key LED stayed lit";
    HostSends("bool 1002 0");
    EXPECT_EQ(SettledOnLed(*unit_, 0, -1), 1) << "the unmuted strip's key LED stayed dark";
}

// The host stops, starts and declares its list again, kRestarts times, while the
// unit's fader moves and H sends meter levels: nothing hangs, and the road
// still carries a touch afterwards.
TEST_F(DeravuKivasRoadTest, RestartsWhileTheFaderMovesAndMetersFlowLeaveTheRoadWorking)
{
    const std::string list = std::string(KIVAS_FIXTURES) + "/session-a.json";
    for (int round = 0; round < kRestarts; ++round) {
        char move[32];
        std::snprintf(move, sizeof move, "00000000%08X", 100 + (round * 37) % 900);
        UnitSends(move);
        for (const std::string& command : {std::string("stop"), std::string("start"), "list 1 " + list,
                                           std::string("float 1005 -20.0"), std::string("float 2001 -6.0")}) {
            const std::string answer = h_->Command(command);
            ASSERT_EQ(answer.find("\"error\""), std::string::npos) << round << " " << command << ": " << answer;
            ASSERT_FALSE(answer.empty()) << round << " " << command << ": no answer";
        }
    }
    // Deravu takes the last list's strips onto the unit in its own time:
    // the touch is tried again, after a release, until H sees one.
    bool touched = false;
    for (int attempt = 0; attempt < 20 && !touched; ++attempt) {
        char touch[64];
        std::snprintf(touch, sizeof touch, "1B00000100000001%08X", 0x4000 + 2 * attempt);
        UnitSends(touch);
        touched = !h_->Line(HostTouch(kVocalGain, true), 1000).empty();
        std::snprintf(touch, sizeof touch, "1B00000100000000%08X", 0x4001 + 2 * attempt);
        UnitSends(touch);
    }
    EXPECT_TRUE(touched) << "the road was gone after the restarts";
}

}  // namespace
