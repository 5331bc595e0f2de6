// The equaliser page on real controls with the library running: the band
// cells a tool set's parameters make, and the response curve the band
// model draws on the graph, read back from the library.
#include "adapters/kivas/processors/OmEq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/processors/tests/ToolSetParameter.h"
#include "client/KyClientText.h"
#include "client/KyPrimitiveGraph.h"
#include "client/RazevManager.h"

namespace {

using Points = std::vector<KyPrimitiveGraph::tPoint>;
using Sent = std::vector<std::string>;

constexpr float kTolerance = 1e-5F;
// The height of 0 dB on the graph, where a flat curve lies.
constexpr float kZeroY = 0.5298507F;

float YOf(float decibels)
{
    return kZeroY - decibels / 24.0F * 0.47014925F;
}

// The frequency axis has grid points 0 to 90, drawn from x 0.04 to 0.95; point 51 is at 51 / 90 *
// 0.91 + 0.04 = 0.555667.
float XOf(int32_t k)
{
    return static_cast<float>(k) / 90.0F * 0.91F + 0.04F;
}

// The grid point a drawn x stands for.
int32_t PointOf(float x)
{
    // Rounds instead of cutting off, because a float just below a whole number would otherwise
    // give the point before it.
    return static_cast<int32_t>(std::lround((x - 0.04F) / 0.91F * 90.0F));
}

// Values reach the band model of eq_ in two ways: set directly by band and role, or through cells
// made from declared parameters. A change to the model redraws the curve, which Curve reads back
// from the library's graph, so the tests compare what is really drawn. Surface events come in
// through strip_, which also decides whether the page is shown, and link_ records what goes to the
// host.
class OmEqTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0);
        // Follows Initialize in the suite's set-up, so the scales are there before the first OmEq
        // is built.
        CreateSharedScales();
    }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    // Gives an empty list if the primitive is no graph, so callers that index into the points
    // check the size first.
    Points Curve()
    {
        KyPrimitiveControl* primitive = nullptr;
        EXPECT_EQ(eq_.Graph().GetPrimitive(0, primitive), 0);
        Points points;
        if (auto* graph = dynamic_cast<KyPrimitiveGraph*>(primitive)) {
            EXPECT_EQ(graph->GetCurve(points), 0);
        }
        return points;
    }
    // One band enabled with these values.
    Points Band(int32_t type, float frequency, float gain)
    {
        // The type goes in as the host's value between 0 and 1, in quarter steps, and not as the
        // class number. Band index 2 is the third band, and values from an earlier call in the
        // same test are overwritten.
        eq_.SetBandValue(2, kEqRoleType, static_cast<float>(type) * 0.25F);
        eq_.SetBandValue(2, kEqRoleFrequency, frequency);
        eq_.SetBandValue(2, kEqRoleGain, gain);
        eq_.SetBandEnabled(2, true);
        return Curve();
    }
    // A declared equaliser parameter of a tool set.
    OmKyControl* Declare(int32_t id, const std::u16string& toolSet, const std::u16string& group,
                         const std::u16string& name, uint16_t type = 2, float minimum = 0.0F, float maximum = 1.0F)
    {
        OmParameterDescriptor d;
        // Sends "Corvell Strip" where another test sends plain "Corvell"; both have to be
        // recognised as the same tool set.
        ToolSetParameter(d, id, toolSet + u" Strip", u"Eq", group, name, type, minimum, maximum);
        return eq_.AddParameter(d);
    }
    void DeclareAll(const std::u16string& toolSet)
    {
        // Ids count up from 101, five for each band, so band 5 has 121 to 125 and the two switches
        // after the bands 126 and 127.
        int32_t id = 100;
        for (const char16_t* group : {u"Band #1", u"Band #2", u"Band #3", u"Band #4", u"Band #5"}) {
            Declare(++id, toolSet, group, u"Freq", 2, 20.0F, 20000.0F);
            Declare(++id, toolSet, group, u"Q", 2, 0.1F, 100.0F);
            Declare(++id, toolSet, group, u"Gain", 2, -24.0F, 24.0F);
            Declare(++id, toolSet, group, u"Type", 2, 0.0F, 1.0F);
            Declare(++id, toolSet, group, u"On/Off", 1, 0.0F, 1.0F);
        }
        Declare(++id, toolSet, u"PreDynamic On/Off", u"On", 1);
        Declare(++id, toolSet, u"Global On/Off", u"x", 1);
    }
    OmKyControlKnobCellEq* Cell(int32_t position, bool peer = false)
    {
        // Null means no knob set yet, no cell at that place, or a cell of another kind. The peer
        // flag picks the second cell that shares a position.
        return eq_.KnobSet() == nullptr
                   ? nullptr
                   : dynamic_cast<OmKyControlKnobCellEq*>(eq_.KnobSet()->GetCell({position, peer}));
    }

    HostLink link_;
    ShownProcessor strip_{&link_};
    // Cell events arrive under control number 19 and the global switch is found under 20.
    OmEq eq_{&strip_, 19, 20, 21};
};

}  // namespace

