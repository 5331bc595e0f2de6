// The dynamics page on real controls with the library running: the cells
// a tool set's parameters make, paired knobs, the held knob and the
// dynamics switch that a cell shows too.
#include "adapters/kivas/processors/OmDyn.h"

#include <gtest/gtest.h>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/processors/tests/ToolSetParameter.h"
#include "client/RazevManager.h"

namespace {

using Sent = std::vector<std::string>;

// Declared parameters go to dyn_, which answers with a knob cell, its stand-alone switch or the
// shared null control. Cells sit in a knob set by position and can be reached before Publish.
// Surface events enter through strip_, which routes them by control and member number, while host
// values are given straight to a control. Both ways change the library's primitives, which the
// helpers read back, and link_ records what is sent to the host.
class OmDynTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    // The defaults describe a float knob from 0 to 10. A refused parameter returns the null
    // control, which is an object and not nullptr, so tests must compare against GetNullControl.
    OmKyControl* Declare(int32_t id, const std::u16string& toolSet, const std::u16string& section,
                         const std::u16string& group, const std::u16string& name, uint16_t type = 2,
                         float maximum = 10.0F)
    {
        OmParameterDescriptor d;
        ToolSetParameter(d, id, toolSet, section, group, name, type, 0.0F, maximum);
        return dyn_.AddParameter(d);
    }
    OmKyControlKnobCell* Cell(int32_t position)
    {
        // The knob set exists only once a parameter has been claimed, so a lookup before that
        // gives null instead of failing.
        return dyn_.KnobSet() != nullptr ? dyn_.KnobSet()->GetCell({position, false}) : nullptr;
    }
    static float KnobValue(OmKyControlKnobCell& cell)
    {
        KyPrimitiveControl* knob = nullptr;
        // Lies below the 0 to 10 range of the knobs, so a failed read cannot pass for a real
        // value.
        float value = -1.0F;
        if (cell.Wrapper().GetPrimitive(0, knob) == 0 && knob != nullptr)
            knob->GetCurrentValueFloat(value);
        return value;
    }
    // Sets the state of the cell's touch primitive directly; no event passes through strip_, so
    // the cell has to look at the primitive itself.
    static void Touch(OmKyControlKnobCell& cell, uint16_t on)
    {
        KyPrimitiveControl* touch = nullptr;
        if (cell.Wrapper().GetPrimitive(1, touch) == 0 && touch != nullptr)
            touch->SetCurrentIndex(on, 0);
    }
    static uint16_t Index(OmKyControlKnobCell& cell, uint32_t primitive)
    {
        KyPrimitiveControl* p = nullptr;
        // No switch or knob state used here has this index, so a missing primitive shows up in the
        // comparison.
        uint16_t index = 9999;
        if (cell.Wrapper().GetPrimitive(primitive, p) == 0 && p != nullptr)
            p->GetCurrentIndex(index);
        return index;
    }

    // The order matters: strip_ takes the address of link_ and dyn_ that of strip_, and
    // destruction runs the other way round.
    HostLink link_;
    ShownProcessor strip_{&link_};
    // Events for the knob cells carry control number 22, with the position as member; the
    // stand-alone switch is found under 23.
    OmDyn dyn_{&strip_, 22, 23};
};

}  // namespace

TEST_F(OmDynTest, PairedKnobsMoveTogether)
{
    // One declaration fills positions 2 and 10, and the first of the pair is what the caller gets
    // back.
    OmKyControl* hold = Declare(40, u"Corvell", u"Dynamic", u"Hold Time", u"x");
    OmKyControlKnobCell* first = Cell(2);
    OmKyControlKnobCell* second = Cell(10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(hold, first);
    EXPECT_EQ(second->KnobParameter(), 40);
    // Given to the first cell only; the second must follow by itself. The number is taken from in
    // front of the unit.
    first->OnHostValueText(40, u"4.0 ms");
    EXPECT_NEAR(KnobValue(*first), 4.0F, 0.03F);
    EXPECT_NEAR(KnobValue(*second), 4.0F, 0.03F);
    dyn_.Publish();
    KyPrimitiveControl* knob = nullptr;
    ASSERT_EQ(second->Wrapper().GetPrimitive(0, knob), 0);
    // Now the other direction: the event names member 10, one line goes out for parameter 40, and
    // the knob at position 2 follows to index 0.
    strip_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 22, 10, 0, knob, 0, nullptr);
    EXPECT_EQ(link_.Take(), (Sent{"1 40 2 0"}));
    EXPECT_EQ(Index(*first, 0), 0);
}

