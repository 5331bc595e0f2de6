// The two edit controllers on real controls with the library running: the
// wheel and nudges on the active machine's position, the jog-wheel mode
// keys, the "Active" key passing the machine between the sides, and the
// edit commands.
#include "adapters/kivas/processors/OmEditController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/processors/tests/EditorParameter.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyClientText.h"
#include "client/RazevManager.h"

namespace {

using Sent = std::vector<std::string>;

constexpr int32_t kJogSetPosition = 6003;
// The mode parameters: Jog, Shuttle, Loop, Navigate, Off.
constexpr int32_t kModeIds[] = {7201, 7202, 7203, 7204, 7205};
// The events below address a side by control number: 0 is the wheel, 1 and 2 the nudges, 3 to 7
// the modes from Jog to Off, 9 this key and 10 the soft key group.
constexpr uint32_t kMachineKey = 9;

// Two controllers share one link_ and one machine, which the left side holds at the start.
// Parameters are declared first and Complete is called before events are sent. Events go straight
// to the chosen side, and only the side with the machine passes wheel and mode events on to the
// host. The map link_.parameters says which mode key receives the host's value, so its entries
// move when the machine changes sides.
class OmEditControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    // The controllers are ended by hand because members outlive TearDown; left alone, they would
    // end after the adapter had been forgotten.
    void TearDown() override
    {
        right_.reset();
        left_.reset();
        OmKyProcessor::ForgetAdapter(&link_);
    }

    // Offered as the adapter offers: the left controller first.
    OmKyControl* Declare(int32_t id, const std::u16string& path, const std::u16string& detail, uint16_t type = 0)
    {
        OmParameterDescriptor d;
        Declared(d, id, path, detail, type);
        // A null from the left means it declined, and only then does the right see the parameter.
        // A result of null therefore means that both refused.
        if (OmKyControl* control = left_->BindParameter(d))
            return control;
        return right_->BindParameter(d);
    }
    void DeclareMachine()
    {
        Declare(kJogSetPosition, u"Machines|1|3", u"Machines|Active|Jog Set Position", 2);
        const char16_t* modes[] = {u"Jog", u"Shuttle", u"Loop", u"Navigate", u"Off"};
        // The character sum turns modes 0 to 4 into the last path field "1" to "5", giving
        // "Editor|5|1" for Jog.
        for (int mode = 0; mode < 5; ++mode)
            Declare(kModeIds[mode], u"Editor|5|" + std::u16string(1, static_cast<char16_t>(u'1' + mode)),
                    u"Editor|Controllers|Jog-Wheel Mode - " + std::u16string(modes[mode]), 8);
    }
    void Complete()
    {
        left_->OnParametersComplete();
        right_->OnParametersComplete();
        // Throws away what completion sent, so each test compares only the lines its own events
        // cause.
        link_.Take();
    }
    static void Event(OmEditController& side, uint32_t control, uint16_t value, void* request = nullptr)
    {
        side.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, control, 0, 0, nullptr, value, request);
    }
    // Both values are filled in whatever the count says, so a test can pass a record that claims
    // to hold fewer.
    static void Turn(OmEditController& side, int32_t divisor, int32_t ticks, size_t count = 2)
    {
        KyIntValuesForm record;
        record.values[0] = divisor;
        record.values[1] = ticks;
        record.count = count;
        Event(side, 0, 0, &record);
    }
    // The state indices of the mode keys, Jog to Off.
    static std::vector<uint16_t> Modes(OmEditController& side)
    {
        std::vector<uint16_t> states;
        for (int32_t mode = 0; mode < 5; ++mode)
            states.push_back(SwitchIndex(side.ModeKey(mode), 0));
        return states;
    }

    HostLink link_;
    std::unique_ptr<OmEditController> left_ = std::make_unique<OmEditController>(&link_, 0);
    std::unique_ptr<OmEditController> right_ = std::make_unique<OmEditController>(&link_, 1);
};

