// The mixer description reader: every fixture reads, and a description at
// fault is refused with the place and the fault, in the reader and in the
// program (one line, exit code 2, nothing started).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "demos/mixer/MixerDescription.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/peer/tests/PeerProcess.h"

namespace {

using Mixer::ControlSpec;
using Mixer::DescriptionFault;
using Mixer::MixerSpec;

// MIXER_FIXTURES is a folder path set as a macro when the test is built, so the fixtures are found
// whatever the working directory.
std::string Fixture(const char* name)
{
    return std::string(MIXER_FIXTURES) + "/" + name;
}

// Looks only at the processor's own controls, not at array members, peers or children. The pointer
// leads into the description that was read, so it is good only while that result lives.
const ControlSpec* ControlWithId(const Mixer::ProcessorSpec& processor, uint32_t id)
{
    for (const ControlSpec& control : processor.controls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

TEST(MixerDescription, EveryFixtureReads)
{
    for (const char* name :
         {"mixer12.json", "mixer50.json", "system.json", "transport.json", "marker.json", "edit.json", "monitor.json",
          "colour.json", "knob.json", "softkeys.json", "editcontrollers.json"}) {
        SCOPED_TRACE(name);
        const auto read = Mixer::ReadMixerFile(Fixture(name));
        // get_if answers null when the variant holds the description instead, so a null fault
        // means the text was read. The message after the assertion is evaluated only on failure,
        // when the pointer is set.
        const auto* fault = std::get_if<DescriptionFault>(&read);
        ASSERT_EQ(fault, nullptr) << fault->path << ": " << fault->fault;
        EXPECT_FALSE(std::get<MixerSpec>(read).processors.empty());
    }
}

// The 12-strip mixer as later tests count on it: twelve channel strips of
// seven controls and three displayed ones, the first with a knob-cell array of 16 cells, one peer
// and two child arrays.
TEST(MixerDescription, TheTwelveStripMixerHoldsWhatItsStripsNeed)
{
    const auto read = Mixer::ReadMixerFile(Fixture("mixer12.json"));
    ASSERT_TRUE(std::holds_alternative<MixerSpec>(read));
    const MixerSpec& mixer = std::get<MixerSpec>(read);
    ASSERT_EQ(mixer.processors.size(), 12u);
    for (const Mixer::ProcessorSpec& strip : mixer.processors) {
        SCOPED_TRACE(strip.id);
        EXPECT_EQ(strip.kind, 0);
        // These ids must be present with these kinds on all twelve strips. The array with id 8 is
        // left out here because it is checked on the first strip alone, further down.
        for (const auto& [id, kind] :
             {std::pair{6u, "fader"}, std::pair{7u, "knobCell"}, std::pair{1u, "switch"}, std::pair{2u, "switch"},
              std::pair{4u, "switch"}, std::pair{5u, "switch"}, std::pair{10034u, "meter"}}) {
            const ControlSpec* control = ControlWithId(strip, id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(control->kind, kind);
        }
    }
    // What the channel displays show of each strip: its name and number,
    // its automation, and (past the first strip's single meter) 2 to 8
    // meters in each of the three scale types.
    std::set<int32_t> scales;
    // Goes by index because the expected number text comes from the position: the strip at index 0
    // must show "1", the one at index 11 "12".
    for (size_t i = 0; i < mixer.processors.size(); ++i) {
        const Mixer::ProcessorSpec& strip = mixer.processors[i];
        SCOPED_TRACE(strip.id);
        const ControlSpec* name = ControlWithId(strip, 10033);
        const ControlSpec* number = ControlWithId(strip, 10035);
        const ControlSpec* automation = ControlWithId(strip, 10036);
        ASSERT_TRUE(name != nullptr && number != nullptr && automation != nullptr);
        EXPECT_EQ(name->layout, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
        // at() throws when the control has no table, which fails the test instead of reading past
        // the end of an empty vector. The comparison also demands that the table holds exactly one
        // text.
        EXPECT_EQ(name->tables.at(0).texts, std::vector<std::string>{strip.name});
        EXPECT_EQ(number->layout, (std::vector<std::pair<int32_t, int32_t>>{{2, 4}}));
        EXPECT_EQ(number->tables.at(0).texts, std::vector<std::string>{std::to_string(i + 1)});
        EXPECT_EQ(automation->kind, "automationStatus");
        EXPECT_EQ(automation->layout, (std::vector<std::pair<int32_t, int32_t>>{{2, 15}}));
        const ControlSpec* meter = ControlWithId(strip, 10034);
        ASSERT_TRUE(meter != nullptr && meter->meterFormat.has_value());
        // The leg count sits in the format word from bit 27 up: 0x10000000 >> 27 is 2 and
        // 0x40000000 >> 27 is 8. The list of legs must have the same length.
        const uint32_t legs = *meter->meterFormat >> 27;
        EXPECT_EQ(meter->meterLegs.size(), legs);
        // The first strip leaves the loop here, so neither the range of 2 to 8 nor the scale types
        // below take its meter into account.
        if (i == 0) {
            EXPECT_EQ(legs, 1u);
            continue;
        }
        EXPECT_GE(legs, 2u);
        EXPECT_LE(legs, 8u);
        for (const Mixer::AttributeSpec& attribute : meter->attributes) {
            // Where a meter carries attribute 54, its value must repeat the leg count taken from
            // the format word, so a fixture edit has to change both together.
            if (attribute.key == 54) {
                EXPECT_EQ(std::get<int32_t>(attribute.value), int32_t(legs));
            }
            // Gathered over the strips and compared once after the loop, since a single strip need
            // not show more than one scale type.
            if (attribute.key == 55)
                scales.insert(std::get<int32_t>(attribute.value));
        }
    }
    // Set equality works both ways: 0, 1 and 2 must each occur on some strip after the first, and
    // no other value may.
    EXPECT_EQ(scales, (std::set<int32_t>{0, 1, 2}));
    const ControlSpec* inserts = ControlWithId(mixer.processors[0], 8);
    ASSERT_NE(inserts, nullptr);
    EXPECT_EQ(inserts->members.size(), 16u);
    EXPECT_EQ(inserts->peers.size(), 1u);
    EXPECT_EQ(inserts->children.size(), 2u);
    EXPECT_EQ(inserts->pages, std::vector<uint32_t>{8});
    EXPECT_EQ(inserts->configPages, std::vector<uint32_t>{4});
}

// A processor of one chain of `arrays` switch arrays with a switch at the
// bottom.
std::string NestedSwitchArrays(int arrays)
{
    std::string control = R"({"kind":"switch","name":"S","visibleName":""})";
    // Wraps from the inside out, the text so far becoming the only member of a new array. With 2
    // the result is an array holding an array holding the switch; with 0 the switch stands
    // directly in the processor.
    for (int level = 0; level < arrays; ++level)
        control = R"({"kind":"switchArray","name":"A","members":[)" + control + "]}";
    return R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[)" + control +
           "]}]}";
}

// Checks both sides of the limit: 32 arrays around a switch are read with the whole chain intact,
// and one array more is refused. The switch at the bottom does not count towards the depth.
TEST(MixerDescription, SwitchArraysNestToABound)
{
    const auto read = Mixer::ReadMixerText(NestedSwitchArrays(32));
    const auto* fault = std::get_if<DescriptionFault>(&read);
    ASSERT_EQ(fault, nullptr) << fault->path << ": " << fault->fault;
    const ControlSpec* control = &std::get<MixerSpec>(read).processors[0].controls[0];
    // Starts at 1 because control already points at the outermost array. The 31 steps down end on
    // the 32nd array, whose one member is then the switch.
    for (int level = 1; level < 32; ++level) {
        ASSERT_EQ(control->members.size(), 1u) << level;
        control = &control->members[0];
        EXPECT_EQ(control->kind, "switchArray");
    }
    ASSERT_EQ(control->members.size(), 1u);
    EXPECT_EQ(control->members[0].kind, "switch");
    // An empty visibleName that is written out must arrive as an empty text, distinct from an
    // optional without a value.
    EXPECT_EQ(control->members[0].visibleName, std::optional<std::string>(""));
    EXPECT_EQ(control->members[0].name, "S");

    const auto deeper = Mixer::ReadMixerText(NestedSwitchArrays(33));
    ASSERT_TRUE(std::holds_alternative<DescriptionFault>(deeper));
    EXPECT_NE(std::get<DescriptionFault>(deeper).fault.find("arrays nested more than 32 deep"), std::string::npos)
        << std::get<DescriptionFault>(deeper).fault;
}

// Descriptions at fault, each with the place and the fault it is refused for.
struct BadCase {
    const char* json;
    // Compared whole, so it must be the exact place, with array positions counted from 0.
    const char* path;
    // Only a part of the message: the tests search for it, so the reader may add words around it
    // without breaking a case.
    const char* fault;
};

const std::string kNode = R"("node":{"name":"M","persistenceId":"M"})";

// Used by both the reader test and the program test, so a new row is checked in both. For a
// missing field the path names the object that lacks it, such as "$.node"; for a duplicate id it
// names the later of the two, such as "$.processors[1].id". The position case has one member and
// asks for position 1, so its allowed range is 0..0.
const BadCase kBadCases[] = {
    {"{", "$", "not JSON"},
    {R"({"processors":[]})", "$", "missing field \"node\""},
    {R"({"node":{"name":"M"},"processors":[]})", "$.node", "missing field \"persistenceId\""},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"slider","name":"S"}]}]})",
     "$.processors[0].controls[0].kind", "unknown kind \"slider\""},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"fader"}]}]})",
     "$.processors[0].controls[0]", "missing field \"name\""},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[]},{"id":"a","name":"B","controls":[]}]})",
     "$.processors[1].id", "duplicate id"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"fader","name":"F","id":6},{"kind":"knob","name":"K","id":6}]}]})",
     "$.processors[0].controls[1].id", "duplicate id"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"fader","name":"F","tables":[{"size":0,"interpolate":[0,1]}]}]}]})",
     "$.processors[0].controls[0].tables[0].size", "a value table of 0 entries"},
    {R"({"node":{"name":"M","persistenceId":"M"},"tables":[{"name":"T","size":0,"values":[]}],"processors":[]})",
     "$.tables[0].size", "a value table of 0 entries"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"fader","name":"F","tables":[{"size":3,"values":[1,2]}]}]}]})",
     "$.processors[0].controls[0].tables[0].values", "2 values for 3 entries"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"fader","name":"F","tables":[{"shared":"Nope"}]}]}]})",
     "$.processors[0].controls[0].tables[0].shared", "no shared table of that name"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"knobCellArray","name":"K","members":[{"kind":"switch","name":"S"}]}]}]})",
     "$.processors[0].controls[0].members[0].kind", "a member of this array is a knobCell"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"knobCellArray","name":"K","members":[{"kind":"switchArray","name":"S","members":[]}]}]}]})",
     "$.processors[0].controls[0].members[0].kind", "a member of this array is a knobCell"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"switch","name":"S","visibleName":7}]}]})",
     "$.processors[0].controls[0].visibleName", "not a text"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"knobCellArray","name":"K","members":[{"kind":"knobCell","name":"C"}],"children":[{"position":1,"control":{"kind":"knobCellArray","name":"D","members":[]}}]}]}]})",
     "$.processors[0].controls[0].children[0].position", "out of range 0..0"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","colour":1,"controls":[]}]})",
     "$.processors[0].colour", "unknown field"},
    {R"({"node":{"name":"M","persistenceId":"M","attributes":{"x":1}},"processors":[]})", "$.node.attributes.x",
     "not an attribute key"},
    {R"({"node":{"name":"M","persistenceId":"M"},"processors":[{"id":"a","name":"A","controls":[{"kind":"fader","name":"F","tables":[{"primitive":15,"size":2,"values":[0,1]}]}]}]})",
     "$.processors[0].controls[0].tables[0]", "a fader has no primitive 15"},
};

