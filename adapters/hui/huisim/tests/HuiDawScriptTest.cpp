// The scripted application: its fixture, its insert lists, assign form and
// plug-in pages on port 0's display, and its answers to the bridge's presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HuiDawEncoders.h"
#include "HuiDawScript.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Kick has five inserts, one more than the display has room for, and only EQ3 has pages, so a
// select can meet a known plug-in, an unknown one or an empty slot.
const char* const kFixture = R"({
  "pageDelayMs": 25,
  "tracks": [
    {"name": "Kick", "inserts": ["Comp", "Delay", "EQ3", "Reverb", "Fifth"]},
    {"name": "Snare", "inserts": ["EQ3"]}
  ],
  "plugIns": [{"name": "EQ3", "pages": ["LF F  100", "MF F  1k", "HF F  10k"]}]
})";

// Fills a shorter text with blanks and cuts a longer one, so each expected text has the display's
// exact length.
std::string Eighty(std::string text)
{
    text.resize(80, ' ');
    return text;
}

// Builds the expected insert list independently of the script: heading at 0, track name at 14, and
// from 40, where the second line starts, one field of ten characters for each insert.
std::string InsertList(const std::string& track, const std::vector<std::string>& fields)
{
    std::string text = "Insert 1-4";
    text.resize(14, ' ');
    text += track;
    text.resize(40, ' ');
    for (const std::string& field : fields) {
        text += field;
        // The field is already in the text, so its size is taken off again: "Comp" brings 40 to
        // 44, and 44 + 10 - 4 = 50 is where the next field starts. A field over ten characters
        // would be cut to ten.
        text.resize(text.size() + 10 - field.size(), ' ');
    }
    return Eighty(text);
}

// The count is fixed at 3 because EQ3, the fixture's one plug-in, has three pages.
std::string Page(int page, const std::string& line)
{
    std::string text = "Page " + std::to_string(page) + "/3";
    text.resize(40, ' ');
    return Eighty(text + line);
}

class Script : public testing::Test {
protected:
    // A failed load ends the test before its body runs. The messages of Start are dropped here, so
    // a test that wants to see them needs a script of its own.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(script.Load(kFixture, error)) << error;
        script.Start();
    }
    // The zone select and the press of a switch on a port: what the
    // press makes the script do.
    HuiDawScript::Reaction Press(int32_t port, uint8_t zone, uint8_t switchPort)
    {
        // The zone must go first and on the same port, because the second message carries only the
        // switch within the zone.
        script.OnMessage(port, {0xB0, 0x0F, zone});
        // Bit 6 marks a press: switch 6 goes out as 0x46, while 0x06 would be its release.
        return script.OnMessage(port, {0xB0, 0x2F, uint8_t(0x40 | switchPort)});
    }
    HuiDawScript script;
};

TEST_F(Script, StartsWithTheStripNamesAndTheFirstTracksInsertList)
{
    HuiDawScript fresh;
    std::string error;
    ASSERT_TRUE(fresh.Load(kFixture, error));
    const std::vector<HuiDawScript::Message> start = fresh.Start();
    // Two strip names, one for each track, and then the display.
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0].bytes, HuiDawStripName(0, "Kick"));
    EXPECT_EQ(start[1].bytes, HuiDawStripName(1, "Snare"));
    // Four inserts of five are shown.
    EXPECT_EQ(fresh.Text(), InsertList("Kick", {"Comp", "Delay", "EQ3", "Reverb"}));
    EXPECT_EQ(start[2].port, 0);
    EXPECT_EQ(start[2].bytes, HuiDawMainDisplay(fresh.Text()));
    EXPECT_EQ(fresh.PageDelayMs(), 25);
}

