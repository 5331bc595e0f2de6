// The mix unit's knob modes through real processes (DeravuMixRig):
// every strip of P carries the root knob-cell array of the sections with
// an equaliser of twelve cells and a pan of one cell of five values. "EQ"
// tapped on the simulated unit puts the selected strip's knobs on P's
// equaliser, the knobs show its cells in pairs from the far end, and
// "Page Right" moves them eight cells on, once; with flip, the fader turns
// the pan cell of its strip.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

// The knob-cell array of the sections and, in it, the equaliser (3) and
// the pan (5); a cell's knob is its primitive 0.
const std::string kEqCell = "20/c3/";
const std::string kPanCell = "20/c5/";

// A knob cell: its knob, its touch, its name and the LEDs of its top (7)
// and bottom (9) switch.
std::string Cell(const std::string& name, int values)
{
    return R"({"kind": "knobCell", "name": ")" + name + R"(", "tables": [{"primitive": 0, "size": )" +
           std::to_string(values) + R"(, "interpolate": [0, )" + std::to_string(values - 1) +
           R"(]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}, {"primitive": 3, "type": "text", "size": 1,
  "values": [")" +
           name + R"("]}, {"primitive": 7, "size": 2, "interpolate": [0, 1]},
  {"primitive": 9, "size": 2, "interpolate": [0, 1]}]})";
}

// A CONTROL message the unit received for the top (7) or bottom (9)
// switch LED of strip s's knob cell.
std::string CellLed(int strip, int primitive, int on)
{
    return "\"section\":" + std::to_string(strip) + ",\"control\":5,\"primitive\":" + std::to_string(primitive) +
           ",\"value\":" + std::to_string(on) + "}";
}

std::string Cells(const std::string& prefix, int count, int values)
{
    std::string cells;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            cells += ",";
        cells += Cell(prefix + std::to_string(i), values);
    }
    return cells;
}

// A CONTROL message the unit received for that LED of the navigation keys.
std::string NavLed(int key, int on)
{
    return "\"section\":8,\"control\":" + std::to_string(key) + ",\"primitive\":1,\"value\":" + std::to_string(on) +
           "}";
}

// The unit's keys and the knob of strip 0 as the unit sends them.
const std::string kEqDown = "0008040000000001";
const std::string kEqUp = "0008040000000000";
const std::string kAuxDown = "0008050000000001";
const std::string kAuxUp = "0008050000000000";
const std::string kPageRightDown = "0008020000000001";
const std::string kPageRightUp = "0008020000000000";
const std::string kChanDown = "0008070000000001";
const std::string kChanUp = "0008070000000000";
const std::string kShiftLeftTap = "000A020000000001000A020000000000";
const std::string kKnobTouch = "0000050100000001";
const std::string kKnobRelease = "0000050100000000";
const std::string kKnobTurn = "0000050000000032";
const std::string kKnobTurnBack = "000005000000FFCE";
constexpr int kPageLeftKey = 1;
constexpr int kPageRightKey = 2;

// P: eight strips "strip1" to "strip8", each with a fader of 1024 levels
// and its touch, a select switch with its LED and the further controls
// given; the application is called name.
std::string KnobFixture(const std::string& name, const std::string& controls)
{
    std::string processors;
    for (int strip = 1; strip <= 8; ++strip) {
        const std::string n = std::to_string(strip);
        if (strip > 1)
            processors += ",";
        processors += R"({"id": "strip)" + n + R"(", "name": "Audio )" + n +
                      R"(", "kind": 0, "attributes": {"44": "Audio", "47": )" + std::to_string(strip - 1) +
                      R"(, "76": 0}, "controls": [)" + controls + R"({"kind": "fader", "name": "Volume", "id": 6,
  "layout": [[2, 6]], "tables": [{"size": 1024, "interpolate": [0, 1023]}, {"primitive": 1, "size": 2,
  "interpolate": [0, 1]}]}, {"kind": "switch", "name": "Select", "id": 4, "layout": [[2, 10]],
  "tables": [{"size": 2, "interpolate": [0, 1]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}]}]})";
    }
    return R"({"node": {"name": ")" + name + R"(", "persistenceId": ")" + name + R"(", "application": ")" + name +
           R"(", "type": "Mixer"}, "processors": [)" + processors + "]}";
}