TEST(MixerDescription, ADescriptionAtFaultNamesThePlaceAndTheFault)
{
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.json);
        const auto read = Mixer::ReadMixerText(c.json);
        // Has to stop the test here: std::get on the next line would throw if the text had been
        // accepted.
        ASSERT_TRUE(std::holds_alternative<DescriptionFault>(read));
        const DescriptionFault& fault = std::get<DescriptionFault>(read);
        EXPECT_EQ(fault.path, c.path);
        EXPECT_NE(fault.fault.find(c.fault), std::string::npos) << fault.fault;
    }
}

// The program refuses each of them before it starts the library: one
// "description" line naming the file, the place and the fault, exit code 2.
TEST(MixerDescription, TheProgramStopsOnADescriptionAtFaultWithExitCodeTwo)
{
    // One home serves all the cases, so whatever any of the runs leaves behind is still there for
    // the count at the end.
    KyTestSettingsHome home;
    const std::string file = home.Folder() + "/bad.json";
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.json);
        {
            // The inner block closes the stream, and so writes out its buffer, before the program
            // opens the file. Truncating removes the previous case's text, which may be longer.
            std::ofstream out(file, std::ios::trunc);
            out << c.json;
        }
        ProbeProcess program({"--mixer", file}, {"DODOREZE_HOME=" + home.Folder()}, RAZEV_MIXER_APP_PATH);
        ASSERT_TRUE(program.Started());
        const std::vector<std::string> lines = program.RemainingLines(30000);
        EXPECT_EQ(program.Wait(), 2);
        // An assertion rather than an expectation, because the checks below read lines[0]. It also
        // makes any further output line a failure.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Field(lines[0], "kind"), "description") << lines[0];
        EXPECT_EQ(Field(lines[0], "file"), file) << lines[0];
        EXPECT_EQ(Field(lines[0], "path"), c.path) << lines[0];
        EXPECT_NE(Field(lines[0], "error").find(c.fault), std::string::npos) << lines[0];
    }
    // Nothing was written under its home: no library, no settings.
    size_t entries = 0;
    // The description file lies in the same folder and is skipped by name. Only the top level is
    // listed, which is enough, since a file in a new subfolder shows up as that subfolder.
    for (const auto& entry : std::filesystem::directory_iterator(home.Folder()))
        entries += entry.path().filename() != "bad.json" ? 1 : 0;
    EXPECT_EQ(entries, 0u);
}

// A path that cannot be opened counts as a fault of the description, while wrong arguments give a
// "usage" line: none at all, --mixer without its file, and an option the program does not know.
// Both kinds end with exit code 2 after a single line.
TEST(MixerDescription, AMissingFileAndBadArgumentsStopTheProgramToo)
{
    KyTestSettingsHome home;
    const struct {
        std::vector<std::string> args;
        const char* kind;
    } cases[] = {
        {{"--mixer", home.Folder() + "/none.json"}, "description"},
        {{}, "usage"},
        {{"--mixer"}, "usage"},
        {{"--colour", "red"}, "usage"},
    };
    for (const auto& c : cases) {
        ProbeProcess program(c.args, {"DODOREZE_HOME=" + home.Folder()}, RAZEV_MIXER_APP_PATH);
        const std::vector<std::string> lines = program.RemainingLines(30000);
        EXPECT_EQ(program.Wait(), 2);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Field(lines[0], "kind"), c.kind) << lines[0];
    }
}

}  // namespace
