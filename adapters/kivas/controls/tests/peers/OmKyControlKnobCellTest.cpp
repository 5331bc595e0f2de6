// The knob cell on a real knob-cell control with the library running:
// surface turns and presses go to the host, host values, texts and
// positions move the cell, its partners and its mirrored switch.
#include "adapters/kivas/controls/OmKyControlKnobCell.h"

#include <gtest/gtest.h>

#include <limits>

#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmShortenText.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyClientText.h"
#include "client/RazevManager.h"

namespace {

constexpr int32_t kKnob = 3001;
constexpr int32_t kSwitch = 3002;
constexpr int32_t kSecond = 3003;
constexpr int32_t kText = 3004;
constexpr int32_t kPartner = 3005;

using Sent = std::vector<std::string>;

class OmKyControlKnobCellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }

    void SetUp() override
    {
        cell_.SetLabels(u"Gain", true, u"Gn", u"Gain", u"Gain", &processor_);
        partner_.SetLabels(u"Gain 2", true, u"Gn2", u"Gain 2", u"Gain 2", &processor_);
        // Both cells sit in control 0 as members 0 and 1. Surface relies on this pairing when it
        // picks a cell by its member number.
        processor_.RegisterControl(0, 0, &cell_);
        processor_.RegisterControl(0, 1, &partner_);
    }
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    static KyPrimitiveControl* Primitive(OmKyControlKnobCell& cell, uint32_t index)
    {
        KyPrimitiveControl* primitive = nullptr;
        EXPECT_EQ(cell.Wrapper().GetPrimitive(index, primitive), 0);
        return primitive;
    }
    static uint16_t Index(OmKyControlKnobCell& cell, uint32_t primitive)
    {
        uint16_t index = 9999;
        if (KyPrimitiveControl* p = Primitive(cell, primitive)) {
            EXPECT_EQ(p->GetCurrentIndex(index), 0);
        }
        return index;
    }
    static float KnobValue(OmKyControlKnobCell& cell)
    {
        // Lies far outside the knob ranges bound in these tests, so a failed read cannot be taken
        // for a real value.
        float value = -9999.0F;
        if (KyPrimitiveControl* p = Primitive(cell, 0)) {
            EXPECT_EQ(p->GetCurrentValueFloat(value), 0);
        }
        return value;
    }
    // A surface event of a cell's primitive, as the library reports it.
    void Surface(uint32_t member, uint32_t primitive, uint16_t value, void* request = nullptr,
                 tEVT event = kEVT_PRIM_StateChange)
    {
        // Must agree with the registration in SetUp: the processor finds the cell by member, while
        // the primitive passed with the event is taken from the cell chosen here.
        OmKyControlKnobCell& cell = member == 0 ? cell_ : partner_;
        processor_.OnPrimitiveCallback(event, 0, 0, member, primitive, Primitive(cell, primitive), value, request);
    }
    // The surface's touch sense of a cell, as the library sets it.
    static void Touch(OmKyControlKnobCell& cell, uint16_t on)
    {
        // Sets the touch state in the primitive without reporting an event. The cell therefore
        // sees itself touched when a host value arrives, but no touch message goes to the host,
        // unlike with Surface on primitive 1.
        if (KyPrimitiveControl* p = Primitive(cell, 1))
            p->SetCurrentIndex(on, 0);
    }

    HostLink link_;
    ShownProcessor processor_{&link_};
    OmKyControlKnobCell cell_;
    OmKyControlKnobCell partner_;
};

}  // namespace

TEST_F(OmKyControlKnobCellTest, ATurnSendsTheTableValueAndMovesThePartnerSilently)
{
    // The range of 60 is divided into steps of 0.25, which makes 240 the last index. Index 240
    // therefore sends 12 and index 0 sends -48.
    cell_.BindKnob(kKnob, OmScale::kLinear, -48.0F, 12.0F, 1, true, false);
    partner_.BindKnob(kPartner, OmScale::kLinear, -48.0F, 12.0F, 1, true, false);
    cell_.SetValuePartner(&partner_);
    Surface(0, 1, 1);
    Surface(0, 0, 240);
    Surface(0, 0, 0);
    Surface(0, 1, 0);
    EXPECT_EQ(link_.Take(), (Sent{"5 3001 1 1", "1 3001 2 12", "1 3001 2 -48", "5 3001 1 0"}));
    EXPECT_EQ(Index(partner_, 0), 0);
    Surface(0, 0, 120);
    EXPECT_EQ(Index(partner_, 0), 120);
    // One message for one turn: the partner moved to the same index but did not send its own
    // parameter.
    EXPECT_EQ(link_.Take().size(), 1U);
}