// Each press in turn with the display it leaves; a press that changes
// nothing draws nothing.
TEST_F(Script, PressesWalkTheInsertListsTheAssignFormAndThePlugIn)
{
    struct Step {
        int32_t port;
        uint8_t zone, switchPort;
        std::string shown;
        bool draws;
    };
    const std::string kick = InsertList("Kick", {"Comp", "Delay", "EQ3", "Reverb"});
    const std::string snare = InsertList("Snare", {"EQ3"});
    // The steps share one script, so each starts from the form and track the one before left, and
    // their order matters. Track selects count strips across ports: port 1, zone 1 is 1 * 8 + 1 =
    // 9, beyond the two tracks. In zone 28 the selects start at switch 2, so switch 4 is the third
    // insert, EQ3 on Kick.
    const std::vector<Step> steps = {
        {0, 1, 6, snare, true},                                          // INSERT of strip 1
        {0, 28, 1, InsertList("Snare", {">EQ3", ">", ">", ">"}), true},  // DSP Assign
        {0, 28, 1, snare, true},                                         // and back
        {0, 28, 3, snare, false},                                        // Select B: no insert
        {1, 1, 6, snare, false},                                         // strip 9: no track
        {0, 0, 6, kick, true},                                           // INSERT of strip 0
        {0, 28, 2, kick, false},                                         // Select A: not a known plug-in
        {0, 28, 4, Page(1, "LF F  100"), true},                          // Select C opens EQ3
        {0, 28, 0, kick, true},                                          // Insert goes back to the list
        {2, 28, 1, kick, false},                                         // DSP Assign on another port
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const HuiDawScript::Reaction reaction = Press(steps[i].port, steps[i].zone, steps[i].switchPort);
        // The text is checked for silent steps too, so a change that was made but not sent would
        // be noticed.
        EXPECT_EQ(script.Text(), steps[i].shown) << i;
        EXPECT_EQ(reaction.pageStep, 0) << i;
        if (steps[i].draws) {
            ASSERT_EQ(reaction.now.size(), 1u) << i;
            EXPECT_EQ(reaction.now[0].bytes, HuiDawMainDisplay(steps[i].shown)) << i;
        } else {
            EXPECT_TRUE(reaction.now.empty()) << i;
        }
    }
}

TEST_F(Script, PageStepsAreAskedForAndMadeLaterWithinThePlugInsPages)
{
    // Outside a plug-in a step asks for nothing.
    EXPECT_EQ(script.OnMessage(0, {0xB0, 0x4C, 0x52}).pageStep, 0);
    // Select C on the Kick list opens EQ3, without which the page steps below would ask for
    // nothing.
    Press(0, 28, 4);
    const HuiDawScript::Reaction up = script.OnMessage(0, {0xB0, 0x4C, 0x52});
    EXPECT_EQ(up.pageStep, 1);
    EXPECT_TRUE(up.now.empty());
    EXPECT_EQ(script.Text(), Page(1, "LF F  100")) << "the step waits for its delay";
    // 0x12 differs from 0x52 only in bit 6, which gives the direction here; 0x33 is neither and
    // asks for no step.
    EXPECT_EQ(script.OnMessage(0, {0xB0, 0x4C, 0x12}).pageStep, -1);
    EXPECT_EQ(script.OnMessage(0, {0xB0, 0x4C, 0x33}).pageStep, 0);
    EXPECT_EQ(script.OnMessage(1, {0xB0, 0x4C, 0x52}).pageStep, 0) << "only port 0 has the display";
    // Each end is stepped against once more: the page stays at 3 or at 1 instead of wrapping, but
    // the display is still sent. StepPage is called directly, so no delay has to pass in the test.
    const std::vector<std::pair<int32_t, std::string>> walk = {{1, Page(2, "MF F  1k")},   {1, Page(3, "HF F  10k")},
                                                               {1, Page(3, "HF F  10k")},  {-1, Page(2, "MF F  1k")},
                                                               {-1, Page(1, "LF F  100")}, {-1, Page(1, "LF F  100")}};
    for (size_t i = 0; i < walk.size(); ++i) {
        const std::vector<HuiDawScript::Message> shown = script.StepPage(walk[i].first);
        ASSERT_EQ(shown.size(), 1u) << i;
        EXPECT_EQ(shown[0].bytes, HuiDawMainDisplay(walk[i].second)) << i;
    }
    // A step that falls due after the plug-in was left draws nothing.
    Press(0, 28, 0);
    // The delay is kept by the caller, so a step can arrive after its plug-in was closed; the
    // script has to check its form again at that time.
    EXPECT_TRUE(script.StepPage(1).empty());
}