TEST_F(OmEqTest, AllBandsOffDrawAFlatCurve)
{
    eq_.DrawResponse();
    const Points points = Curve();
    // Every third grid point from 0 to 90 is drawn when no peak needs more: 90 / 3 + 1 = 31.
    ASSERT_EQ(points.size(), 31U);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, XOf(static_cast<int32_t>(i) * 3), kTolerance) << i;
        EXPECT_NEAR(points[i].y, kZeroY, kTolerance) << i;
    }
    EXPECT_NEAR(points.front().x, 0.04F, kTolerance);
    EXPECT_NEAR(points.back().x, 0.95F, kTolerance);
}

TEST_F(OmEqTest, APeakIsSampledFinelyWithinAnOctaveAndReachesItsGain)
{
    const Points points = Band(kEqPeak, 1000.0F, 12.0F);
    // The fine part replaces some of the coarse steps: 15 points from 0 to 42, 16 single steps
    // from 45 to 60 and 10 from 63 to 90 make 41.
    ASSERT_EQ(points.size(), 41U);
    std::vector<int32_t> drawn;
    for (const auto& p : points)
        drawn.push_back(PointOf(p.x));
    std::vector<int32_t> expected;
    for (int32_t k = 0; k <= 42; k += 3)
        expected.push_back(k);
    for (int32_t k = 45; k <= 60; ++k)
        expected.push_back(k);
    for (int32_t k = 63; k <= 90; k += 3)
        expected.push_back(k);
    EXPECT_EQ(drawn, expected);
    // Index 21 is six single steps after the 15 coarse points, so it stands for grid point 45 + 6
    // = 51.
    EXPECT_NEAR(points[21].x, XOf(51), kTolerance);
    EXPECT_NEAR(points[21].y, YOf(12.0F), kTolerance);

    // Off the grid, the peak is drawn at the point the search ends on.
    const Points snapped = Band(kEqPeak, 1050.0F, 12.0F);
    // 1050 Hz is moved to the grid frequency 1111.111 and not back to 1000, so the top is expected
    // one point further right, at 52.
    EXPECT_FLOAT_EQ(eq_.SnapFrequency(1050.0F), 1111.111F);
    // The highest point of the curve has the smallest y.
    const auto top =
        std::min_element(snapped.begin(), snapped.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    EXPECT_EQ(PointOf(top->x), 52);
    EXPECT_NEAR(top->y, YOf(12.0F), kTolerance);
}

TEST_F(OmEqTest, ShelvesAndCutsShapeTheEnds)
{
    struct Case {
        int32_t type;
        float gain;
        float firstDb;
        float lastDb;
    };
    // A low shelf moves the left end by its gain and leaves the right end at 0 dB; a high shelf
    // does the reverse, for boost and cut alike.
    for (const Case& c : {Case{kEqLowShelf, 6.0F, 6.0F, 0.0F}, Case{kEqLowShelf, -6.0F, -6.0F, 0.0F},
                          Case{kEqHighShelf, -6.0F, 0.0F, -6.0F}, Case{kEqHighShelf, 6.0F, 0.0F, 6.0F}}) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.gain);
        const Points points = Band(c.type, 1000.0F, c.gain);
        ASSERT_EQ(points.size(), 31U);
        // The wider tolerance, about 0.1 dB on this scale, allows for a shelf that comes close to
        // its gain at the edge without meeting it exactly.
        EXPECT_NEAR(points.front().y, YOf(c.firstDb), 0.002F);
        EXPECT_NEAR(points.back().y, YOf(c.lastDb), 0.002F);
    }
    // The low end of a low cut is out of range: the curve starts at the
    // last point below it, at the bottom edge.
    const Points cut = Band(kEqLowCut, 1000.0F, 0.0F);
    ASSERT_FALSE(cut.empty());
    // The points before 30 are left out altogether, so the first one drawn is not at the left edge
    // of the graph.
    EXPECT_NEAR(cut.front().x, XOf(30), kTolerance);
    EXPECT_NEAR(cut.front().y, 1.0F, kTolerance);
    EXPECT_LT(cut[1].y, 1.0F);
    // Far above the cut frequency the curve has returned to 0 dB.
    EXPECT_NEAR(cut.back().y, kZeroY, 0.002F);
}

