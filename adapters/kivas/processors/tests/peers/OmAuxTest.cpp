// The aux-send page on real controls with the library running: one cell
// per send, published highest number first, named after the aux buses.
#include "adapters/kivas/processors/OmAux.h"

#include <gtest/gtest.h>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "client/KyClientText.h"
#include "client/RazevManager.h"

namespace {

class OmAuxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    // Runs before the fixture's members are destroyed, so link_ is still alive here.
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    // Builds the descriptor from a strip path such as Mixer|1|a1aux|Gain and returns the control
    // the page gives for it. Gain is declared with value type 2, the rest with 1.
    OmKyControl* Declare(int32_t id, const std::u16string& send, const std::u16string& name)
    {
        OmParameterDescriptor d;
        d.SetPath(u"Mixer|1|" + send + u"|" + name);
        d.SetDetail(u"Mixer|Vocal (1 - Mono Audio)");
        d.ParsePage();
        d.parameterId = id;
        d.valueType = name == u"Gain" ? 2 : 1;
        d.firstNumber = -144.5F;
        d.secondNumber = 0.0F;
        return aux_.AddParameter(d);
    }
    // The cell's labels, short, medium and long.
    static std::vector<std::string> Labels(OmKyControlKnobCell* cell)
    {
        std::vector<std::string> texts;
        KyPrimitiveControl* labels = nullptr;
        // An empty list for a missing cell or label primitive makes the comparison fail instead of
        // crashing the test.
        if (cell == nullptr || cell->Wrapper().GetPrimitive(3, labels) != 0 || labels == nullptr)
            return texts;
        for (int32_t length : {0, 1, 2}) {
            tString text;
            labels->GetValueAtString(0, text, length);
            texts.push_back(Utf8FromWide(text));
        }
        return texts;
    }

    // Order matters: the strip takes the link's address and the sends take the strip's, and
    // members are destroyed in reverse.
    HostLink link_;
    ShownProcessor strip_{&link_};
    OmAux aux_{&strip_, 24};
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(OmAuxTest, SendNumbersComeFromTheDigitsAfterTheFirstLetters)
{
    struct Case {
        const char16_t* field;
        int32_t number;
    };
    // Send numbers start at 0, so a1aux gives 0 and aa12aux gives 11. Without digits right after
    // the letters the result is -1. A number far below the int32 range has to end at INT32_MIN and
    // not wrap.
    for (const Case& c : {Case{u"a1aux", 0}, Case{u"a3aux", 2}, Case{u"aa12aux", 11}, Case{u"a aux", -1},
                          Case{u"a", -1}, Case{u"", -1}, Case{u"x-99999999999a", INT32_MIN}}) {
        EXPECT_EQ(OmAux::SendNumber(c.field), c.number) << Utf8FromWide(c.field);
    }
}

TEST_F(OmAuxTest, ASendsThreeParametersShareOneCell)
{
    OmKyControl* gain = Declare(11, u"a1aux", u"Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(Declare(12, u"a1aux", u"On"), gain);
    EXPECT_EQ(Declare(13, u"a1aux", u"Pre"), gain);
    // A name the cell does not take yields the null control, not nullptr.
    EXPECT_EQ(Declare(14, u"a1aux", u"Pan"), OmKyControl::GetNullControl());
    auto* cell = dynamic_cast<OmKyControlKnobCell*>(gain);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->KnobParameter(), 11);
    EXPECT_EQ(cell->SwitchParameter(), 12);
    EXPECT_EQ(cell->SecondSwitchParameter(), 13);
    EXPECT_EQ(aux_.Sends().size(), 1U);
    uint16_t size = 0;
    KyPrimitiveControl* knob = nullptr;
    ASSERT_EQ(cell->Wrapper().GetPrimitive(0, knob), 0);
    ASSERT_EQ(knob->GetValueTableSize(size), 0);
    EXPECT_EQ(size, 215);
}

TEST_F(OmAuxTest, SendsPublishHighestFirstAndTakeTheBusNames)
{
    // Declared as 1, 3, 2, 4 so that sorted order differs from declaration order.
    auto* first = dynamic_cast<OmKyControlKnobCell*>(Declare(11, u"a1aux", u"Gain"));
    auto* third = dynamic_cast<OmKyControlKnobCell*>(Declare(31, u"a3aux", u"Gain"));
    auto* second = dynamic_cast<OmKyControlKnobCell*>(Declare(21, u"a2aux", u"On"));
    Declare(41, u"a4aux", u"Level");  // a send without a cell
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Labels(first), (Texts{"*", "*", "*"}));

    // As the channel table names them: the aux strips "Aux A" then "Aux B",
    // position 0 the last declared; positions past the list name nothing.
    aux_.SetSendName(1, u"Aux A");
    // Until Publish the positions follow declaration: 0 is a1aux and 1 is a3aux.
    aux_.SetSendName(0, u"Aux B");
    // Four sends exist, so 4 is just past the end and -1 before the start.
    aux_.SetSendName(4, u"Aux C");
    aux_.SetSendName(-1, u"Aux D");
    aux_.Publish();
    EXPECT_EQ(Labels(first), (Texts{"A1", "A1", "Aux B"}));
    EXPECT_EQ(Labels(third), (Texts{"A3", "A3", "Aux A"}));
    // No name is given at position 2, where a2aux stands in both orders, so its labels stay.
    EXPECT_EQ(Labels(second), (Texts{"*", "*", "*"}));

    ASSERT_NE(aux_.KnobSet(), nullptr);
    // a4aux has no cell and leaves no gap: the cells fill 0 to 2 by falling send number.
    EXPECT_EQ(aux_.KnobSet()->GetCell({0, false}), third);
    EXPECT_EQ(aux_.KnobSet()->GetCell({1, false}), second);
    EXPECT_EQ(aux_.KnobSet()->GetCell({2, false}), first);
    EXPECT_EQ(aux_.KnobSet()->GetCell({3, false}), nullptr);
    EXPECT_EQ(strip_.FindControl(24, 0), third);
    EXPECT_EQ(first->memberIndex, 2);

    // Sorted now: position 0 is the highest send, which has no cell.
    aux_.SetSendName(0, u"Aux C");
    aux_.SetSendName(1, u"Aux D");
    EXPECT_EQ(Labels(third), (Texts{"A3", "A3", "Aux D"}));
    EXPECT_EQ(Labels(second), (Texts{"*", "*", "*"}));
    aux_.Refresh();
    // Requests follow the published order; the second field is the parameter id. The two gain
    // cells send two requests each, the cell with only a switch one.
    EXPECT_EQ(link_.Take(), (std::vector<std::string>{"17 31 0 -", "19 31 0 -", "2 21 0 -", "17 11 0 -", "19 11 0 -"}));
}
