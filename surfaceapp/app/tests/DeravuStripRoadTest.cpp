// A channel strip's road through real processes (DeravuMixRig): the
// simulated mix unit (razevunitsim), the Deravu program with its node, fader
// strips and mix-unit personality, and the simulated application P
// (razev_mixer_app). P's fader is a level: set to -10 dB, it puts the unit's
// motor fader at the position the units' fader curve gives -10 dB. A press
// of the unit's select key on strip 3 selects P's strip on that channel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"

namespace {

// The unit's faders run 0 .. 1023.
constexpr int kFaderResolution = 1023;
// P's level table: 121 levels of 1 dB from -110 dB; -10 dB is entry 100.
constexpr int kMinusTenDb = 100;

// P: eight strips "strip1" to "strip8", each with a level fader and a
// select switch with its LED; strip1 has the further controls given.
std::string Fixture(const std::string& name, const std::string& firstStripControls = {})
{
    std::string processors;
    for (int strip = 1; strip <= 8; ++strip) {
        const std::string n = std::to_string(strip);
        processors += std::string(strip > 1 ? "," : "") + R"({"id": "strip)" + n + R"(", "name": "Audio )" + n +
                      R"(", "kind": 0, "attributes": {"44": "Audio", "47": )" + std::to_string(strip - 1) +
                      R"(, "76": 0}, "controls": [)" + (strip == 1 ? firstStripControls : std::string()) +
                      R"({"kind": "fader", "name": "Level", "id": 6, "layout": [[2, 6]],
  "tables": [{"type": "float", "size": 121, "interpolate": [-110, 10], "decimals": 1},
  {"primitive": 1, "size": 2, "interpolate": [0, 1]}]},
  {"kind": "switch", "name": "Select", "id": 4, "layout": [[2, 10]],
  "tables": [{"size": 2, "interpolate": [0, 1]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}]}]})";
    }
    return R"({"node": {"name": ")" + name + R"(", "persistenceId": ")" + name + R"(", "application": ")" + name +
           R"(", "type": "Mixer"}, "processors": [)" + processors + "]}";
}

// The CONTROL message prefix of strip s's motor fader.
std::string FaderOutput(int strip)
{
    return "\"section\":" + std::to_string(strip) + ",\"control\":0,\"primitive\":0,\"value\":";
}

class DeravuStripRoadTest : public DeravuMixRig {
protected:
    // P's application is named apart from the other rigs' of the namespace.
    DeravuStripRoadTest() : DeravuMixRig("StripRoad" + std::to_string(getpid()), "striproad", 0x08) {}
    void SetUp() override { Start(Fixture(name_)); }
    // Strip1 is selected in P.
    void BeforeFocus() override { ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 4 1 1"))); }
    void BeforeLink() override
    {
        ASSERT_TRUE(Succeeded(unit_->Command("info16 62 " + std::to_string(kFaderResolution))));
    }
};

TEST_F(DeravuStripRoadTest, ALevelOfMinusTenDecibelsPutsTheMotorFaderWhereTheFaderCurveGivesIt)
{
    CQV2HWAdapter curve;
    curve.SetFaderResolution(kFaderResolution);
    const auto expected = int(curve.DbToPosition(-10.0));
    ASSERT_GT(expected, 0);
    ASSERT_LT(expected, kFaderResolution);

    ASSERT_TRUE(Succeeded(p_->Command("setindex strip2 6 0 " + std::to_string(kMinusTenDb))));
    const std::string line = unit_->Line(FaderOutput(1) + std::to_string(expected) + "}");
    ASSERT_FALSE(line.empty()) << "strip 1's motor fader never went to " << expected;
    // Read back through the curve, that position is -10 dB.
    EXPECT_NEAR(curve.PositionToDb(uint16_t(expected)), -10.0, 0.5);
}

TEST_F(DeravuStripRoadTest, ASelectPressOnTheUnitsStripThreeSelectsTheApplicationsStripThere)
{
    ASSERT_EQ(IndexInApplication("strip4", "4"), 0);
    // Strip 3's select key (its control 4) pressed and released.
    UnitSends(
        "00030400"
        "00000001"
        "00030400"
        "00000000");
    EXPECT_TRUE(IndexBecomes("strip4", "4", 1)) << "P's strip on channel 3 was not selected";
    EXPECT_EQ(IndexInApplication("strip3", "4"), 0) << "a neighbour was selected";
}

// P's own knob-page switches on strip1 (the strip that has the attention):
// its first strip switch, which tells Deravu that P models them, and the
// page switches of the dynamics (knob page 2) and the auxiliaries (knob
// page 4), which pair with the knob-set manager's page switches 10003 and
// 10005 by their layout codes. A press is an event: one that comes before
// Deravu's strip is live goes unheard, so the test first waits for strip1's
// level to reach the unit's motor fader.
class DeravuAppKnobPageTest : public DeravuStripRoadTest {
protected:
    void SetUp() override
    {
        Start(Fixture(name_, PageSwitch("First Strip Switch", 37, 76) + PageSwitch("Dyn Page", 10003, 32) +
                                 PageSwitch("Aux Page", 10005, 35)));
    }
    static std::string PageSwitch(const std::string& name, int id, int layout)
    {
        return R"({"kind": "switch", "name": ")" + name + R"(", "id": )" + std::to_string(id) + R"(, "layout": [[2, )" +
               std::to_string(layout) + R"(]], "tables": [{"size": 2, "interpolate": [0, 1]},
  {"primitive": 1, "size": 2, "interpolate": [0, 1]}]},)";
    }
    // The LED of the mix unit's knob-mode key, as the unit was told it.
    static std::string ModeKeyLed(int key, int on)
    {
        return "\"section\":8,\"control\":" + std::to_string(key) + ",\"primitive\":1,\"value\":" + std::to_string(on) +
               "}";
    }
    // P's strip1 at -10 dB puts the unit's first motor fader where the
    // curve gives it: strip1 is live in Deravu.
    void FirstStripIsLive()
    {
        CQV2HWAdapter curve;
        curve.SetFaderResolution(kFaderResolution);
        ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 6 0 " + std::to_string(kMinusTenDb))));
        ASSERT_FALSE(unit_->Line(FaderOutput(0) + std::to_string(int(curve.DbToPosition(-10.0))) + "}").empty())
            << "strip1's level never reached the unit";
    }
    static constexpr int kEqKey = 4;
    static constexpr int kAuxKey = 5;
};

TEST_F(DeravuAppKnobPageTest, TheApplicationsKnobPageSwitchChangesTheMixUnitsKnobMode)
{
    ASSERT_NO_FATAL_FAILURE(FirstStripIsLive());
    // The dynamics' page is shown under the equaliser's key.
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 10003 1 1")));
    EXPECT_FALSE(unit_->Line(ModeKeyLed(kEqKey, 1)).empty()) << "the dynamics' page switch chose no knob mode";
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 10003 1 0")));

    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 10005 1 1")));
    EXPECT_FALSE(unit_->Line(ModeKeyLed(kAuxKey, 1)).empty()) << "the auxiliaries' page switch chose no knob mode";
    EXPECT_FALSE(unit_->SeenOrLine(ModeKeyLed(kEqKey, 0)).empty()) << "the equaliser's key stayed lit";
}

}  // namespace
