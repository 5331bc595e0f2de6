// The control kinds: each type number builds its kind with its type name,
// internal name and attributes; the dual joystick's joystick-1-used flag
// reaches the assigned surface control and travels in the kind state.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <typeinfo>

#include "protocol/api/tests/ControlKindsFixtures.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/model/ImplKyControlDualJoystick.h"
#include "protocol/model/ImplKyControlKinds.h"
#include "protocol/model/ImplKyControlKnobCellArray.h"
#include "protocol/model/ImplKyControlMultiMeter.h"
#include "protocol/model/ImplKyControlSwitch.h"
#include "protocol/model/KyControlMessageTables.h"

using namespace DOF_RAZEV_Types;

namespace {

constexpr int32_t kAttrSimpleFriendlyName = 1;
constexpr int32_t kAttrInternalName = 7;

struct KindCase {
    tCTL type;
    const char16_t* typeName;
    const char16_t* internalName;
};

const KindCase kKindCases[] = {
    {kCTL_AutomationStatus, u"AutomationStatusControl", u"4"},
    {kCTL_BitmapDisplay, u"BitmapDisplayControl", u"1004"},
    {kCTL_Fader, u"FaderControl", u"2004"},
    {kCTL_Graph, u"GraphControl", u"3004"},
    {kCTL_Joystick, u"JoystickControl", u"4004"},
    {kCTL_DualJoystick, u"DualJoystickControl", u"5004"},
    {kCTL_Knob, u"KnobControl", u"6004"},
    {kCTL_KnobCell, u"KnobCellControl", u"7004"},
    {kCTL_KnobCellArray, u"KnobCellArrayControl", u"8004"},
    {kCTL_Led, u"LedControl", u"9004"},
    {kCTL_Meter, u"MeterControl", u"10004"},
    {kCTL_MultiMeter, u"MultiMeterControl", u"11004"},
    {kCTL_Slider, u"SliderControl", u"12004"},
    {kCTL_Switch, u"SwitchControl", u"13004"},
    {kCTL_SwitchArray, u"SwitchArrayControl", u"14004"},
    {kCTL_TextDisplay, u"TextDisplayControl", u"15004"},
    {kCTL_Trackball, u"TrackballControl", u"16004"},
    {kCTL_Wheel, u"WheelControl", u"17004"},
};

class ControlKindsTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ControlKindsTest, TheKindMarksTheControlWithItsTypeAndNames)
{
    const KindCase& c = GetParam();
    std::unique_ptr<ImplKyControl> control = MakeImplKyControl(c.type, nullptr);
    KyAttributes& attributes = control->Attributes();
    int32_t specific = -1;
    int32_t valid = -1;
    tString friendly;
    tString internal;
    EXPECT_EQ(attributes.GetAttribute(ImplKyControl::kAttrSpecificType, specific), 0);
    EXPECT_EQ(specific, c.type);
    EXPECT_EQ(attributes.GetAttribute(ImplKyControl::kAttrObjectIsValid, valid), 0);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(attributes.GetAttribute(kAttrSimpleFriendlyName, friendly), 0);
    EXPECT_EQ(friendly, c.typeName);
    EXPECT_EQ(attributes.GetAttribute(kAttrInternalName, internal), 0);
    EXPECT_EQ(internal, c.internalName);
    EXPECT_EQ(control->GetIdentifyingControlType(), c.type);
    EXPECT_EQ(tString(ImplKyControlKindName(c.type)), c.typeName);
}

// A remote call under way still reaches the control through its virtual
// table: the destruction must wait for it before the kind's own layer goes.
TEST_P(ControlKindsTest, DestructionWaitsForACallUnderWayBeforeAnyLayerGoes)
{
    std::unique_ptr<ImplKyControl> control = MakeImplKyControl(GetParam().type, nullptr);
    ImplKyControl* const raw = control.get();
    const std::type_info& kind = typeid(*raw);
    KyObjectCallLease call;
    ASSERT_TRUE(raw->LeaseForCall(call));

    std::atomic<bool> destroyed = false;
    std::thread destroyer([&] {
        control.reset();
        destroyed = true;
    });
    // Once no new call is let in, the destroyer waits for ours.
    KyObjectCallLease probe;
    while (raw->LeaseForCall(probe))
        probe.Release();
    EXPECT_FALSE(destroyed.load());
    EXPECT_TRUE(typeid(*raw) == kind) << "a layer went while a call was under way";
    call.Release();
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
}

INSTANTIATE_TEST_SUITE_P(AllEighteen, ControlKindsTest, ::testing::ValuesIn(kKindCases));

