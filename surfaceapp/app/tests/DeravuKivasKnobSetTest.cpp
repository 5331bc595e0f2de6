// The workstation adapter's knob pages through real processes: a
// simulated control unit, the Deravu program, the simulated workstation
// that reports the simulated host H (razev_host_sim with the adapter
// loaded, on Session A with knob pages) as focused, and H. The unit's
// screen knobs open the equaliser's section of the stand-in root and turn
// its first cell, the Vocal strip's band 5 frequency, which reaches H as a
// value of the cell's geometric table; H's value text for it moves the
// cell. On a stereo strip they open the pan section and turn the balance.
// Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/HostMessageLines.h"

namespace {

constexpr uint32_t kBand5Frequency = 1101;

// Whether the value is an entry of the 20 Hz to 20 kHz geometric table.
bool IsFrequencyEntry(float value)
{
    const auto ratio = static_cast<float>(std::pow(1000.0, 1.0 / 1024.0));
    float entry = 20.0F;
    for (int index = 0; index < 1023; ++index, entry *= ratio) {
        if (entry == value)
            return true;
    }
    return value == 20000.0F;
}

class DeravuKivasKnobSetTest : public DeravuMixRig {
protected:
    DeravuKivasKnobSetTest() : DeravuMixRig("KivasKnobs", "kivasknobs", 0x5A, "1", "QV Control Sim") {}
    void SetUp() override { StartWithHost(std::string(KIVAS_FIXTURES) + "/session-a-pages.json", "Brenica"); }
    // Screen knob 0 touched (primitive 2) and turned one step.
    void TouchAndTurn()
    {
        UnitSends(
            "00070002"
            "00000001");
        UnitSends(
            "00070000"
            "00000001");
    }
};

}  // namespace

// Screen knob 3's centre switch (section 7, primitive 3) opens the
// stand-in root's fourth section, the equaliser; screen knob 0 touched
// (primitive 2) and turned sends the band's frequency. The host's value
// text of 1000 Hz moves the released cell: the next turn sends a frequency
// near it.
TEST_F(DeravuKivasKnobSetTest, ScreenKnobsTurnTheEqualisersFirstBandAndTheHostsTextMovesIt)
{
    UnitSends(
        "00070303"
        "00000001"
        "00070303"
        "00000000");
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "ADDING to MAP /3", kLineMs / 1000))
        << "the equaliser's knob set was never built";
    TouchAndTurn();
    const float turned = NextHostFloat(*h_, kBand5Frequency);
    ASSERT_FALSE(std::isnan(turned)) << "H never saw the band's frequency";
    EXPECT_TRUE(IsFrequencyEntry(turned)) << turned;
    EXPECT_LT(turned, 100.0F) << "one step from the table's start";

    // Released: the cell holds the host's values only while touched.
    UnitSends(
        "00070002"
        "00000000");
    ASSERT_FALSE(h_->Line(HostTouch(kBand5Frequency, false)).empty()) << "H never saw the release";
    const std::string text = "1000 Hz";
    const std::string answer = h_->Command("send 1 3 16 " + std::to_string(kBand5Frequency) + " 3 " +
                                           HostHexBytes(text.c_str(), text.size() + 1));
    ASSERT_EQ(answer.find("\"error\""), std::string::npos) << answer;
    TouchAndTurn();
    const float moved = NextHostFloat(*h_, kBand5Frequency);
    EXPECT_TRUE(IsFrequencyEntry(moved)) << moved;
    EXPECT_GT(moved, 900.0F);
    EXPECT_LT(moved, 1100.0F);
}

namespace {

constexpr uint32_t kBalance = 3011;

// The Keys strip (stereo) with a surround and a stereo panner: the
// stand-in root's pan section shows their main cells, the surround
// panner's first; the stereo panner's carries its balance.
class DeravuKivasPanTest : public DeravuMixRig {
protected:
    DeravuKivasPanTest() : DeravuMixRig("KivasPan", "kivaspan", 0x5B, "1", "QV Control Sim") {}
    void SetUp() override { StartWithHost(std::string(KIVAS_FIXTURES) + "/session-a-pan.json", "Brenica"); }
};

}  // namespace

// Screen knob 5's centre switch opens the stand-in root's sixth section,
// the pan page (layout 27); screen knob 1 touched and turned sends H the
// balance as an entry of the 201-step pan table.
TEST_F(DeravuKivasPanTest, ScreenKnobsTurnTheStripsBalanceOnThePanPage)
{
    UnitSends(
        "00070503"
        "00000001"
        "00070503"
        "00000000");
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "ADDING to MAP /5", kLineMs / 1000))
        << "the pan section's knob set was never built";
    UnitSends(
        "00070102"
        "00000001");
    ASSERT_FALSE(h_->Line(HostTouch(kBalance, true)).empty()) << "H never saw the balance touched";
    UnitSends(
        "00070100"
        "00000001");
    const float turned = NextHostFloat(*h_, kBalance);
    ASSERT_FALSE(std::isnan(turned)) << "H never saw the balance";
    const float steps = turned * 200.0F;
    EXPECT_NEAR(steps, std::round(steps), 1e-3F) << turned;
    EXPECT_GT(turned, 0.0F);
    EXPECT_LE(turned, 1.0F);
}