TEST_F(OmDynTest, TheCompressorSwitchIsACellsSwitchAndAStandAloneOne)
{
    // Declared before the ratio knob, so the switch itself has to bring the cell at position 7
    // into being.
    OmKyControl* onOff = Declare(50, u"Corvell", u"Dynamic", u"Compressor", u"On/Off", 1, 1.0F);
    EXPECT_EQ(onOff, &dyn_.DynamicsSwitch());
    EXPECT_EQ(strip_.FindControl(23, 0), onOff);
    OmKyControlKnobCell* ratio = Cell(7);
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->SwitchParameter(), 50);
    EXPECT_EQ(dyn_.DynamicsSwitch().LinkedCell(), ratio);
    // The knob joins the cell the switch already made, which now carries parameter 51 on its knob
    // and 50 on its switch.
    EXPECT_EQ(Declare(51, u"Corvell", u"Dynamic", u"Compressor", u"Ratio"), ratio);
    EXPECT_EQ(ratio->KnobParameter(), 51);
    int32_t layout = 0;
    ASSERT_EQ(dyn_.DynamicsSwitch().Switch().GetAttributeUint32Int32(35, layout), 0);
    EXPECT_EQ(layout, 40);
    dyn_.Publish();
    KyPrimitiveControl* labels = nullptr;
    ASSERT_EQ(ratio->Wrapper().GetPrimitive(3, labels), 0);
    tString text;
    ASSERT_EQ(labels->GetValueAtString(0, text, 0), 0);
    EXPECT_EQ(text, u"cRat");

    // The host's state reaches both; a press on either shows on both.
    onOff->OnHostBool(50, 1);
    EXPECT_EQ(Index(*ratio, 8), 1);
    KyPrimitiveControl* key = nullptr;
    ASSERT_EQ(ratio->Wrapper().GetPrimitive(8, key), 0);
    // The state was 1, so the event's value 0 turns it off. The middle line sent carries that
    // value, while the lines around it go from 1 to 0 whatever was pressed.
    strip_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 22, 7, 8, key, 0, nullptr);
    EXPECT_EQ(link_.Take(), (Sent{"5 50 1 1", "1 50 1 0", "5 50 1 0"}));
    KyPrimitiveControl* shown = nullptr;
    ASSERT_EQ(dyn_.DynamicsSwitch().Switch().GetPrimitive(0, shown), 0);
    // Starts at neither switch state, so the 0 expected below must really have been read.
    uint16_t index = 9;
    ASSERT_EQ(shown->GetCurrentIndex(index), 0);
    EXPECT_EQ(index, 0);

    dyn_.Refresh();
    // Parameter 50 is asked for twice because both the cell and the stand-alone switch carry it.
    EXPECT_EQ(link_.Take(), (Sent{"17 51 0 -", "19 51 0 -", "2 50 0 -", "2 50 0 -"}));
}

TEST_F(OmDynTest, RowsOfTheOtherToolSetOrNoRowGetTheNullControl)
{
    OmKyControl* null = OmKyControl::GetNullControl();
    // The same section and group are accepted for the other tool set at the end of this test, so
    // only the tool set name decides here.
    EXPECT_EQ(Declare(1, u"Corvell", u"Limiter", u"Release", u"x"), null);
    EXPECT_EQ(Declare(2, u"Marbeck", u"Dynamic", u"Hold Time", u"x"), null);
    EXPECT_EQ(Declare(3, u"Marbeck", u"Limiter", u"DRC", u"Knee"), null);
    EXPECT_EQ(Declare(4, u"Other", u"Input", u"Gain", u"x"), null);
    // Four refused parameters must leave no empty knob set behind.
    EXPECT_EQ(dyn_.KnobSet(), nullptr);
    EXPECT_NE(Declare(5, u"Marbeck", u"Limiter", u"Release", u"x"), null);
}

TEST_F(OmDynTest, OnlyThePreAnticipationKnobHoldsWhileTouched)
{
    Declare(60, u"Marbeck", u"Limiter", u"DRC", u"Pre Anticipation Delai");
    Declare(61, u"Marbeck", u"Limiter", u"DRC", u"Offset");
    OmKyControlKnobCell* held = Cell(7);
    OmKyControlKnobCell* free = Cell(4);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(free, nullptr);
    // Both cells get the same touch and the same text, so a difference in the result comes from
    // the cells themselves.
    for (OmKyControlKnobCell* cell : {held, free}) {
        Touch(*cell, 1);
        cell->OnHostValueText(static_cast<uint32_t>(cell->KnobParameter()), u"5");
    }
    EXPECT_NEAR(KnobValue(*held), 0.0F, 0.03F);
    EXPECT_NEAR(KnobValue(*free), 5.0F, 0.03F);
    // Letting go is followed by a new host value; the test does not expect the one that came
    // during the touch to appear by itself.
    Touch(*held, 0);
    held->OnHostValueText(60, u"5");
    EXPECT_NEAR(KnobValue(*held), 5.0F, 0.03F);
}

TEST_F(OmDynTest, AFullChannelSetFillsItsPageAroundTwoBlanks)
{
    int32_t id = 0;
    struct Parameter {
        const char16_t* section;
        const char16_t* group;
        const char16_t* name;
    };
    // Eleven parameters fill fourteen of the sixteen positions, so some feed more than one cell,
    // as Hold Time does with 2 and 10.
    for (const Parameter& p :
         {Parameter{u"Input", u"Gain", u"x"}, Parameter{u"Output", u"Gain", u"x"},
          Parameter{u"Dynamic", u"Hold Time", u"x"}, Parameter{u"Dynamic", u"Release", u"x"},
          Parameter{u"Dynamic", u"Attack", u"x"}, Parameter{u"Dynamic", u"Compressor", u"DeCompressor On/Off"},
          Parameter{u"Dynamic", u"Compressor", u"Threshold"}, Parameter{u"Dynamic", u"Compressor", u"Ratio"},
          Parameter{u"Dynamic", u"Expander", u"Ratio Inv On/Off"}, Parameter{u"Dynamic", u"Expander", u"Threshold"},
          Parameter{u"Dynamic", u"Expander", u"Ratio"}})
        Declare(++id, u"Corvell", p.section, p.group, p.name);
    // Must come before the check: the two blank positions are expected to hold cells as well,
    // though no parameter made them.
    dyn_.Publish();
    for (int32_t position = 0; position < 16; ++position) {
        OmKyControlKnobCell* cell = Cell(position);
        ASSERT_NE(cell, nullptr) << position;
        const bool blank = position == 8 || position == 9;
        // A cell counts as used with either a knob or a switch parameter; -1 stands for no switch.
        EXPECT_EQ(cell->IsBound() || cell->SwitchParameter() != -1, !blank) << position;
    }
    EXPECT_EQ(Cell(16), nullptr);
}