TEST_F(OmKyControlKnobCellTest, AnIndexWithoutATableValueSendsNothing)
{
    // No knob bound: the knob primitive holds no table.
    Surface(0, 0, 5);
    // In text mode a plain state change sends nothing either; there the knob's position goes out
    // when the surface requests a text.
    cell_.BindKnob(kKnob, OmScale::kText, 0.0F, 0.0F, 1, false, false);
    Surface(0, 0, 5);
    EXPECT_TRUE(link_.Take().empty());
}

TEST_F(OmKyControlKnobCellTest, HostValueTextsSetTheKnobFromTheirLeadingNumber)
{
    cell_.BindKnob(kKnob, OmScale::kLinear, -48.0F, 12.0F, 1, false, false);
    struct Case {
        const char16_t* text;
        float shown;
    };
    // The rows run in order on one cell, because a text that yields no value must leave the
    // previous one standing. "dB" keeps -12.5 and "." keeps 10. Leading spaces, a plus sign and an
    // exponent are read, and whatever follows the number is ignored, so "1e1x" gives 10. "1e99"
    // does not fit a float and is dropped, not clamped to the maximum of 12.
    for (const Case& c : {Case{u"-12.5 dB", -12.5F}, Case{u"dB", -12.5F}, Case{u"  +6", 6.0F}, Case{u"1e1x", 10.0F},
                          Case{u".", 10.0F}, Case{u"-0.25e+1 dB", -2.5F}, Case{u"1e99", -2.5F}}) {
        SCOPED_TRACE(testing::Message() << Utf8FromWide(c.text));
        cell_.OnHostValueText(kKnob, c.text);
        // The tolerance is just over half a table step of 0.25, so the nearest table entry passes
        // and its neighbour does not.
        EXPECT_NEAR(KnobValue(cell_), c.shown, 0.13F);
    }
    cell_.OnHostValueText(kSwitch, u"3");  // not the knob's
    EXPECT_NEAR(KnobValue(cell_), -2.5F, 0.13F);
    processor_.Show(0);
    cell_.OnHostValueText(kKnob, u"3");
    EXPECT_NEAR(KnobValue(cell_), -2.5F, 0.13F);
}

TEST_F(OmKyControlKnobCellTest, HeldHostValuesWaitWhileTheCellOrItsPartnerIsTouched)
{
    // The last argument switches holding on. It is true for cell_ and false for partner_, and the
    // last part of the test depends on that difference.
    cell_.BindKnob(kKnob, OmScale::kLinear, -48.0F, 12.0F, 1, true, true);
    partner_.BindKnob(kPartner, OmScale::kLinear, -48.0F, 12.0F, 1, true, false);
    cell_.SetValuePartner(&partner_);
    // Nobody touches the cell yet, so this value is taken and gives both knobs a known 0 from
    // which a wrongly accepted -24 would stand out.
    cell_.SetKnobValue(0.0F);
    Touch(cell_, 1);
    cell_.SetKnobValue(-24.0F);
    EXPECT_NEAR(KnobValue(cell_), 0.0F, 0.13F);
    Touch(cell_, 0);
    // The finger is now on the partner alone. A holding cell waits for that touch as well, since
    // its value would move the partner under the finger.
    Touch(partner_, 1);
    cell_.OnHostValueText(kKnob, u"-24 dB");
    EXPECT_NEAR(KnobValue(cell_), 0.0F, 0.13F);
    EXPECT_NEAR(KnobValue(partner_), 0.0F, 0.13F);
    Touch(partner_, 0);
    // The host's value is given anew once both cells are free, and it then moves the cell and its
    // partner together.
    cell_.OnHostValueText(kKnob, u"-24 dB");
    EXPECT_NEAR(KnobValue(cell_), -24.0F, 0.13F);
    EXPECT_NEAR(KnobValue(partner_), -24.0F, 0.13F);
    // Without hold the partner's touch does not stop the cell.
    Touch(cell_, 1);
    partner_.SetKnobValue(6.0F);
    EXPECT_NEAR(KnobValue(partner_), 6.0F, 0.13F);
}

