// The switch, meter and automation bridges on real controls with the
// library running: what each sends to the host for a surface event and
// shows for a host value.
#include <gtest/gtest.h>

#include "adapters/kivas/controls/OmKyControlAutomation.h"
#include "adapters/kivas/controls/OmKyControlMultiMeter.h"
#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "client/KyPrimitiveKinds.h"
#include "client/RazevManager.h"

namespace {

using Sent = std::vector<std::string>;

// Keeps the calls it receives as text in order of arrival, so a test can compare the whole
// sequence at once. The " key" suffix appears when fromKey is true.
class FocusStrip final : public OmStripLink {
public:
    void FocusParameter(int32_t id, bool fromKey) override
    {
        notes.push_back("focus " + std::to_string(id) + (fromKey ? " key" : ""));
    }
    void ReleaseFocus() override { notes.push_back("release"); }
    void OnNameText(const std::u16string&) override { notes.push_back("name"); }
    std::vector<std::string> notes;
};

class OmKyControlBridgesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    // gtest calls this before it destroys the fixture's members, so link_ is still alive when its
    // address is handed over.
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    static KyPrimitiveControl* Primitive(KyControl& control, uint32_t index)
    {
        KyPrimitiveControl* primitive = nullptr;
        EXPECT_EQ(control.GetPrimitive(index, primitive), 0);
        return primitive;
    }
    // The start value 9999 is no index these tests expect, so a primitive that could not be
    // fetched also fails the caller's comparison instead of passing as 0.
    static uint16_t Index(KyControl& control, uint32_t index)
    {
        uint16_t at = 9999;
        if (KyPrimitiveControl* primitive = Primitive(control, index)) {
            EXPECT_EQ(primitive->GetCurrentIndex(at), 0);
        }
        return at;
    }
    // Calls the control's own handler and not the processor's callback, so the control under test
    // needs no registration. The index and the primitive passed along name the same element of the
    // wrapper.
    static void Press(OmKyControl& control, KyControl& wrapper, uint32_t primitive, uint16_t value)
    {
        control.OnPrimitiveEvent(kEVT_PRIM_StateChange, 0, 0, 0, primitive, Primitive(wrapper, primitive), value,
                                 nullptr);
    }

    HostLink link_;
    // Takes the address of link_, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    ShownProcessor processor_{&link_};
};

}  // namespace