TEST_F(OmEditControllerTest, TheWheelSendsTicksOverTheDivisorToTheJogSetPosition)
{
    DeclareMachine();
    Complete();
    // The result is ticks over divisor: 3 / 63 = 0.047619 and -126 / 63 = -2. Divisors 0 and 29
    // both give 3 / 31.5 = 0.0952381. A divisor of -1 acts as an unsigned 32-bit number, so 4 is
    // divided by about 4.29e9 and leaves 9.31323e-10.
    const struct {
        int32_t divisor;
        int32_t ticks;
        const char* sent;
    } rows[] = {
        {0, 3, "1 6003 2 0.0952381"}, {29, 3, "1 6003 2 0.0952381"}, {63, 3, "1 6003 2 0.047619"},
        {63, -126, "1 6003 2 -2"},    {1, 5, "1 6003 2 5"},          {-1, 4, "1 6003 2 9.31323e-10"},
    };
    for (const auto& row : rows) {
        Turn(*left_, row.divisor, row.ticks);
        EXPECT_EQ(link_.Take(), Sent{row.sent}) << row.divisor << " " << row.ticks;
    }
    // An event without its record, or a record of fewer than two values.
    Event(*left_, 0, 0);
    Turn(*left_, 63, 3, 1);
    EXPECT_EQ(link_.Take(), Sent{});

    // A nudge is worth one tick over 31.5, which is 0.031746, upwards on control 1 and downwards
    // on control 2.
    Event(*left_, 1, 1);
    Event(*left_, 2, 1);
    EXPECT_EQ(link_.Take(), (Sent{"1 6003 2 0.031746", "1 6003 2 -0.031746"}));
}

TEST_F(OmEditControllerTest, BeforeTheJogSetPositionIsDeclaredTheWheelAndNudgesSendNothing)
{
    // The set-up is completed as usual, so the undeclared position parameter is what keeps the
    // wheel silent.
    Complete();
    Turn(*left_, 0, 3);
    Event(*left_, 1, 1);
    Event(*left_, 2, 1);
    EXPECT_EQ(link_.Take(), Sent{});
}

TEST_F(OmEditControllerTest, ModeKeysTriggerTheirModeAndAReleaseTheOffMode)
{
    DeclareMachine();
    Complete();
    EXPECT_EQ(link_.parameters[7202], &left_->ModeKey(1));
    Event(*left_, 4, 1);  // Shuttle pressed
    // Letting go of Shuttle sends the Off mode's parameter 7205, not a second message for 7202.
    Event(*left_, 4, 0);  // and released
    Event(*left_, 7, 0);  // Off, whatever the value
    EXPECT_EQ(link_.Take(), (Sent{"1 7202 8 -", "1 7205 8 -", "1 7205 8 -"}));
    EXPECT_EQ(SwitchIndex(left_->ModeKey(4), 0), 1);

    // The host's mode shows on the key.
    link_.parameters[7202]->OnHostBool(7202, 1);
    EXPECT_EQ(SwitchIndex(left_->ModeKey(1), 0), 1);
    link_.parameters[7202]->OnHostBool(7202, 0);
    EXPECT_EQ(SwitchIndex(left_->ModeKey(1), 0), 0);
}

TEST_F(OmEditControllerTest, AModeKeyPressedBeforeItsParameterIsDeclaredReturnsToOff)
{
    Complete();
    // Lights the key by hand, as a press on the surface would. Without this the 0 expected below
    // would hold even if the press did nothing.
    ShowIndex(left_->ModeKey(0), 0, 1);
    Event(*left_, 3, 1);
    EXPECT_EQ(SwitchIndex(left_->ModeKey(0), 0), 0);
    // A release would trigger the Off mode, but that parameter is undeclared too, so nothing is
    // sent.
    Event(*left_, 3, 0);
    EXPECT_EQ(link_.Take(), Sent{});
}

TEST_F(OmEditControllerTest, ATickAsksForTheModesOfTheSideThatHoldsTheMachine)
{
    DeclareMachine();
    Complete();
    left_->OnHostTick();
    // The right side ticks as well and adds no line: the five requests are those of the left,
    // which holds the machine.
    right_->OnHostTick();
    EXPECT_EQ(link_.Take(), (Sent{"2 7201 0 -", "2 7202 0 -", "2 7203 0 -", "2 7204 0 -", "2 7205 0 -"}));
}

TEST_F(OmEditControllerTest, ActiveOnTheRightReleasesTheLeftAndTakesTheMachine)
{
    DeclareMachine();
    Complete();
    // The two keys of a side show opposite states: the machine key is lit where the machine is,
    // the scroll wheel key where it is not.
    EXPECT_EQ(SwitchIndex(left_->MachineKey(), 0), 1);
    EXPECT_EQ(SwitchIndex(right_->MachineKey(), 0), 0);
    EXPECT_EQ(SwitchIndex(left_->ScrollWheelKey(), 0), 0);
    EXPECT_EQ(SwitchIndex(right_->ScrollWheelKey(), 0), 1);
    // Lights Shuttle on the left, so the hand-over has a mode to clear there.
    link_.parameters[7202]->OnHostBool(7202, 1);

    // One event on the right changes both sides; the left gets no event of its own.
    Event(*right_, kMachineKey, 1);
    EXPECT_EQ(SwitchIndex(left_->MachineKey(), 0), 0);
    EXPECT_EQ(SwitchIndex(left_->ScrollWheelKey(), 0), 1);
    EXPECT_EQ(Modes(*left_), (std::vector<uint16_t>{0, 0, 0, 0, 1}));
    EXPECT_EQ(SwitchIndex(right_->ScrollWheelKey(), 0), 0);
    // Each mode parameter must now lead to the right side's key, or host values would still light
    // keys on the left.
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_EQ(link_.parameters[static_cast<uint32_t>(kModeIds[mode])], &right_->ModeKey(mode)) << mode;

    Turn(*left_, 0, 3);
    Event(*left_, 4, 1);
    EXPECT_EQ(link_.Take(), Sent{});
    Turn(*right_, 63, 63);
    Event(*right_, 4, 1);
    EXPECT_EQ(link_.Take(), (Sent{"1 6003 2 1", "1 7202 8 -"}));

    // Released on the right, the machine is nobody's.
    Event(*right_, kMachineKey, 0);
    // No mode key is registered any more, and the left does not get the machine back by itself.
    EXPECT_TRUE(link_.parameters.empty());
    Turn(*right_, 0, 3);
    EXPECT_EQ(link_.Take(), Sent{});
}