TEST_F(OmKyControlKnobCellTest, TextModeFollowsHostPositionsAndAnswersSurfaceRequests)
{
    cell_.BindKnob(kKnob, OmScale::kText, 0.0F, 0.0F, 1, true, false);
    struct Case {
        float position;
        uint16_t index;
    };
    // The index is the position times 1022 with the fraction cut off: 0.5 gives 511, and 0.25
    // gives 255.5 and so 255. Finite positions out of range are clamped, 2 to 1022 and -3 to 0.
    // NaN and infinity are ignored, which is why the last two rows repeat the 255 before them.
    for (const Case& c :
         {Case{0.5F, 511}, Case{1.0F, 1022}, Case{2.0F, 1022}, Case{-3.0F, 0}, Case{0.25F, 255},
          Case{std::numeric_limits<float>::quiet_NaN(), 255}, Case{std::numeric_limits<float>::infinity(), 255}}) {
        SCOPED_TRACE(c.position);
        cell_.OnHostPosition(kSwitch, c.position);  // whatever its parameter
        EXPECT_EQ(cell_.TextIndex(), c.index);
    }
    // Has to come before the request, because the texts returned to the surface are made from this
    // one.
    cell_.OnHostValueText(kKnob, u"Hall Large");
    // The surface passes this form in, and the cell writes its answer into the same object: two
    // shortened texts, the full text and a last field of 1.
    KyAlgorithmicValueForm request;
    request.first16 = 1022;
    Surface(0, 0, 1022, &request, kEVT_PRIM_SurfaceRequestingAlgorithmicValue);
    // The requested index is sent as a position: 1022 of 1022 is 1.
    EXPECT_EQ(link_.Take(), (Sent{"18 3001 2 1"}));
    EXPECT_EQ(cell_.TextIndex(), 1022);
    EXPECT_EQ(request.texts[0], ShortenValueText(u"Hall Large", 4));
    EXPECT_EQ(request.texts[1], ShortenValueText(u"Hall Large", 8));
    EXPECT_EQ(request.texts[2], u"Hall Large");
    EXPECT_EQ(request.last, 1);
    // While touched the surface's position stands.
    Touch(cell_, 1);
    cell_.OnHostPosition(kKnob, 0.0F);
    EXPECT_EQ(cell_.TextIndex(), 1022);
}