TEST_F(OmEqTest, TypeValuesFallIntoTheirClasses)
{
    struct Case {
        float value;
        int32_t type;
    };
    // Each class lies around a multiple of 0.25 and changes halfway: 0.124 / 0.25 = 0.496 rounds
    // to the first class, 0.125 / 0.25 = 0.5 to the second. A value beyond the range, such as 7.0,
    // counts as the last class.
    for (const Case& c :
         {Case{0.0F, kEqLowCut}, Case{0.124F, kEqLowCut}, Case{0.125F, kEqLowShelf}, Case{0.5F, kEqPeak},
          Case{0.75F, kEqHighShelf}, Case{0.875F, kEqHighCut}, Case{7.0F, kEqHighCut}}) {
        eq_.SetBandValue(4, kEqRoleType, c.value);
        EXPECT_EQ(eq_.Band(4).type, c.type) << c.value;
    }
}

TEST_F(OmEqTest, ABandsOnOffBeforeItsGainMakesTheGainCell)
{
    // The switch has no cell of its own, so it creates the gain cell of its band and waits there
    // for the knob parameter.
    OmKyControl* onOff = Declare(31, u"Corvell", u"Band #3", u"On/Off", 1);
    OmKyControlKnobCellEq* gain = Cell(5);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(onOff, gain);
    EXPECT_EQ(gain->Role(), kEqRoleGain);
    // Bands count from 0 in the model, so "Band #3" is 2.
    EXPECT_EQ(gain->Band(), 2);
    // Bound refers to the knob parameter; a cell with just a switch does not count.
    EXPECT_FALSE(gain->IsBound());
    EXPECT_EQ(Declare(32, u"Corvell", u"Band #3", u"Gain", 2, -24.0F, 24.0F), gain);
    EXPECT_EQ(gain->KnobParameter(), 32);
    EXPECT_EQ(gain->SwitchParameter(), 31);
    // The type cell shares position 5 as the peer, although no type parameter has been declared
    // yet.
    ASSERT_NE(Cell(5, true), nullptr);
    EXPECT_EQ(Cell(5, true)->Role(), kEqRoleType);

    eq_.Publish();
    KyPrimitiveControl* labels = nullptr;
    ASSERT_EQ(gain->Wrapper().GetPrimitive(3, labels), 0);
    // Length 0 asks for the short label; 1 and 2 both give the long one.
    for (auto [length, text] : {std::pair{0, u"G3"}, std::pair{1, u"Gain 3"}, std::pair{2, u"Gain 3"}}) {
        tString shown;
        ASSERT_EQ(labels->GetValueAtString(0, shown, length), 0);
        EXPECT_EQ(shown, text);
    }
}