TEST_F(OmKyControlBridgesTest, SwitchesSendByModeAndLeaveTheirStateToTheHost)
{
    struct Case {
        int32_t mode;
        uint16_t trigger;
        uint16_t value;
        Sent sent;
    };
    // In the expected texts the second field is the parameter and the last the value. A two-state
    // or stepped press is wrapped in touch on and touch off ("5 7 1 1" and "5 7 1 0"), with the
    // value message between them carrying the row's trigger as its third field: trigger 2 and
    // value 3 give "1 7 2 3". The trigger mode sends one message with no value and no touch. Mode
    // 5 matches none of the three, so a bound key still sends nothing.
    const Case cases[] = {
        {OmKyControlSwitch::kTwoState, 1, 1, {"5 7 1 1", "1 7 1 1", "5 7 1 0"}},
        {OmKyControlSwitch::kTrigger, 8, 1, {"1 7 8 -"}},
        {OmKyControlSwitch::kStepped, 2, 3, {"5 7 1 1", "1 7 2 3", "5 7 1 0"}},
        {5, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        OmKyControlSwitch key;
        key.Bind(c.mode, 7, c.trigger, 6, u"Key", 9, 2, true, false, 4, &processor_);
        ASSERT_TRUE(key.IsBound());
        Press(key, key.Switch(), 0, c.value);
        EXPECT_EQ(link_.Take(), c.sent);
        // Both primitives must still read 0 after the press: the key shows a new state when the
        // host answers, not when it is pressed.
        EXPECT_EQ(Index(key.Switch(), 0), 0);
        EXPECT_EQ(Index(key.Switch(), 1), 0);
    }
    // Without Bind there is neither a parameter nor a processor to send through, so the press must
    // be dropped quietly.
    OmKyControlSwitch unbound;
    Press(unbound, unbound.Switch(), 0, 1);
    EXPECT_TRUE(link_.Take().empty());
}

TEST_F(OmKyControlBridgesTest, HostValuesSetTheStateByMode)
{
    struct Case {
        int32_t mode;
        bool recordArm;
        char kind;  // b Bool, y Byte, f Float
        float value;
        uint16_t index;
    };
    // A stepped key takes floats and cuts off the fraction (1.7 gives 1) but ignores Bools. A
    // two-state key ignores floats, while a Byte of 2 or a Bool of 1 turns it on. The record-arm
    // rows do not use their mode, because BindRecordArm takes none; there -1 leads to 0 and 1 to
    // 1.
    const Case cases[] = {
        {OmKyControlSwitch::kStepped, false, 'f', 1.7F, 1},  {OmKyControlSwitch::kTwoState, false, 'f', 1.7F, 0},
        {OmKyControlSwitch::kTwoState, false, 'y', 2.0F, 1}, {OmKyControlSwitch::kTwoState, false, 'b', 1.0F, 1},
        {OmKyControlSwitch::kStepped, false, 'b', 1.0F, 0},  {OmKyControlSwitch::kStepped, true, 'f', -1.0F, 0},
        {OmKyControlSwitch::kStepped, true, 'f', 1.0F, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.kind << c.value << c.recordArm);
        // Both keys are built anew for each row, so a row that expects 0 is not disturbed by the
        // state an earlier row left. Just one of them gets bound.
        OmKyControlSwitch plain;
        OmKyControlSwitchRecordArm arm;
        // Both operands are lvalues and one class derives from the other, so the conditional
        // yields a reference to the chosen object and no sliced copy.
        OmKyControlSwitch& key = c.recordArm ? arm : plain;
        if (c.recordArm)
            arm.BindRecordArm(7, 8);
        else
            plain.Bind(c.mode, 7, 1, 6, {}, -1, -1, false, false, 2, &processor_);
        // The stepped record-arm key starts elsewhere than where -1 leads.
        if (c.recordArm && c.value < 0)
            key.OnHostFloat(7, 1.0F);
        if (c.kind == 'f')
            key.OnHostFloat(7, c.value);
        else if (c.kind == 'y')
            key.OnHostByte(7, static_cast<uint8_t>(c.value));
        else
            key.OnHostBool(7, static_cast<uint8_t>(c.value));
        EXPECT_EQ(Index(key.Switch(), 0), c.index);
    }
}

TEST_F(OmKyControlBridgesTest, AHiddenProcessorIgnoresHostValuesButSends)
{
    OmKyControlSwitch key;
    key.Bind(OmKyControlSwitch::kTwoState, 7, 1, 6, {}, -1, -1, false, false, 2, &processor_);
    // Hiding stops both the incoming value and the refresh request, yet the press below still
    // sends its three messages: touch, value and release.
    processor_.Show(0);
    key.OnHostBool(7, 1);
    key.RequestValues();
    EXPECT_EQ(Index(key.Switch(), 0), 0);
    EXPECT_TRUE(link_.Take().empty());
    Press(key, key.Switch(), 0, 1);
    EXPECT_EQ(link_.Take().size(), 3U);
    processor_.Show(1);
    // The same host value as before, now taken because the processor is shown again.
    key.OnHostBool(7, 1);
    EXPECT_EQ(Index(key.Switch(), 0), 1);
}

TEST_F(OmKyControlBridgesTest, FocusKeysOpenOrReleaseAndReturnToOff)
{
    FocusStrip strip;
    OmKyControlSwitchFocus release;
    OmKyControlSwitchFocus show;
    // With parameter -1 the key releases the focus; with a real parameter, as in the next line, it
    // asks the strip to focus it.
    release.BindFocus(-1, 11, 31, false, &processor_, &strip);
    show.BindFocus(40, 12, 33, true, &processor_, &strip);
    for (OmKyControlSwitchFocus* key : {&release, &show}) {
        // Puts the key in the on state first. Otherwise the check for 0 after the press would hold
        // even if the key never reset itself.
        Primitive(key->Switch(), 0)->SetCurrentIndex(1, 0);
        Press(*key, key->Switch(), 0, 1);
        EXPECT_EQ(Index(key->Switch(), 0), 0);
        // 40 is the parameter of the second key, and even that key must not light from a host
        // value.
        key->OnHostBool(40, 1);
        EXPECT_EQ(Index(key->Switch(), 0), 0);
    }
    // A key the surfaces hold (attribute 62) opens nothing.
    Primitive(show.Switch(), 0)->SetAttributeInt32Int32(62, 1, 0);
    Press(show, show.Switch(), 0, 1);
    // Two notes for three presses: the held one added none. Focus is a matter between key and
    // strip, so the host hears nothing.
    EXPECT_EQ(strip.notes, (Sent{"release", "focus 40 key"}));
    EXPECT_TRUE(link_.Take().empty());
}

TEST_F(OmKyControlBridgesTest, MetersCountNewSlotsAndShowOnlyCountedOnes)
{
    OmKyControlMultiMeter meters;
    meters.AddMeter(1005, 0);  // unbound: ignored
    EXPECT_EQ(meters.MeterCount(), 0);
    meters.BindMeter(4, 63, &processor_);
    // Repeating a taken slot must not raise the count. Slots 0 and 2 are counted once each, while
    // 6 and -1 are refused, which leaves 2.
    for (int32_t i = 0; i < 8; ++i)
        meters.AddMeter(1005, 0);  // the same slot again and again
    meters.AddMeter(1007, 2);
    meters.AddMeter(1008, 6);
    meters.AddMeter(1008, -1);
    EXPECT_EQ(meters.MeterCount(), 2);
    EXPECT_EQ(meters.MainParameter(), 1005);
    meters.OnHostFloat(1005, -12.0F);
    EXPECT_EQ(Index(meters.Wrapper(), 0), 90);
    // With a count of 2 the shown slots are 0 and 1, so slot 2 stays dark although it has a
    // parameter. Adding slot 1 below raises the count to 3, and the next value for 1007 then
    // shows.
    meters.OnHostFloat(1007, -12.0F);  // slot 2 lies past the count
    EXPECT_EQ(Index(meters.Wrapper(), 2), 0);
    meters.AddMeter(1006, 1);
    meters.OnHostFloat(1007, -60.0F);
    EXPECT_EQ(Index(meters.Wrapper(), 2), 50);
    processor_.Show(0);
    meters.OnHostFloat(1005, 0.0F);
    EXPECT_EQ(Index(meters.Wrapper(), 0), 90);
    // Publishing is not held back by the hidden processor: attribute 54 receives the count of 3,
    // while the meter value just before was ignored.
    meters.PublishMeterCount();
    int32_t count = 0;
    EXPECT_EQ(meters.Wrapper().GetAttributeUint32Int32(54, count), 0);
    EXPECT_EQ(count, 3);
}

TEST_F(OmKyControlBridgesTest, AutomationMapsModesBothWays)
{
    OmKyControlAutomation automation;
    automation.BindAutomation(1006, 9, 14, 10, 15, &processor_);
    // A second binding is ignored. The loop below still drives the control through 1006, and the
    // sent messages name 1006 too.
    automation.BindAutomation(2006, 9, 14, 10, 15, &processor_);
    // Host values lose their fraction and are then mapped: 0 to 3, 1 to 1, 2.9 to 2. Values
    // outside the known range, such as 7 and -1, show mode 0.
    const std::pair<float, int32_t> host[] = {{0.0F, 3}, {1.0F, 1}, {2.9F, 2}, {7.0F, 0}, {-1.0F, 0}};
    for (const auto& [value, mode] : host) {
        automation.OnHostFloat(1006, value);
        int32_t shown = -1;
        // GetPrimitive hands out the base type, and the automation mode is read through the
        // derived one; the cast also proves that the status element has the right kind.
        auto* status = dynamic_cast<KyPrimitiveAutomationStatus*>(Primitive(automation.Status(), 0));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->GetAutomationMode(shown), 0);
        EXPECT_EQ(shown, mode) << value;
        EXPECT_EQ(Index(automation.ModeSwitch(), 0), mode) << value;
    }
    // The way back swaps 0 and 3 again and keeps 1 and 2. Mode 7 has no host value and goes out as
    // -1. No touch messages surround these sends.
    for (uint16_t mode : {0, 1, 2, 3, 7})
        Press(automation, automation.ModeSwitch(), 0, mode);
    EXPECT_EQ(link_.Take(), (Sent{"1 1006 2 3", "1 1006 2 1", "1 1006 2 2", "1 1006 2 0", "1 1006 2 -1"}));
}