TEST_F(OmKyControlKnobCellTest, SwitchKindsSendAndLightAtOnce)
{
    struct Case {
        uint16_t kind;
        bool inverted;
        float minimum;
        float maximum;
        uint16_t press;
        uint16_t states;
        Sent sent;
    };
    // Inversion changes what is sent and not what lights: pressing 1 on the inverted switch sends
    // 0. Kind 2 sends the state number, and a range of 0 to 3 makes four states.
    const Case cases[] = {
        {1, true, 0.0F, 1.0F, 1, 2, {"5 3002 1 1", "1 3002 1 0", "5 3002 1 0"}},
        {1, false, 0.0F, 1.0F, 1, 2, {"5 3002 1 1", "1 3002 1 1", "5 3002 1 0"}},
        {2, false, 0.0F, 3.0F, 2, 4, {"5 3002 1 1", "1 3002 2 2", "5 3002 1 0"}},
        {2, false, 0.0F, 3.0F, 0, 4, {"5 3002 1 1", "1 3002 2 0", "5 3002 1 0"}},
        // Ranges no table holds bind two states.
        {2, false, 0.0F, 5e9F, 1, 2, {"5 3002 1 1", "1 3002 2 1", "5 3002 1 0"}},
        {2, false, std::numeric_limits<float>::quiet_NaN(), 3.0F, 1, 2, {"5 3002 1 1", "1 3002 2 1", "5 3002 1 0"}},
        {2, false, 3.0F, 0.0F, 1, 2, {"5 3002 1 1", "1 3002 2 1", "5 3002 1 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.inverted << " " << c.maximum);
        // A new cell for each row, because a cell keeps its first switch binding and would ignore
        // the later ones.
        OmKyControlKnobCell cell;
        cell.SetLabels(u"Sw", false, u"", u"", u"", &processor_);
        cell.BindSwitch(kSwitch, c.inverted, c.kind, c.minimum, c.maximum);
        // Takes over the place of cell_ in the processor, so the press below reaches this row's
        // cell.
        processor_.RegisterControl(0, 0, &cell);
        uint16_t states = 0;
        ASSERT_EQ(Primitive(cell, 8)->GetValueTableSize(states), 0);
        EXPECT_EQ(states, c.states);
        processor_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 0, 0, 8, Primitive(cell, 8), c.press, nullptr);
        EXPECT_EQ(link_.Take(), c.sent);
        // The LED has two states even when the switch has more: pressing 2 of four shows as 1.
        EXPECT_EQ(Index(cell, 9), c.press != 0 ? 1 : 0);
    }
    // Puts cell_ back, since the cell last registered in this place ended with the loop.
    processor_.RegisterControl(0, 0, &cell_);
}

TEST_F(OmKyControlKnobCellTest, HostSwitchStatesReachTheCellItsLinkAndItsDuplicate)
{
    // This cell is inverted and partner_ is not, so the checks can tell a mirrored shown state
    // from a mirrored host value.
    cell_.BindSwitch(kSwitch, true, 1, 0.0F, 1.0F);
    cell_.BindSecondSwitch(kSecond);
    partner_.BindSwitch(kPartner, false, 1, 0.0F, 1.0F);
    OmKyControlSwitchDuplicate duplicate;
    duplicate.Bind(1, kPartner, 0, 7, u"", -1, -1, false, false, 2, &processor_);
    // The links form a chain: cell_ drives partner_, and partner_ and the duplicate drive each
    // other.
    cell_.SetLinkedCell(&partner_);
    partner_.SetDuplicateSwitch(&duplicate);
    duplicate.SetLinkedCell(&partner_);
    KyPrimitiveControl* shown = nullptr;
    ASSERT_EQ(duplicate.Switch().GetPrimitive(0, shown), 0);
    const auto duplicateIndex = [&] {
        uint16_t index = 9999;
        EXPECT_EQ(shown->GetCurrentIndex(index), 0);
        return index;
    };

    // Inverted: host false shows on, true off; the linked cell follows.
    cell_.OnHostBool(kSwitch, 0);
    EXPECT_EQ(Index(cell_, 8), 1);
    EXPECT_EQ(Index(cell_, 9), 1);
    EXPECT_EQ(Index(partner_, 8), 1);
    EXPECT_EQ(Index(partner_, 9), 1);
    cell_.OnHostBool(kSwitch, 1);
    EXPECT_EQ(Index(cell_, 8), 0);
    EXPECT_EQ(Index(partner_, 9), 0);
    // The second switch has its own pair, 6 and 7, and leaves the first switch at 0.
    cell_.OnHostBool(kSecond, 1);
    EXPECT_EQ(Index(cell_, 6), 1);
    EXPECT_EQ(Index(cell_, 7), 1);
    EXPECT_EQ(Index(cell_, 8), 0);

    // The duplicate's host state and presses are mirrored on its cell, and
    // the cell's state on the duplicate.
    duplicate.OnHostBool(kPartner, 1);
    EXPECT_EQ(duplicateIndex(), 1);
    EXPECT_EQ(Index(partner_, 8), 1);
    EXPECT_EQ(Index(partner_, 9), 1);
    // A switch bound with kind 1 takes a float too, and passes the resulting off state to the
    // duplicate.
    partner_.OnHostFloat(kPartner, 0.0F);
    EXPECT_EQ(duplicateIndex(), 0);
    EXPECT_EQ(Index(partner_, 8), 0);
    // The duplicate is now reachable as control 7, which the callback below names. The earlier
    // steps called it directly and did not need this.
    processor_.RegisterControl(7, &duplicate);
    processor_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 7, 0, 0, shown, 1, nullptr);
    EXPECT_EQ(link_.Take(), (Sent{"5 3005 1 1", "1 3005 1 1", "5 3005 1 0"}));
    EXPECT_EQ(Index(partner_, 8), 1);
    EXPECT_EQ(Index(partner_, 9), 1);
    EXPECT_EQ(duplicateIndex(), 0);  // left to the host's reply
    // The cell's press moves the duplicate and the linked cell.
    Surface(1, 8, 0);
    EXPECT_EQ(link_.Take(), (Sent{"5 3005 1 1", "1 3005 1 0", "5 3005 1 0"}));
    EXPECT_EQ(Index(partner_, 9), 0);
    // The inverted cell sends 0 for a press of 1, while the linked cell takes the pressed state 1.
    // Nothing goes out for the partner's own parameter.
    Surface(0, 8, 1);
    EXPECT_EQ(link_.Take(), (Sent{"5 3002 1 1", "1 3002 1 0", "5 3002 1 0"}));
    EXPECT_EQ(Index(partner_, 8), 1);
    // The second switch: touch, value, LED at once, touch off.
    Surface(0, 6, 1);
    EXPECT_EQ(link_.Take(), (Sent{"5 3003 1 1", "1 3003 1 1", "5 3003 1 0"}));
    EXPECT_EQ(Index(cell_, 7), 1);

    // Hidden: the host's states wait.
    processor_.Show(0);
    // While shown, this false would turn the inverted cell on. It stays at 0 from the earlier host
    // value, since Surface reports a press without moving the switch's own index.
    cell_.OnHostBool(kSwitch, 0);
    EXPECT_EQ(Index(cell_, 8), 0);
    EXPECT_EQ(Index(partner_, 8), 1);
}