TEST_F(OmEqTest, ToolSetsPublishTheirPages)
{
    struct Case {
        const char16_t* toolSet;
        int32_t positions;
        std::vector<int32_t> blank;
    };
    for (const Case& c : {Case{u"Corvell", 10, {}}, Case{u"Marbeck", 16, {8, 9, 10, 11, 13}}}) {
        SCOPED_TRACE(Utf8FromWide(c.toolSet));
        // Each case fills an OmEq of its own, so cells from the first tool set cannot count for
        // the second.
        OmEq eq(&strip_, 19, 20, 21);
        int32_t id = 100;
        OmParameterDescriptor d;
        for (const char16_t* group : {u"Band #1", u"Band #2", u"Band #3", u"Band #4", u"Band #5"}) {
            for (const char16_t* name : {u"Freq", u"Q", u"Gain", u"Type", u"On/Off"}) {
                ToolSetParameter(d, ++id, c.toolSet, u"Eq", group, name, 1);
                EXPECT_NE(eq.AddParameter(d), OmKyControl::GetNullControl());
            }
        }
        ToolSetParameter(d, ++id, c.toolSet, u"Eq", u"PreDynamic On/Off", u"On", 1);
        OmKyControl* preDynamic = eq.AddParameter(d);
        // The empty blank list marks the Corvell case here: that tool set refuses the pre-dynamics
        // switch, while Marbeck takes it.
        EXPECT_EQ(preDynamic == OmKyControl::GetNullControl(), c.blank.empty());
        eq.Publish();
        for (int32_t position = 0; position < c.positions; ++position) {
            OmKyControlKnobCell* cell = eq.KnobSet()->GetCell({position, false});
            ASSERT_NE(cell, nullptr) << position;
            // Blank positions must still hold a cell, but one without a knob or switch parameter.
            const bool blank = std::find(c.blank.begin(), c.blank.end(), position) != c.blank.end();
            EXPECT_EQ(cell->IsBound() || cell->SwitchParameter() != -1, !blank) << position;
            // Surface events name a cell by its member number, so this must agree with the
            // position.
            EXPECT_EQ(cell->memberIndex, position);
        }
        EXPECT_EQ(eq.KnobSet()->GetCell({c.positions, false}), nullptr);
    }
}

TEST_F(OmEqTest, UnclaimedParametersGetTheNullControl)
{
    OmKyControl* null = OmKyControl::GetNullControl();
    EXPECT_EQ(Declare(1, u"Other", u"Band #1", u"Freq"), null);
    // These three fail for different reasons: an unknown value name, a switch this tool set does
    // not have, and a band beyond the fifth.
    EXPECT_EQ(Declare(2, u"Corvell", u"Band #2", u"Level"), null);
    EXPECT_EQ(Declare(3, u"Corvell", u"PreDynamic On/Off", u"On"), null);
    EXPECT_EQ(Declare(4, u"Corvell", u"Band #6", u"Freq"), null);
    EXPECT_EQ(eq_.KnobSet(), nullptr);
    // Nothing claimed: nothing published.
    eq_.Publish();
    // Publish fills blank positions of an existing page but must not start a page when no
    // parameter was claimed.
    EXPECT_EQ(eq_.KnobSet(), nullptr);
}