// The controllers end with no mode key of theirs left in the parameter
// map, whichever side held the machine.
TEST_F(OmEditControllerTest, EndedControllersLeaveNoModeKeyInTheParameterMap)
{
    for (const bool rightHolds : {false, true}) {
        SCOPED_TRACE(rightHolds);
        // The new controller is built before the assignment ends the old one, so in the first
        // round two for the same side exist for a moment. In the second round left_ is already
        // empty.
        left_ = std::make_unique<OmEditController>(&link_, 0);
        right_ = std::make_unique<OmEditController>(&link_, 1);
        DeclareMachine();
        Complete();
        if (rightHolds)
            Event(*right_, kMachineKey, 1);
        // One entry for each mode parameter; the jog set position was declared too but has none.
        ASSERT_EQ(link_.parameters.size(), 5u);
        right_.reset();
        left_.reset();
        EXPECT_TRUE(link_.parameters.empty());
        // The lookup by side has to give null once the controller is gone, or it would hand out a
        // key that no longer exists.
        EXPECT_EQ(OmEditController::MachineKeyOf(0), nullptr);
        EXPECT_EQ(OmEditController::MachineKeyOf(1), nullptr);
    }
}

TEST_F(OmEditControllerTest, TheListedEditCommandsAreJogWheelEditingSoftKeys)
{
    auto* accept = dynamic_cast<OmKyControlSwitch*>(Declare(7301, u"Editor|2|5", u"Editor|Edit|Accept Current Edit"));
    auto* fade = dynamic_cast<OmKyControlSwitch*>(Declare(7302, u"Editor|2|3", u"Editor|Edit|Trim Fade In X"));
    auto* move = dynamic_cast<OmKyControlSwitch*>(Declare(7303, u"Editor|2|1", u"Editor|Edit|Move"));
    // Null from Declare means that neither side wants "Split", although its group and path are
    // like those of the accepted commands.
    EXPECT_EQ(Declare(7304, u"Editor|2|2", u"Editor|Edit|Split"), nullptr);
    // "Move" was accepted just above, so here the "Mixer" path alone is the reason for the
    // refusal.
    EXPECT_EQ(Declare(7305, u"Mixer|2|2", u"Editor|Edit|Move"), nullptr);
    ASSERT_NE(accept, nullptr);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(move, nullptr);
    // The group has a name of its own and not the "Edit" of the detail, but it takes its order 2
    // from the path. The right has no such group because the left is offered the commands first.
    const OmSoftKeyGroup* group = left_->FindGroup(u"Jog-Wheel Editing");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->groupId, 10);
    EXPECT_EQ(group->orderValue, 2);
    EXPECT_EQ(right_->FindGroup(u"Jog-Wheel Editing"), nullptr);
    const std::pair<OmKyControlSwitch*, const char*> labels[] = {
        {accept, "Accept"}, {fade, "Trim Fade In-X"}, {move, "Move"}};
    // The shown label can differ from the command's name: "Accept Current Edit" is cut to "Accept"
    // and "In X" gains a hyphen, while "Move" stays as it is.
    for (const auto& [key, label] : labels) {
        tString name;
        EXPECT_EQ(key->Switch().GetAttributeUint32String(5, name), 0);
        EXPECT_EQ(Utf8FromWide(name), label);
    }
    EXPECT_EQ(accept->orderValue, 5);

    Complete();
    // The group's id 10 serves as the control number, and memberIndex is read after Complete
    // because the order is settled there.
    left_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 10, accept->memberIndex, 0, nullptr, 1, nullptr);
    EXPECT_EQ(link_.Take(), Sent{"1 7301 0 -"});
}

}  // namespace