class DeravuKnobModesTest : public DeravuMixRig {
protected:
    // P's application is named apart from the other rigs' of the namespace.
    DeravuKnobModesTest() : DeravuMixRig("Knobs" + std::to_string(getpid()), "knobs", 0x06) {}
    void SetUp() override { Start(KnobFixture(name_, StripControls())); }
    // Strip1 is selected.
    void BeforeFocus() override { ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 4 1 1"))); }
    // The unit's faders reach 1023.
    void BeforeLink() override { ASSERT_TRUE(Succeeded(unit_->Command("info16 62 1023"))); }

    // Controls each strip of P holds besides its fader and select switch
    // (JSON, each followed by a comma).
    virtual std::string StripControls() const
    {
        return R"({"kind": "knobCellArray", "name": "Sections", "id": 20, "layout": [[2, 21]], "pages": [0, 8],
  "members": [)" +
               Cells("Section ", 12, 100) + R"(], "children": [{"position": 3, "control": {"kind": "knobCellArray",
  "name": "EQ bands", "members": [)" +
               Cells("Band ", 12, 100) + R"(]}}, {"position": 5, "control": {"kind": "knobCellArray", "name": "Pan",
  "members": [)" +
               Cells("Pan ", 1, 5) + R"(]}}]},
  {"kind": "switch", "name": "EQ Select", "id": 33, "layout": [[2, 33]], "switchMode": 2,
  "tables": [{"size": 3, "interpolate": [0, 2]}]},)";
    }
    // P's index of a primitive of strip1's control; -1 when P does not say.
    int Index(const std::string& control, int primitive = 0)
    {
        const std::string line = p_->Command("getindex strip1 " + control + " " + std::to_string(primitive));
        const size_t at = line.find("\"index\":");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
    }
    // Whether P's index comes to satisfy the test before the deadline.
    template <typename Test>
    bool IndexBecomes(const std::string& control, Test test)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        while (std::chrono::steady_clock::now() < end) {
            if (test(Index(control)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(DeravuKnobModesTest, ShortEqShowsTheSelectedStripsEqualiserAndPageRightMovesItsCellsOnOnce)
{
    // The equaliser's cell 6 lights its top switch, cell 7 its bottom one.
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 " + kEqCell + "6 7 1")));
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 " + kEqCell + "7 9 1")));
    // A short "EQ": the equaliser's mode in channel mode, on strip1.
    UnitSends(kEqDown + kEqUp);
    EXPECT_TRUE(IndexBecomes("33", [](int index) { return index == 1; })) << "P's equaliser was never selected";
    EXPECT_FALSE(unit_->Line(NavLed(kPageRightKey, 1)).empty()) << "twelve cells: more to the right";
    // The first knob shows cell 6, the second cell 7: their LEDs follow,
    // sent with the knobs before the page keys' LEDs or after them.
    EXPECT_FALSE(unit_->SeenOrLine(CellLed(0, 7, 1)).empty()) << "strip 0's top switch stayed dark";
    EXPECT_FALSE(unit_->SeenOrLine(CellLed(1, 9, 1)).empty()) << "strip 1's bottom switch stayed dark";
    EXPECT_TRUE(unit_->Seen(CellLed(0, 9, 1)).empty());
    // P lights cell 7's top switch while the second knob shows it.
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 " + kEqCell + "7 7 1")));
    EXPECT_FALSE(unit_->Line(CellLed(1, 7, 1)).empty()) << "P's change of a shown cell never reached the unit";

    // The first knob turns the equaliser's cell 6 (pairs from the far end).
    UnitSends(kKnobTouch + kKnobTurn);
    EXPECT_TRUE(IndexBecomes(kEqCell + "6", [](int index) { return index > 0; })) << "the knob missed cell 6";
    EXPECT_EQ(Index(kEqCell + "0"), 0);
    UnitSends(kKnobRelease);

    // "Page Right": the knobs show cells 8 on; the first knob cell 8.
    UnitSends(kPageRightDown + kPageRightUp);
    EXPECT_FALSE(unit_->Line(NavLed(kPageLeftKey, 1)).empty()) << "paged on: more to the left";
    EXPECT_FALSE(unit_->Line(NavLed(kPageRightKey, 0)).empty()) << "nothing further to the right";
    UnitSends(kKnobTouch + kKnobTurn);
    int eighth = 0;
    EXPECT_TRUE(IndexBecomes(kEqCell + "8", [&](int index) { return (eighth = index) > 0; }))
        << "paging never reached P";

    // Again: refused (16 is past the twelve cells); the knob stays on 8
    // and turns it back down.
    UnitSends(kPageRightDown + kPageRightUp + kKnobTurnBack);
    EXPECT_TRUE(IndexBecomes(kEqCell + "8", [&](int index) { return index < eighth; })) << "the page moved on";
}

TEST_F(DeravuKnobModesTest, WithFlipTheFaderTurnsThePanCellAcrossItsFiveValues)
{
    // The pan cell at the middle of its five values; the shift layer
    // latched, "Chan" flips faders and knobs: strip 0's motor fader shows
    // the cell (2 × 1023 / 4).
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 " + kPanCell + "0 0 2")));
    UnitSends(kShiftLeftTap + kChanDown + kChanUp);
    EXPECT_FALSE(unit_->Line("\"section\":0,\"control\":0,\"primitive\":0,\"value\":511}").empty())
        << "the motor fader does not show the pan cell";
    // Strip 0's fader touched, then at the top and near the bottom of its
    // 1023: the pan cell's last value, then its first (255 × 4 / 1023 = 0).
    UnitSends(
        "1B000001"
        "00000001"
        "00003039");
    UnitSends(
        "00000000"
        "000003FF");
    EXPECT_TRUE(IndexBecomes(kPanCell + "0", [](int index) { return index == 4; })) << "the fader missed the pan";
    UnitSends(
        "00000000"
        "000000FF");
    EXPECT_TRUE(IndexBecomes(kPanCell + "0", [](int index) { return index == 0; }));
}

// Strip1's own page switches (the strip's first and second strip switch)
// light the page keys.
class DeravuOwnPageKeysTest : public DeravuKnobModesTest {
protected:
    std::string StripControls() const override
    {
        return DeravuKnobModesTest::StripControls() +
               R"({"kind": "switch", "name": "Page Left", "id": 37, "layout": [[2, 76]],
  "tables": [{"size": 2, "interpolate": [0, 1]}]},
  {"kind": "switch", "name": "Page Right", "id": 38, "layout": [[2, 77]],
  "tables": [{"size": 2, "interpolate": [0, 1]}]},)";
    }
    // The fader level, set after the switches, reaches the unit's motor
    // fader: strip1's values reach Deravu.
    void FaderReachedTheUnit(int level)
    {
        ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 6 0 " + std::to_string(level))));
        ASSERT_FALSE(
            unit_->Line("\"section\":0,\"control\":0,\"primitive\":0,\"value\":" + std::to_string(level) + "}").empty())
            << "strip1's values never reached the unit";
    }
    // The page LEDs are worked out when a mode key is pressed, from the
    // switches' values as Deravu has them. A switch travels straight and the
    // fader batched, so the fader's level does not tell that the switch is
    // there too: the key is pressed again, within one deadline, until the
    // LED shows the switch.
    bool PressUntilLit(const std::string& key, int pageKey)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        while (std::chrono::steady_clock::now() < end) {
            UnitSends(key);
            if (!unit_->Line(NavLed(pageKey, 1), kPressMs).empty())
                return true;
        }
        return false;
    }
    static constexpr int kPressMs = 2000;
};

TEST_F(DeravuOwnPageKeysTest, ThePageKeysShowTheApplicationsOwnPageSwitches)
{
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 37 0 1")));
    FaderReachedTheUnit(300);
    EXPECT_TRUE(PressUntilLit(kEqDown + kEqUp, kPageLeftKey)) << "P's page-left switch is on";

    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 37 0 0")));
    ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 38 0 1")));
    FaderReachedTheUnit(600);
    EXPECT_TRUE(PressUntilLit(kAuxDown + kAuxUp, kPageRightKey)) << "P's page-right switch is on";
    EXPECT_FALSE(unit_->Seen(NavLed(kPageLeftKey, 0)).empty()) << "P's page-left switch went off";
}

}  // namespace