TEST_F(OmEqTest, HostValuesAndSwitchesMoveTheBandModel)
{
    DeclareAll(u"Marbeck");
    eq_.Publish();
    // Band 5 sits at positions 0 and 1.
    OmKyControlKnobCellEq* freq = Cell(0);
    OmKyControlKnobCellEq* gain = Cell(1);
    OmKyControlKnobCellEq* type = Cell(1, true);
    ASSERT_NE(freq, nullptr);
    ASSERT_NE(type, nullptr);
    freq->OnHostValueText(static_cast<uint32_t>(freq->KnobParameter()), u"1000 Hz");
    EXPECT_FLOAT_EQ(eq_.Band(4).frequency, 1000.0F);
    gain->OnHostValueText(static_cast<uint32_t>(gain->KnobParameter()), u"12.0 dB");
    EXPECT_FLOAT_EQ(eq_.Band(4).gain, 12.0F);
    // The type arrives as a name and not as a number; the cell has to turn it into the class.
    type->OnHostValueText(static_cast<uint32_t>(type->KnobParameter()), u"Low Shlv");
    EXPECT_EQ(eq_.Band(4).type, kEqLowShelf);
    type->OnHostValueText(static_cast<uint32_t>(type->KnobParameter()), u"Bell");
    EXPECT_EQ(eq_.Band(4).type, kEqPeak);
    // The band now has a 12 dB peak but is still off, so the curve keeps its 31 coarse points.
    // Switching it on below adds the fine ones and gives 41.
    EXPECT_EQ(Curve().size(), 31U);
    // The gain cell carries the band's switch, so the host's on/off is delivered there.
    gain->OnHostBool(static_cast<uint32_t>(gain->SwitchParameter()), 1);
    EXPECT_TRUE(eq_.Band(4).enabled);
    EXPECT_EQ(Curve().size(), 41U);
    // The type cell mirrors the band's switch.
    KyPrimitiveControl* typeSwitch = nullptr;
    ASSERT_EQ(type->Wrapper().GetPrimitive(8, typeSwitch), 0);
    uint16_t index = 9;
    ASSERT_EQ(typeSwitch->GetCurrentIndex(index), 0);
    EXPECT_EQ(index, 1);

    // A press on the surface switches the band at once.
    link_.Take();
    KyPrimitiveControl* press = nullptr;
    ASSERT_EQ(gain->Wrapper().GetPrimitive(8, press), 0);
    // Member 1 and primitive 8 address the switch of the gain cell; the value 0 turns the band off
    // without waiting for an answer from the host.
    strip_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 19, 1, 8, press, 0, nullptr);
    EXPECT_FALSE(eq_.Band(4).enabled);
    EXPECT_EQ(link_.Take().size(), 3U);

    // The pre-dynamics switch is no band's.
    OmKyControlKnobCellEq* preDynamic = Cell(12);
    ASSERT_NE(preDynamic, nullptr);
    // Puts band 0 in a known off state, so that a pre-dynamics "on" wrongly applied to it would be
    // seen.
    eq_.SetBandEnabled(0, false);
    preDynamic->OnHostBool(static_cast<uint32_t>(preDynamic->SwitchParameter()), 1);
    ASSERT_EQ(preDynamic->Wrapper().GetPrimitive(8, press), 0);
    // Repeats the "on" from the surface, since host values and presses reach the cell by different
    // ways.
    strip_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 19, 12, 8, press, 1, nullptr);
    EXPECT_FALSE(eq_.Band(0).enabled);

    // Hidden, the host's values leave the model alone.
    strip_.Show(0);
    freq->OnHostValueText(static_cast<uint32_t>(freq->KnobParameter()), u"500 Hz");
    EXPECT_FLOAT_EQ(eq_.Band(4).frequency, 1000.0F);
}

TEST_F(OmEqTest, TheGlobalSwitchIsBoundOnceAndRefreshedAfterTheCells)
{
    OmKyControl* first = Declare(90, u"Corvell", u"Global On/Off", u"On", 1);
    EXPECT_EQ(first, &eq_.GlobalSwitch());
    // The second declaration gets the same control, but the switch stays with parameter 90, as the
    // refresh at the end shows.
    EXPECT_EQ(Declare(91, u"Corvell", u"Global On/Off", u"On", 1), first);
    EXPECT_EQ(strip_.FindControl(20, 0), first);
    Declare(10, u"Corvell", u"Band #5", u"Freq", 2, 20.0F, 20000.0F);
    eq_.Publish();
    // Drops whatever declaring and publishing sent, so the comparison sees the refresh alone.
    link_.Take();
    eq_.Refresh();
    // The cell's knob is asked for first and the global switch last, with no line for the second
    // id, 91.
    EXPECT_EQ(link_.Take(), (Sent{"17 10 0 -", "19 10 0 -", "2 90 0 -"}));
}