TEST_F(OmKyControlKnobCellTest, ARefreshAsksForTheKnobThenTheSwitches)
{
    cell_.BindKnob(kKnob, OmScale::kLinear, 0.0F, 1.0F, 1, false, false);
    cell_.BindSwitch(kSwitch, false, 1, 0.0F, 1.0F);
    cell_.BindTextSwitch(kText, u"Plug", nullptr);
    cell_.RequestValues();
    // The knob asks with two messages, 17 and 19, and the switch with one. The text switch has a
    // parameter but asks for nothing.
    EXPECT_EQ(link_.Take(), (Sent{"17 3001 0 -", "19 3001 0 -", "2 3002 0 -"}));
    cell_.BindSecondSwitch(kSecond);
    cell_.RequestValues();
    // The second switch is asked for before the first, although it was bound later. The order
    // follows the slots, not the calls.
    EXPECT_EQ(link_.Take(), (Sent{"17 3001 0 -", "19 3001 0 -", "2 3003 0 -", "2 3002 0 -"}));
    processor_.Show(0);
    cell_.RequestValues();
    EXPECT_TRUE(link_.Take().empty());
}

TEST_F(OmKyControlKnobCellTest, EachSlotKeepsItsFirstBinding)
{
    cell_.BindKnob(kKnob, OmScale::kLinear, 0.0F, 100.0F, 1, false, false);
    cell_.BindKnob(kPartner, OmScale::kText, 0.0F, 0.0F, 1, false, false);
    cell_.BindSwitch(kSwitch, false, 1, 0.0F, 1.0F);
    // If this binding were taken, the range 0 to 7 would show up as eight states below; two states
    // prove that the first one stayed.
    cell_.BindSwitch(kPartner, false, 2, 0.0F, 7.0F);
    EXPECT_EQ(cell_.KnobParameter(), kKnob);
    EXPECT_EQ(cell_.Scale(), OmScale::kLinear);
    EXPECT_EQ(cell_.SwitchParameter(), kSwitch);
    uint16_t states = 0;
    ASSERT_EQ(Primitive(cell_, 8)->GetValueTableSize(states), 0);
    EXPECT_EQ(states, 2);
    uint16_t entries = 0;
    ASSERT_EQ(Primitive(cell_, 0)->GetValueTableSize(entries), 0);
    // The range of 100 in steps of 0.25 has 400 intervals and therefore 401 entries. The ignored
    // text binding would have given no such table.
    EXPECT_EQ(entries, 401);
}

namespace {

// Notes focus changes alone. Names are dropped, so they cannot add entries to the sequence being
// compared.
class NotingStrip final : public OmStripLink {
public:
    void FocusParameter(int32_t id, bool fromKey) override
    {
        notes.push_back("focus " + std::to_string(id) + (fromKey ? " key" : ""));
    }
    void ReleaseFocus() override { notes.push_back("release"); }
    void OnNameText(const std::u16string&) override {}
    std::vector<std::string> notes;
};

}  // namespace

TEST_F(OmKyControlKnobCellTest, TheTextSwitchMovesTheStripsFocus)
{
    // Runs before any text switch is bound, so the press must get by without a strip to call.
    Surface(0, 2, 1);  // unbound: no strip
    NotingStrip strip;
    cell_.BindTextSwitch(kText, u"Plug", &strip);
    Surface(0, 2, 1);
    // There is no " key" suffix, so the cell reports the focus with fromKey false, unlike the
    // focus key of the switch bridges. One note also shows that the first press was not kept for
    // later.
    EXPECT_EQ(strip.notes, (std::vector<std::string>{"focus 3004"}));
    EXPECT_TRUE(link_.Take().empty());
}
