// The client control: a control of each kind is made with its kind's
// primitives, named and numbered; it is held by processors and surfaces as
// any control is, and answers for itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "protocol/api/KyControlKinds.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/tests/ControlImplFixtures.h"
#include "protocol/model/ImplKyPrimitiveControl.h"

namespace {

tString Text(KyCommonLegacy& object, uint32_t key)
{
    tString text;
    object.GetAttribute(key, text);
    return text;
}

int32_t Number(KyCommonLegacy& object, uint32_t key)
{
    int32_t value = -1;
    object.GetAttribute(key, value);
    return value;
}

}  // namespace

TEST(KyControlLegacyKinds, EachKindIsMadeWithItsPrimitives)
{
    struct Sample {
        uint32_t id;
        const char16_t* name;
        tPRM kind;
    };
    struct Case {
        tCTL type;
        const char16_t* typeName;
        size_t count;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {kCTL_Fader,
         u"FaderControl",
         15,
         {{0, u"Slider", kPRM_Slider},
          {4, u"SliderSelectSwitchLed", kPRM_Led},
          {6, u"SliderAutomationStatusDisplay", kPRM_AutomationStatus},
          {14, u"FaderAutomationPunchSwitch", kPRM_Switch}}},
        {kCTL_Switch, u"SwitchControl", 2, {{0, u"Switch", kPRM_Switch}, {1, u"Led", kPRM_Led}}},
        {kCTL_MultiMeter,
         u"MultiMeterControl",
         26,
         {{7, u"Meter7", kPRM_Meter},
          {8, u"PeakHold0", kPRM_Meter},
          {16, u"MeterClipLed0", kPRM_Led},
          {24, u"ClearAllSwitch", kPRM_Switch},
          {25, u"MasterLed", kPRM_Led}}},
        {kCTL_Knob,
         u"KnobControl",
         8,
         {{0, u"Knob", kPRM_Knob}, {1, u"KnobLabelDisplay", kPRM_TextDisplay}, {4, u"KnobLabelDisplay", kPRM_Switch}}},
        {kCTL_KnobCell,
         u"KnobCellControl",
         16,
         {{4, u"KnobLabelDisplay", kPRM_Switch}, {15, u"LowerSwitchAutomationPunchSwitch", kPRM_Switch}}},
        {kCTL_DualJoystick, u"DualJoystickControl", 4, {{1, u"Joystick1", kPRM_Joystick}}},
        {kCTL_Graph, u"GraphControl", 2, {{1, u"Graph1", kPRM_Graph}}},
        {kCTL_AutomationStatus,
         u"AutomationStatusControl",
         1,
         {{0, u"AutomationStatusDisplay", kPRM_AutomationStatus}}},
        {kCTL_Wheel, u"WheelControl", 1, {{0, u"Wheel", kPRM_Wheel}}},
        {kCTL_Trackball,
         u"TrackballControl",
         6,
         {{1, u"UpperLeftMouseButton", kPRM_Switch}, {5, u"Wheel", kPRM_Wheel}}},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.type);
        KyControlLegacy control(c.type, u"my control");
        EXPECT_EQ(Number(control, ImplKyControl::kAttrObjectType), ImplKyControl::kObjectType) << label;
        EXPECT_EQ(Number(control, ImplKyControl::kAttrSpecificType), c.type) << label;
        EXPECT_EQ(Number(control, ImplKyControl::kAttrObjectIsValid), 1) << label;
        EXPECT_EQ(Number(control, ImplKyControl::kAttrSurfaceControlVisible), 0) << label;
        EXPECT_EQ(Text(control, 1), u"my control") << label;
        EXPECT_EQ(KyFindControlKind(c.type).typeName, tString(c.typeName)) << label;
        int32_t type = -1;
        EXPECT_TRUE(control.GetControlType(type)) << label;
        EXPECT_EQ(type, c.type) << label;
        EXPECT_EQ(control.Implementation().GetIdentifyingControlType(), c.type) << label;
        ASSERT_EQ(control.Implementation().Primitives().size(), c.count) << label;
        for (const Sample& sample : c.samples) {
            KyPrimitiveControlLegacy* primitive = nullptr;
            ASSERT_EQ(control.GetPrimitive(sample.id, primitive), 0) << label << " " << sample.id;
            EXPECT_EQ(control.Implementation().Primitives()[sample.id].client, primitive) << label;
            // The simple persistence id names a primitive to the peers.
            EXPECT_EQ(Text(*primitive, 3), tString(sample.name)) << label << " " << sample.id;
            tPRM kind = kPRM_Unset;
            primitive->Implementation().GetType(kind);
            EXPECT_EQ(kind, sample.kind) << label << " " << sample.id;
            EXPECT_EQ(primitive->Implementation().GetOwnerControl(), &control.Implementation()) << label;
        }
    }
}

TEST(KyControlLegacyKinds, TypesWithoutAKindAreMadeBare)
{
    for (tCTL type : {kCTL_None, static_cast<tCTL>(40)}) {
        KyControlLegacy control(type, u"bare");
        EXPECT_TRUE(control.Implementation().Primitives().empty()) << type;
        EXPECT_EQ(Text(control, 1), u"bare") << type;
        EXPECT_EQ(KyFindControlKind(type).typeName, nullptr) << type;
    }
}

TEST(KyControlLegacy, AnswersItsIdTUIDAndShape)
{
    KyControlLegacy control(kCTL_Led, u"led");
    uint32_t id = 99;
    EXPECT_EQ(control.GetId(id), 0);
    EXPECT_EQ(id, 0u);
    control.SetId(41);
    EXPECT_EQ(control.GetId(), 41u);
    EXPECT_FALSE(control.IsControlArray());
    control.Implementation().SetIsControlArray(true);
    EXPECT_TRUE(control.IsControlArray());

    tString tuid;
    EXPECT_TRUE(control.TryGetTUID(&tuid));
    EXPECT_FALSE(tuid.empty());
    EXPECT_EQ(tuid, Text(control, KyCommonLegacy::kTUIDKey));
    EXPECT_TRUE(control.TryGetTUID(nullptr));
}

TEST(KyControlLegacy, ProcessorsAndSurfacesHoldRealControls)
{
    ControlSides sides;
    auto processorControl = sides.ProcessorControl(kCTL_Fader, 3);
    auto surfaceControl = sides.SurfaceControl(kCTL_Fader, 3);
    sides.Peer(*processorControl, *surfaceControl);

    // The processor's refresh and freeze reach the control and its peers.
    EXPECT_EQ(sides.processor.Refresh(), 0);
    EXPECT_EQ(sides.SurfaceEventCount(kEVT_Refreshed), 1);
    KyContainerControl* found = nullptr;
    ASSERT_EQ(sides.surface.Implementation().FindContainedControlById(3, found), 0);
    EXPECT_EQ(found, surfaceControl.get());

    // A control that goes leaves its holder.
    processorControl.reset();
    std::vector<KyContainerControl*> held{nullptr};
    sides.processor.GetContainedControls(held);
    EXPECT_TRUE(held.empty());
}