TEST_F(Script, WindowAlternateTogglesItsLedAndAReleaseDoesNothing)
{
    // The LED answer has the same two-part form as a press: the zone, then switch 5 with bit 6 for
    // lit, so 0x45 is on and 0x05 off.
    const Bytes on = {0xB0, 0x0C, 9, 0xB0, 0x2C, 0x45};
    const Bytes off = {0xB0, 0x0C, 9, 0xB0, 0x2C, 0x05};
    // The third press shows that the state is kept between presses and turns both ways.
    for (const Bytes& expected : {on, off, on}) {
        const HuiDawScript::Reaction reaction = Press(0, 9, 5);
        Bytes sent;
        // The bytes are joined before comparing, so it does not matter whether the pair comes as
        // one message or two.
        for (const HuiDawScript::Message& m : reaction.now) {
            EXPECT_EQ(m.port, 0);
            sent.insert(sent.end(), m.bytes.begin(), m.bytes.end());
        }
        EXPECT_EQ(sent, expected);
    }
    script.OnMessage(0, {0xB0, 0x0F, 28});
    // As a press, 0x44, this switch would open EQ3; the unchanged Kick list below shows that the
    // release did not.
    EXPECT_TRUE(script.OnMessage(0, {0xB0, 0x2F, 0x04}).now.empty());
    EXPECT_EQ(script.Text(), InsertList("Kick", {"Comp", "Delay", "EQ3", "Reverb"}));
    // Messages that are no switch, or too short, are ignored.
    EXPECT_TRUE(script.OnMessage(0, {0xB0, 0x2F}).now.empty());
    // Port 7 is outside the four ports for which the script keeps a selected zone.
    EXPECT_TRUE(script.OnMessage(7, {0xB0, 0x2F, 0x44}).now.empty());
}

TEST(ScriptFixture, AFixtureOfTheWrongShapeIsRefusedAndLeavesTheScriptAsItWas)
{
    // Each entry pairs a fixture with the exact reason expected. Text that breaks off is reported
    // like valid JSON that is no object, and a number given as a string is refused, not converted.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[1]", "the fixture is no JSON object"},
        {"{\"tracks\": [{\"name\": \"A\"}], ", "the fixture is no JSON object"},
        {R"({"tracks": []})", "tracks must be a list of 1 to 32"},
        {R"({"tracks": "Kick"})", "tracks must be a list of 1 to 32"},
        {R"({"tracks": [{"inserts": []}]})", "a track needs a name and a list of inserts"},
        {R"({"tracks": [{"name": "A", "inserts": [3]}]})", "a track needs a name and a list of inserts"},
        {R"({"pageDelayMs": -1, "tracks": [{"name": "A"}]})", "pageDelayMs must be 0 to 10000"},
        {R"({"pageDelayMs": "5", "tracks": [{"name": "A"}]})", "pageDelayMs must be 0 to 10000"},
        {R"({"tracks": [{"name": "A"}], "plugIns": [{"name": "P", "pages": []}]})",
         "a plug-in needs a name and one or more pages"},
        {R"({"tracks": [{"name": "A"}], "plugIns": [{"pages": ["x"]}]})",
         "a plug-in needs a name and one or more pages"},
    };
    HuiDawScript script;
    std::string error;
    // A good fixture goes in first, so that there is a state which a failed load could damage.
    ASSERT_TRUE(script.Load(R"({"tracks": [{"name": "Kick", "inserts": ["Comp"]}]})", error)) << error;
    const std::string before = script.Text();
    for (const auto& [json, reason] : bad) {
        // Cleared so that the reason of the previous case cannot pass for this one.
        error.clear();
        EXPECT_FALSE(script.Load(json, error)) << json;
        EXPECT_EQ(error, reason) << json;
        EXPECT_EQ(script.Text(), before) << json;
    }
    // 33 tracks are more than the bridge has strips.
    std::string many = R"({"tracks": [)";
    // Four ports of eight strips make 32, so 33 is the smallest count that must fail. The comma
    // goes before every track but the first, which keeps the JSON valid and leaves the count as
    // the only fault.
    for (int k = 0; k < 33; ++k)
        many += std::string(k ? "," : "") + R"({"name": "T"})";
    EXPECT_FALSE(script.Load(many + "]}", error));
}

}  // namespace
