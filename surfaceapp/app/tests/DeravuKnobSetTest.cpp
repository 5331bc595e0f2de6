// The knob-set walk through real processes: a simulated mix unit
// (razevunitsim), the Deravu program, the simulated workstation that reports
// the simulated application P (razev_mixer_app) as focused, and P publishing
// one strip whose root knob-cell array lists the sections. The unit's EQ key
// walks the strip's knob sets to the equaliser's section, which P sees as
// the step of that section's select switch; a simulated control unit's
// screen knobs open that section from the root and turn its cells. Runs
// inside the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

const std::string kName = "Knobs";

class DeravuKnobSetTest : public DeravuMixRig {
protected:
    DeravuKnobSetTest() : DeravuMixRig(kName, "knobsets", 0x03) {}
    // A unit of that type, announced by that model name.
    DeravuKnobSetTest(const std::string& tag, unsigned macByte, std::string unitType, std::string model)
        : DeravuMixRig(kName, tag, macByte, std::move(unitType), std::move(model))
    {}
    void SetUp() override
    {
        // P's knob-set strip as this process's own application named kName.
        const std::string fixture = FixtureText(
            "knobsets.json",
            {{"\"persistenceId\": \"KnobSets\"", "\"persistenceId\": \"KnobSets" + std::to_string(getpid()) + "\""},
             {"\"application\": \"Knob Sets\"", "\"application\": \"" + kName + "\""}});
        ASSERT_FALSE(fixture.empty()) << "the knob-set fixture changed its node";
        Start(fixture);
    }

    int IndexInApplication(const std::string& control) { return DeravuMixRig::IndexInApplication("strip1", control); }
    bool IndexBecomes(const std::string& control, const std::function<bool(int)>& wanted)
    {
        return DeravuMixRig::IndexBecomes("strip1", control, wanted);
    }
    bool IndexBecomes(const std::string& control, int wanted)
    {
        return DeravuMixRig::IndexBecomes("strip1", control, wanted);
    }
    // The unit's control at that address (section, control and primitive,
    // as a CONTROL message carries them) pressed and released walks the
    // strip to the equaliser's section, which P sees as the step of that
    // section's select switch (layout name 33), at 0 until then.
    void WalksToTheEqualiser(const std::string& address)
    {
        ASSERT_EQ(IndexInApplication("33"), 0);
        UnitSends(address + "00000001" + address + "00000000");
        EXPECT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "ADDING to MAP /3", kLineMs / 1000))
            << "the equaliser's knob set was never built";
        EXPECT_TRUE(IndexBecomes("33", 1)) << "the application's select switch never stepped";
    }
};

// The same strip's knob sets from a control unit's screen knobs.
class DeravuControlUnitKnobSetTest : public DeravuKnobSetTest {
protected:
    DeravuControlUnitKnobSetTest() : DeravuKnobSetTest("cuknobsets", 0x07, "1", "QV Control Sim") {}
};

TEST_F(DeravuKnobSetTest, TheEqualiserKeyWalksTheStripToTheEqualisersSectionInTheApplication)
{
    // The EQ key (navigation section 8, key 4).
    WalksToTheEqualiser("00080400");
}

// The selected strip's knob set starts at its root of sections: the centre
// switch of screen knob 3 opens the equaliser's section, whose second band
// screen knob 1 turns in P once touched.
TEST_F(DeravuControlUnitKnobSetTest, ScreenKnobsOpenTheEqualiserAndTurnItsBandInTheApplication)
{
    ASSERT_EQ(IndexInApplication("20/c3/1"), 0);
    // Screen knob 3's centre switch (section 7, primitive 3).
    WalksToTheEqualiser("00070303");
    if (HasFatalFailure())
        return;
    // Screen knob 1 touched (primitive 2) turns the second band.
    UnitSends(
        "00070102"
        "00000001");
    for (int i = 0; i < 3; ++i)
        UnitSends(
            "00070100"
            "00000001");
    EXPECT_TRUE(IndexBecomes("20/c3/1", [](int index) { return index > 0; })) << "the band never moved";
    EXPECT_EQ(IndexInApplication("20/c3/0"), 0) << "another knob's band moved";
}

}  // namespace
