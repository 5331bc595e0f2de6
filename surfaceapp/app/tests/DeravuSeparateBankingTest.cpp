// Separate banking through real processes (DeravuMixRig): Deravu with
// "UnifiedBanking" 0, a simulated mix unit and a simulated control unit
// (razevunitsim each), and the simulated application P (razev_mixer_app)
// with sixteen strips. The control unit banks on its own: its bank key
// moves its four strips on by four while the mix unit keeps P's first
// eight.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

constexpr int kStrips = 16;
constexpr const char* kControlModel = "QV Control Sim";
// The control unit's Bank Right key (its bank section 9, control 3),
// pressed and released.
const std::string kBankRightTap = "00090300000000010009030000000000";

// P: sixteen strips "strip1" to "strip16", each with a fader of 1024
// levels and a select switch with its LED.
std::string Fixture(const std::string& name)
{
    std::string processors;
    for (int strip = 1; strip <= kStrips; ++strip) {
        const std::string n = std::to_string(strip);
        processors += std::string(strip > 1 ? "," : "") + R"({"id": "strip)" + n + R"(", "name": "Audio )" + n +
                      R"(", "kind": 0, "attributes": {"44": "Audio", "47": )" + std::to_string(strip - 1) +
                      R"(, "76": 0}, "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
  "tables": [{"size": 1024, "interpolate": [0, 1023]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}]},
  {"kind": "switch", "name": "Select", "id": 4, "layout": [[2, 10]],
  "tables": [{"size": 2, "interpolate": [0, 1]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}]}]})";
    }
    return R"({"node": {"name": ")" + name + R"(", "persistenceId": ")" + name + R"(", "application": ")" + name +
           R"(", "type": "Mixer"}, "processors": [)" + processors + "]}";
}

// A CONTROL message a unit received for strip section s's motor fader.
std::string FaderOutput(int strip, int position)
{
    return "\"section\":" + std::to_string(strip) +
           ",\"control\":0,\"primitive\":0,\"value\":" + std::to_string(position) + "}";
}

class DeravuSeparateBankingTest : public DeravuMixRig {
protected:
    DeravuSeparateBankingTest() : DeravuMixRig("Separate" + std::to_string(getpid()), "separatebanking", 0x10) {}
    void SetUp() override
    {
        const std::string order = "<MAC_003A" + controlMac_.text + ">" + kControlModel + " (" + controlName_ +
                                  ")</MAC_003A" + controlMac_.text + ">";
        Start(Fixture(name_), order, {"\"" + controlName_ + "\" MAC:" + controlMac_.text + " linked"});
    }
    std::string GeneralSettings() const override { return "<UnifiedBanking>0</UnifiedBanking>"; }
    // Both units' faders reach 1023; the control unit is announced beside
    // the mix unit.
    void BeforeLink() override
    {
        ASSERT_TRUE(Succeeded(unit_->Command("info16 62 1023")));
        control_ = std::make_unique<LinePeer>(
            std::vector<std::string>{"--type", "1", "--name", controlName_, "--mac", controlMac_.digits},
            std::vector<std::string>{}, RAZEVUNITSIM_PATH);
        ASSERT_FALSE(control_->Line("\"kind\":\"listening\"").empty());
        ASSERT_TRUE(Succeeded(control_->Command("info16 62 1023")));
    }
    void TearDown() override
    {
        DeravuMixRig::TearDown();
        control_.reset();
    }
    // P's level of a strip, and the line the unit printed for it on that
    // fader; empty when none came.
    std::string LevelReaches(int strip, int level, LinePeer& unit, int section)
    {
        EXPECT_TRUE(Succeeded(p_->Command("setindex strip" + std::to_string(strip) + " 6 0 " + std::to_string(level))));
        return unit.Line(FaderOutput(section, level));
    }

    // Taps the control unit's Bank Right until its first fader shows strip5,
    // whose level is set anew after each tap: the level that reached it, 0
    // when none did. On a loaded machine a tap can land while Deravu still
    // refreshes the strips it took after the attach, and a refresh drops a
    // bank move still waiting for the worker: the unit still on strip1 is
    // tapped again, a few times at most. A tap that moved the bank anywhere
    // else ends it.
    int TapBankRightUntilStrip5()
    {
        for (int tap = 0; tap < 3; ++tap) {
            if (!Succeeded(control_->Command("raw 64 " + kBankRightTap)))
                return 0;
            if (!LevelReaches(5, 500 + tap, *control_, 0).empty())
                return 500 + tap;
            if (LevelReaches(1, 210 + tap, *control_, 0).empty())
                return 0;
        }
        return 0;
    }

    const std::string controlName_ = "SeparateControl" + std::to_string(getpid());
    const ProcessUnitMac controlMac_{0x11};
    std::unique_ptr<LinePeer> control_;
};

TEST_F(DeravuSeparateBankingTest, TheControlUnitBanksOnItsOwnWhileTheMixUnitStays)
{
    // Both start on P's first strip.
    EXPECT_FALSE(LevelReaches(1, 200, *unit_, 0).empty()) << "the mix unit's first fader is not strip1's";
    EXPECT_FALSE(control_->SeenOrLine(FaderOutput(0, 200)).empty()) << "the control unit's first fader is not strip1's";

    // The control unit's first fader shows strip5 now, the mix unit's
    // first still strip1.
    const int strip5Level = TapBankRightUntilStrip5();
    EXPECT_NE(strip5Level, 0) << "the control unit did not bank by its four strips";
    EXPECT_FALSE(LevelReaches(1, 300, *unit_, 0).empty()) << "the mix unit banked with the control unit";
    EXPECT_FALSE(unit_->SeenOrLine(FaderOutput(4, strip5Level)).empty()) << "strip5 left the mix unit's fifth fader";
    // Strip6's level, set after strip1's, reaches the control unit's second
    // fader: strip1's had come by then, and did not reach its first.
    EXPECT_FALSE(LevelReaches(6, 600, *control_, 1).empty()) << "strip6 is not on the control unit's second fader";
    EXPECT_TRUE(control_->Seen(FaderOutput(0, 300)).empty()) << "the control unit still shows strip1";
}

}  // namespace
