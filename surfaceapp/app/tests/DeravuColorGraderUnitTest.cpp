// The colour-grading unit through real processes: a simulated colour unit
// (razevunitsim, "RI Duzez Sim") whose information reply tells 777 ticks per
// trackball revolution, the Deravu program, the simulated workstation that
// reports the simulated application P (razev_mixer_app) as focused, and P
// publishing its colour-correction processor with a switch under each of
// some of the colour grader's keys. The unit's trackballs and rings move P's,
// its keys press P's switches, its application key switches the
// workstation's applications, and a key LED P lights shows on the unit.
// Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/UnitPicture.h"

namespace {

const std::string kName = "Grader";
// The trackballs' ticks per revolution the unit tells in its reply.
constexpr int kBallTicks = 777;

// A switch of P under the colour grader's key: P's control id is the key
// plus 100, its layout name the grader's code of the key.
struct GraderKey {
    int key;
    int layoutName;
    std::string Id() const { return std::to_string(key + 100); }
};
const GraderKey kNavMode{10, 20};
const GraderKey kR6{9, 10};
const GraderKey kShiftLeft{11, 21};
const GraderKey kPaste3{25, 40};
const GraderKey kBank3{17, 27};

std::string SwitchJson(const GraderKey& key)
{
    const std::string table = "{\"primitive\": %, \"type\": \"integer\", \"size\": 2, \"interpolate\": [0, 1]}";
    std::string tables;
    for (const char* primitive : {"0", "1"}) {
        std::string one = table;
        one.replace(one.find('%'), 1, primitive);
        tables += (tables.empty() ? "" : ", ") + one;
    }
    return "{\"kind\": \"switch\", \"name\": \"Key " + std::to_string(key.key) + "\", \"id\": " + key.Id() +
           ", \"layout\": [[10, " + std::to_string(key.layoutName) + "]], \"switchMode\": 3, \"tables\": [" + tables +
           "]}, ";
}

class DeravuColorGraderUnitTest : public DeravuMixRig {
protected:
    DeravuColorGraderUnitTest() : DeravuMixRig(kName, "colourunit", 0x54, "3", "RI Duzez Sim") {}
    void SetUp() override
    {
        const std::string fixture = Fixture("");
        ASSERT_FALSE(fixture.empty()) << "the colour fixture changed its node";
        Start(fixture);
    }
    // P's colour-correction processor as this process's own application
    // named kName, with the switches first among its controls; `node` tells
    // the node from another of this process.
    static std::string Fixture(const std::string& node)
    {
        std::string switches;
        for (const GraderKey& key : {kNavMode, kR6, kShiftLeft, kPaste3, kBank3})
            switches += SwitchJson(key);
        return FixtureText("colour.json", {{"\"persistenceId\": \"ColourApp\"",
                                            "\"persistenceId\": \"ColourApp" + std::to_string(getpid()) + node + "\""},
                                           {"\"application\": \"Colour App\"", "\"application\": \"" + kName + "\""},
                                           {"\"controls\": [", "\"controls\": [" + switches}});
    }
    void BeforeLink() override { ASSERT_TRUE(Succeeded(unit_->Command("info16 60 " + std::to_string(kBallTicks)))); }

