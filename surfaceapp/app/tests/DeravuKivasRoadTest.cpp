// The workstation adapter's road through real processes: a simulated mix
// unit (razevunitsim, its faders 10-bit), the Deravu program, the simulated
// workstation that reports the simulated host H (razev_host_sim with the
// adapter loaded, on Session A's parameter list) as focused, and H. A fader
// touched and moved on the unit reaches H as touch on, gains of the fader
// table that follow the unit's fader curve, and touch off on release.
// Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

constexpr uint32_t kVocalGain = 1001;
// A round takes about 1.4 s under the address sanitiser: 200 would not end
// within the test's time limit.
constexpr int kRestarts = 100;

// Little-endian hexadecimal of a value's bytes, as H prints them.
template <class T>
std::string Hex(T value)
{
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    std::string out;
    for (unsigned char b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// The start of H's header text for a class 3 message of the adapter with
// that code, parameter and data length.
std::string HostHeader(uint32_t code, uint32_t id, uint32_t length)
{
    return "\"header\":\"" + Hex(uint16_t{3}) + Hex(code) + Hex(id) + Hex(uint32_t{0}) + Hex(length);
}

std::string Touch(uint32_t id, bool on)
{
    return HostHeader(5, id, 1) + Hex(uint16_t{1}) + "\",\"class\":3,\"code\":5,\"data\":\"" + (on ? "01" : "00") +
           "\"";
}

// The gain of the next Float message for that parameter H prints; NaN when
// none comes.
float NextGain(LinePeer& h, uint32_t id)
{
    const std::string line = h.Line(HostHeader(1, id, 4) + Hex(uint16_t{2}));
    const std::string key = "\"data\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos || line.size() < at + key.size() + 8)
        return std::nanf("");
    unsigned char bytes[4];
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(std::stoi(line.substr(at + key.size() + 2 * i, 2), nullptr, 16));
    float value = 0.0F;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

class DeravuKivasRoadTest : public DeravuMixRig {
protected:
    DeravuKivasRoadTest() : DeravuMixRig("Kivas", "kivas", 0x01) {}
    void SetUp() override { StartWithHost(std::string(KIVAS_FIXTURES) + "/session-a.json", "Brenica"); }
    // The unit reports 10-bit faders: Deravu reads positions on its curve.
    void BeforeLink() override { ASSERT_TRUE(Succeeded(unit_->Command("info16 62 1023"))); }
};

TEST_F(DeravuKivasRoadTest, AUnitFaderMoveReachesTheHostAsTouchTableGainsAndRelease)
{
    // Vocal, strip 1, is the unit's first channel: touched (a time-stamped
    // CONTROL), moved to 300 and to 700, released.
    UnitSends(
        "1B000001"
        "00000001"
        "00003039");
    EXPECT_FALSE(h_->Line(Touch(kVocalGain, true)).empty()) << "H never saw the touch";
    UnitSends(
        "00000000"
        "0000012C");
    const float low = NextGain(*h_, kVocalGain);
    UnitSends(
        "00000000"
        "000002BC");
    const float high = NextGain(*h_, kVocalGain);
    // Both are the table's gains above its mute entries, in the order of
    // the moves.
    EXPECT_GT(low, -100.0F) << "H never saw the first move";
    EXPECT_LT(low, high) << "H never saw the second move";
    EXPECT_LE(high, 12.0F);
    UnitSends(
        "1B000001"
        "00000000"
        "00003040");
    EXPECT_FALSE(h_->Line(Touch(kVocalGain, false)).empty()) << "H never saw the release";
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
        touched = !h_->Line(Touch(kVocalGain, true), 1000).empty();
        std::snprintf(touch, sizeof touch, "1B00000100000000%08X", 0x4001 + 2 * attempt);
        UnitSends(touch);
    }
    EXPECT_TRUE(touched) << "the road was gone after the restarts";
}

}  // namespace