TEST(ControlKindsFactory, KindsWithStateOfTheirOwnGetTheirClass)
{
    EXPECT_NE(dynamic_cast<ImplKyControlDualJoystick*>(MakeImplKyControl(kCTL_DualJoystick, nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<ImplKyControlSwitch*>(MakeImplKyControl(kCTL_Switch, nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<ImplKyControlSwitchArray*>(MakeImplKyControl(kCTL_SwitchArray, nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<ImplKyControlKnobCellArray*>(MakeImplKyControl(kCTL_KnobCellArray, nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<ImplKyControlMultiMeter*>(MakeImplKyControl(kCTL_MultiMeter, nullptr).get()), nullptr);
    EXPECT_EQ(dynamic_cast<ImplKyControlSwitch*>(MakeImplKyControl(kCTL_Fader, nullptr).get()), nullptr);
}

TEST(ControlKindsFactory, TheSwitchArraySetsAttributeFiftySixToZero)
{
    std::unique_ptr<ImplKyControl> array = MakeImplKyControl(kCTL_SwitchArray, nullptr);
    int32_t value = -1;
    EXPECT_EQ(array->Attributes().GetAttribute(ImplKyControlSwitchArray::kAttrSwitchArraySetting, value), 0);
    EXPECT_EQ(value, 0);
    std::unique_ptr<ImplKyControl> fader = MakeImplKyControl(kCTL_Fader, nullptr);
    EXPECT_NE(fader->Attributes().GetAttribute(ImplKyControlSwitchArray::kAttrSwitchArraySetting, value), 0);
}

TEST(ControlKindsFactory, TypesWithoutAKindBuildAnUnmarkedControl)
{
    for (tCTL type : {kCTL_None, static_cast<tCTL>(-1), static_cast<tCTL>(40)}) {
        SCOPED_TRACE(static_cast<int>(type));
        std::unique_ptr<ImplKyControl> control = MakeImplKyControl(type, nullptr);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ImplKyControlKindName(type), nullptr);
        EXPECT_EQ(control->GetIdentifyingControlType(), ImplKyObject::kNoControlType);
        tString friendly;
        control->Attributes().GetAttribute(kAttrSimpleFriendlyName, friendly);
        EXPECT_TRUE(friendly.empty());
    }
}

TEST(ControlKindsFactory, TheClientControlHoldsTheKindOfItsType)
{
    KyControlLegacy joystick(kCTL_DualJoystick, u"sticks");
    EXPECT_NE(dynamic_cast<ImplKyControlDualJoystick*>(&joystick.Implementation()), nullptr);
    tString friendly;
    // The client's name replaces the kind's type name.
    EXPECT_EQ(joystick.Implementation().Attributes().GetAttribute(kAttrSimpleFriendlyName, friendly), 0);
    EXPECT_EQ(friendly, u"sticks");
}

// ---- The dual joystick ----

ImplKyControlDualJoystick& Joystick(KyControlLegacy& control)
{
    return dynamic_cast<ImplKyControlDualJoystick&>(control.Implementation());
}

TEST(ControlKindsDualJoystick, TheProcessorsFlagReachesTheAssignedSurfaceControlWithEventFortyTwo)
{
    KindSides sides;
    KyControlLegacy& onProcessor = sides.ProcessorControl(kCTL_DualJoystick);
    KyControlLegacy& onSurface = sides.SurfaceControl(kCTL_DualJoystick);
    sides.Pair(onProcessor, onSurface);

    EXPECT_EQ(Joystick(onProcessor).SetJoystick1Used(true), 0);
    EXPECT_TRUE(Joystick(onProcessor).IsJoystick1Used());
    EXPECT_TRUE(Joystick(onSurface).IsJoystick1Used());
    ASSERT_EQ(sides.surfaceEvents.size(), 1u);
    EXPECT_EQ(sides.surfaceEvents[0].event, kEVT_CTRL_Joystick1UseChange);
    EXPECT_EQ(sides.surfaceEvents[0].dataKind, ImplKyControl::kDataArrayEvent);
    EXPECT_EQ(sides.surfaceEvents[0].memberId, 0);

    Joystick(onProcessor).SetJoystick1Used(false);
    EXPECT_FALSE(Joystick(onSurface).IsJoystick1Used());
    EXPECT_EQ(sides.surfaceEvents.size(), 2u);
}

TEST(ControlKindsDualJoystick, NodeMethodHundredAnswersTheFlagOnlyForADualJoystick)
{
    KindSides sides;
    KyControlLegacy& joystick = sides.ProcessorControl(kCTL_DualJoystick);
    KyControlLegacy& fader = sides.ProcessorControl(kCTL_Fader);
    Joystick(joystick).SetJoystick1Used(true);
    int32_t answer = -1;
    EXPECT_EQ(sides.node.RemoteViaNodeControlDJSBrsrGetJoystick1Used(KindSides::Handle(joystick), answer), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(sides.node.RemoteViaNodeControlDJSBrsrGetJoystick1Used(KindSides::Handle(fader), answer),
              KyDOF::Node::kNoControl);
}

TEST(ControlKindsDualJoystick, TheFlagIsTheFirstWordOfTheKindState)
{
    KyControlLegacy from(kCTL_DualJoystick, u"from");
    KyControlLegacy to(kCTL_DualJoystick, u"to");
    Joystick(from).SetJoystick1Used(true);
    PrimitiveSpecialSettings state;
    state.s.fill(7);
    EXPECT_EQ(from.Implementation().GetKindState(state), 0);
    EXPECT_EQ(state.s[0], 1);
    EXPECT_EQ(state.s[1], 0);
    to.Implementation().SetKindState(state);
    EXPECT_TRUE(Joystick(to).IsJoystick1Used());
    state.s[0] = 0;
    to.Implementation().SetKindState(state);
    EXPECT_FALSE(Joystick(to).IsJoystick1Used());
}

TEST(ControlKindsDualJoystick, OnlyTheJoystickSubKindSetsTheFlag)
{
    KyControlLegacy control(kCTL_DualJoystick, u"sticks");
    ControlSendDataW_WN message;
    message.ints[KyControlMessage::kWordKind] = KyControlMessage::kControlEvent;
    message.ints[KyControlMessage::kWordValue] = 1;
    message.ints[KyControlMessage::kWordSubKind] = 13;
    EXPECT_EQ(control.Implementation().OnControlEvent(message), 0);
    EXPECT_FALSE(Joystick(control).IsJoystick1Used());
    message.ints[KyControlMessage::kWordSubKind] = ImplKyControlDualJoystick::kJoystick1UseSubKind;
    control.Implementation().OnControlEvent(message);
    EXPECT_TRUE(Joystick(control).IsJoystick1Used());
}

}  // namespace