    // P's next motion line of primitive `primitive` of its trackball `id`
    // (0 the ball, 5 the ring); empty when none came.
    std::string MotionOf(int id, int primitive)
    {
        const std::string address = "\"b\":" + std::to_string(id) + ",\"c\":0,\"d\":" + std::to_string(primitive) + ",";
        for (std::string line = p_->Line("\"perRevolution\":"); !line.empty(); line = p_->Line("\"perRevolution\":")) {
            if (line.find(address) != std::string::npos)
                return line;
        }
        return {};
    }
    // The unit's line of a CONTROL message of that address and value.
    static std::string ControlLine(int section, int control, int primitive, int value)
    {
        return "\"section\":" + std::to_string(section) + ",\"control\":" + std::to_string(control) +
               ",\"primitive\":" + std::to_string(primitive) + ",\"value\":" + std::to_string(value) + "}";
    }
    // Whether the unit was sent such a message after the `before` it had
    // been sent already.
    bool UnitReceived(int section, int control, int primitive, int value, size_t before = 0)
    {
        const std::string wanted = ControlLine(section, control, primitive, value);
        return unit_->Seen(wanted).size() > before || !unit_->Line(wanted).empty();
    }
};

// One movement at a time: the library sums the movements it batches.
TEST_F(DeravuColorGraderUnitTest, TrackballsAndRingsMovePsWithTheTicksOfTheUnitsReply)
{
    struct Case {
        const char* message;
        int id;              // P's trackball
        int primitive;       // its ball (0) or ring (5)
        std::string motion;  // what P is told
    };
    const std::string ballTicks = "\"perRevolution\":" + std::to_string(kBallTicks) + ",";
    const Case cases[] = {
        // TRACKBALL: ball 0 by (-1, 2); control 5 is ball 2.
        {"02000100FFFFFFFF0000000200000000", 1, 0, ballTicks + "\"x\":-1,\"y\":2}"},
        {"0200050000000001FFFFFFFF00000000", 3, 0, ballTicks + "\"x\":1,\"y\":-1}"},
        // WHEEL: ring 0 turned by 3 counts reaches the grader as -3, one
        // tick of the ring table; control 5 is ring 2, -7 counts two ticks.
        // The rings keep the tick count the reply leaves at its start, 1.
        {"010000000000000300000000", 1, 5, "\"perRevolution\":1,\"ticks\":-1}"},
        {"01000500FFFFFFF900000000", 3, 5, "\"perRevolution\":1,\"ticks\":2}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        UnitSends(c.message);
        const std::string line = MotionOf(c.id, c.primitive);
        EXPECT_NE(line.find(c.motion), std::string::npos) << line;
    }
}

// The grader of a node attached after the first has the ticks too.
TEST_F(DeravuColorGraderUnitTest, AGraderBuiltLaterTakesTheTicksOfTheUnitsReply)
{
    p_->Command("quit");
    p_.reset();
    StartFocusedP(Fixture("later"), kName, 2);
    if (HasFatalFailure())
        return;
    UnitSends("02000100FFFFFFFF0000000200000000");
    const std::string line = MotionOf(1, 0);
    EXPECT_NE(line.find("\"perRevolution\":" + std::to_string(kBallTicks) + ",\"x\":-1,\"y\":2}"), std::string::npos)
        << line;
}

TEST_F(DeravuColorGraderUnitTest, UnitKeysPressPsSwitchesAndPsLedLightsBank3)
{
    // "NavMode" (section 1, control 0) and "R6" (section 1, control 12)
    // pressed and released; "Paste 3" (section 6, control 7) pressed.
    const std::pair<std::string, GraderKey> presses[] = {
        {"00010000", kNavMode}, {"00010C00", kR6}, {"00060700", kPaste3}};
    for (const auto& [address, key] : presses) {
        SCOPED_TRACE(address);
        ASSERT_EQ(IndexInApplication("colour", key.Id()), 0);
        UnitSends(address + "00000001");
        EXPECT_TRUE(IndexBecomes("colour", key.Id(), 1)) << "never pressed";
        if (key.key == kPaste3.key)
            continue;
        UnitSends(address + "00000000");
        EXPECT_TRUE(IndexBecomes("colour", key.Id(), 0)) << "never released";
    }

    // "Application" (section 4, control 1) switches the workstation's
    // applications while it is held, lit meanwhile: Alt and Tab down and
    // Tab up, then Alt up.
    UnitSends("0004010000000001");
    EXPECT_TRUE(UnitReceived(4, 1, 1, 1)) << "Application unlit";
    const std::string switching = workstation_->Line("\"InjectKeySequence\"");
    EXPECT_NE(switching.find("\"keys\":[{\"vk\":164,\"flags\":0,\"extra\":0},{\"vk\":9,\"flags\":0,\"extra\":0},"
                             "{\"vk\":9,\"flags\":2,\"extra\":0}]"),
              std::string::npos)
        << switching;
    const size_t dark = unit_->Seen(ControlLine(4, 1, 1, 0)).size();
    UnitSends("0004010000000000");
    EXPECT_TRUE(UnitReceived(4, 1, 1, 0, dark)) << "Application still lit";
    const std::string switched = workstation_->Line("\"InjectKeySequence\"");
    EXPECT_NE(switched.find("\"keys\":[{\"vk\":164,\"flags\":2,\"extra\":0}]"), std::string::npos) << switched;

    // "Shift Left" (section 4, control 2) alone lights both shift keys and
    // presses the grader's key 11.
    UnitSends("0004020000000001");
    EXPECT_TRUE(UnitReceived(4, 2, 1, 1)) << "Shift Left unlit";
    EXPECT_TRUE(UnitReceived(4, 3, 1, 1)) << "Shift Right unlit";
    EXPECT_TRUE(IndexBecomes("colour", kShiftLeft.Id(), 1));

    // P lights the LED of the grader's key 17: "Bank3" (section 3,
    // control 4) lights.
    ASSERT_TRUE(Succeeded(p_->Command("setindex colour " + kBank3.Id() + " 1 1")));
    EXPECT_TRUE(UnitReceived(3, 4, 1, 1)) << "Bank3 unlit";
}

// P's colour processor names its six columns' upper displays "Lift" to
// "Hue" and its six grading knobs "Sat" to "Mix": the sixth of each reaches
// the sixth display of the unit, "Hue" on its upper line and "Mix" on its
// lower, as its golden shows it (the dotted frame stands there until the
// grader is attached).
TEST_F(DeravuColorGraderUnitTest, PsColourTextsReachTheColourUnitsDisplays)
{
    const QImage shown = UnitPictureBecomingGolden(*unit_, "oled-0-5", "deravu-colour-display-5");
    ASSERT_FALSE(shown.isNull()) << "the sixth display never received a picture";
    EXPECT_TRUE(MatchesGolden(shown, "deravu-colour-display-5", true));
}

}  // namespace
