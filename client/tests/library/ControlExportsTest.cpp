// Controls of every kind as a client drives them through the exports: what
// each kind is made of, the families whose names serve every kind, the
// operations every control answers, the kind-specific operations on a
// control of another kind, and controls whose surface is destroyed first.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;
using namespace LibraryTest;

constexpr int32_t kIsArray = 30;
constexpr uint32_t kFriendlyNameKey = 1;
constexpr uint32_t kSimplePersistenceIdKey = 3;
constexpr uint32_t kSimpleUserVisibleNameKey = 5;
constexpr uint32_t kPointColorKey = 52;

// Primitive kinds (tPRM).
constexpr int32_t kStatus = 0;
constexpr int32_t kBitmap = 1;
constexpr int32_t kGraph = 2;
constexpr int32_t kJoystick = 3;
constexpr int32_t kKnob = 4;
constexpr int32_t kLed = 5;
constexpr int32_t kMeter = 6;
constexpr int32_t kSlider = 7;
constexpr int32_t kSwitch = 8;
constexpr int32_t kText = 10;
constexpr int32_t kTrackball = 12;
constexpr int32_t kWheel = 13;

using TypeGetter = int32_t (*)(void*, int32_t*);

// A processor or surface with a wrapper of its own.
std::unique_ptr<Exported> Surface()
{
    return std::make_unique<Exported>(&KySurfaceConstructor, &KySurfaceDestructor);
}

std::unique_ptr<Exported> Processor()
{
    return std::make_unique<Exported>(&KyProcessorConstructor, &KyProcessorDestructor);
}

struct Listed {
    int32_t status = -1;
    std::vector<void*> wrappers;
    std::vector<void*> primitives;
    std::vector<uint32_t> types;
};

Listed ContainedPrimitives(void* control)
{
    KyListResult wrappers, primitives, types;
    Listed listed;
    listed.status =
        KyControlFaderGetContainedPrimitives(control, wrappers.record(), primitives.record(), types.record());
    listed.wrappers = wrappers.Values();
    listed.primitives = primitives.Values();
    listed.types = types.Ints();
    return listed;
}

tString TextAttribute(void* object, uint32_t key)
{
    KyTextResult result;
    tString text;
    result.Deliver(KyCommonGetAttributeUintStr(object, key, result.record()), text);
    return text;
}

struct KindCase {
    const char* name;
    Constructor make;
    TypeGetter getType;
    TypeGetter getTypeV21;
    int32_t type;
    bool isArray;
    std::vector<std::pair<uint32_t, int32_t>> primitives;  // id and kind, in order
};

std::vector<std::pair<uint32_t, int32_t>> Numbered(const std::vector<int32_t>& kinds)
{
    std::vector<std::pair<uint32_t, int32_t>> primitives;
    for (uint32_t id = 0; id < kinds.size(); ++id)
        primitives.emplace_back(id, kinds[id]);
    return primitives;
}

std::vector<KindCase> KindCases()
{
    std::vector<int32_t> multiMeter(16, kMeter);
    multiMeter.insert(multiMeter.end(), 8, kLed);
    multiMeter.push_back(kSwitch);
    multiMeter.push_back(kLed);
    return {
        {"AutomationStatus", &KyControlAutomationStatusConstructor, &KyControlAutomationStatusGetType,
         &KyControlAutomationStatusGetTypeV21, 0, false, Numbered({kStatus})},
        {"BitmapDisplay", &KyControlBitmapDisplayConstructor, &KyControlBitmapDisplayGetType,
         &KyControlBitmapDisplayGetTypeV21, 1, false, Numbered({kBitmap})},
        {"Fader", &KyControlFaderConstructor, &KyControlFaderGetType, &KyControlFaderGetTypeV21, 2, false,
         Numbered({kSlider, kSwitch, kSwitch, kSwitch, kLed, kSwitch, kStatus, kSwitch, kLed, kSwitch, kLed, kSwitch,
                   kStatus, kSwitch, kSwitch})},
        {"Graph", &KyControlGraphConstructor, &KyControlGraphGetType, &KyControlGraphGetTypeV21, 3, false,
         Numbered({kGraph, kGraph})},
        {"Joystick", &KyControlJoystickConstructor, &KyControlJoystickGetType, &KyControlJoystickGetTypeV21, 4, false,
         Numbered({kJoystick, kSwitch})},
        {"DualJoystick", &KyControlDualJoystickConstructor, &KyControlDualJoystickGetType,
         &KyControlDualJoystickGetTypeV21, 5, false, Numbered({kJoystick, kJoystick, kSwitch, kSwitch})},
        {"Knob",
         &KyControlKnobConstructor,
         &KyControlKnobGetType,
         &KyControlKnobGetTypeV21,
         6,
         false,
         {{0, kKnob}, {1, kText}, {2, kSwitch}, {3, kSwitch}, {4, kSwitch}, {5, kStatus}, {6, kLed}, {14, kSwitch}}},
        {"KnobCell", &KyControlKnobCellConstructor, &KyControlKnobCellGetType, &KyControlKnobCellGetTypeV21, 7, false,
         Numbered({kKnob, kSwitch, kSwitch, kText, kSwitch, kStatus, kSwitch, kLed, kSwitch, kLed, kStatus, kLed, kLed,
                   kSwitch, kSwitch, kSwitch})},
        {"KnobCellArray",
         &KyControlKnobCellArrayConstructor,
         &KyControlKnobCellArrayGetType,
         &KyControlKnobCellArrayGetTypeV21,
         8,
         true,
         {}},
        {"Led", &KyControlLedConstructor, &KyControlLedGetType, &KyControlLedGetTypeV21, 9, false, Numbered({kLed})},
        {"Meter", &KyControlMeterConstructor, &KyControlMeterGetType, &KyControlMeterGetTypeV21, 10, false,
         Numbered({kMeter})},
        {"MultiMeter", &KyControlMultiMeterConstructor, &KyControlMultiMeterGetType, &KyControlMultiMeterGetTypeV21, 11,
         false, Numbered(multiMeter)},
        {"Slider", &KyControlSliderConstructor, &KyControlSliderGetType, &KyControlSliderGetTypeV21, 12, false,
         Numbered({kSlider})},
        {"Switch", &KyControlSwitchConstructor, &KyControlSwitchGetType, &KyControlSwitchGetTypeV21, 13, false,
         Numbered({kSwitch, kLed})},
        {"SwitchArray",
         &KyControlSwitchArrayConstructor,
         &KyControlSwitchArrayGetType,
         &KyControlSwitchArrayGetTypeV21,
         14,
         true,
         {}},
        {"TextDisplay", &KyControlTextDisplayConstructor, &KyControlTextDisplayGetType, &KyControlTextDisplayGetTypeV21,
         15, false, Numbered({kText})},
        {"Trackball", &KyControlTrackballConstructor, &KyControlTrackballGetType, &KyControlTrackballGetTypeV21, 16,
         false, Numbered({kTrackball, kSwitch, kSwitch, kSwitch, kSwitch, kWheel})},
        {"Wheel", &KyControlWheelConstructor, &KyControlWheelGetType, &KyControlWheelGetTypeV21, 17, false,
         Numbered({kWheel})},
    };
}

TEST(ControlExports, EveryKindAnswersItsTypeAndListsItsPrimitivesInIdOrder)
{
    for (const KindCase& kind : KindCases()) {
        SCOPED_TRACE(kind.name);
        Control control(kind.make);
        ASSERT_NE(control.get(), nullptr);
        int32_t type = -1;
        EXPECT_EQ(kind.getType(control.get(), &type), 0);
        EXPECT_EQ(type, kind.type);
        type = -1;
        EXPECT_EQ(kind.getTypeV21(control.get(), &type), 0);
        EXPECT_EQ(type, kind.type);
        type = -1;
        EXPECT_EQ(KyControlGetControlTypeV21(control.get(), &type), 0);
        EXPECT_EQ(type, kind.type) << "the implementation's recorded type";
        EXPECT_EQ(KyControlIsControlArray(control.get()), kind.isArray);

        const Listed listed = ContainedPrimitives(control.get());
        if (kind.isArray) {
            EXPECT_EQ(listed.status, kIsArray);
            EXPECT_TRUE(listed.primitives.empty());
            continue;
        }
        ASSERT_EQ(listed.status, 0);
        ASSERT_EQ(listed.primitives.size(), kind.primitives.size());
        ASSERT_EQ(listed.wrappers.size(), kind.primitives.size());
        ASSERT_EQ(listed.types.size(), kind.primitives.size());
        for (size_t i = 0; i < kind.primitives.size(); ++i) {
            const auto [id, primitiveKind] = kind.primitives[i];
            SCOPED_TRACE(id);
            EXPECT_EQ(listed.types[i], static_cast<uint32_t>(primitiveKind));
            EXPECT_EQ(listed.wrappers[i], nullptr) << "no client wrapper was given to the primitive";
            EXPECT_EQ(PrimitiveOf(control.get(), id), listed.primitives[i]) << "listed in id order";
        }
    }
}

TEST(ControlExports, GetPrimitiveLooksUpByIdWhateverTheNameOfTheFamily)
{
    Control knob(&KyControlKnobConstructor);
    void* wrapper = &wrapper;
    void* primitive = &primitive;
    int32_t type = -1;
    EXPECT_EQ(KyControlFaderGetPrimitive(knob.get(), 14, &wrapper, &primitive, &type), 0);
    EXPECT_EQ(type, kSwitch);
    EXPECT_NE(primitive, nullptr);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(TextAttribute(primitive, kSimplePersistenceIdKey), u"KnobAutomationPunchSwitch");

    wrapper = &wrapper;
    primitive = &primitive;
    type = 77;
    EXPECT_EQ(KyControlKnobGetPrimitiveV21(knob.get(), 7, &wrapper, &primitive, &type), kNotFound);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(primitive, nullptr);
    EXPECT_EQ(type, 77) << "the type stays untouched without a primitive";

    Control meter(&KyControlMultiMeterConstructor);
    void* master = PrimitiveOf(meter.get(), 25);
    EXPECT_EQ(TextAttribute(master, kSimplePersistenceIdKey), u"MasterLed");
    type = 77;
    EXPECT_EQ(KyControlMultiMeterGetPrimitive(meter.get(), 26, &wrapper, &primitive, &type), kNotFound);
    EXPECT_EQ(type, 77);
}

TEST(ControlExports, PrimitiveOperationsOnAnArrayAnswer30AndLeaveTheOutputs)
{
    for (Constructor make : {&KyControlKnobCellArrayConstructor, &KyControlSwitchArrayConstructor}) {
        Control array(make);
        void* wrapper = &wrapper;
        void* primitive = &primitive;
        int32_t type = 77;
        EXPECT_EQ(KyControlSliderGetPrimitive(array.get(), 0, &wrapper, &primitive, &type), kIsArray);
        EXPECT_EQ(wrapper, nullptr);
        EXPECT_EQ(primitive, nullptr);
        EXPECT_EQ(type, 77);

        KyListResult wrappers, primitives, types;
        ASSERT_TRUE(KyArrayZeroInts(types.record(), 3));
        EXPECT_EQ(
            KyControlLedGetContainedPrimitives(array.get(), wrappers.record(), primitives.record(), types.record()),
            kIsArray);
        EXPECT_EQ(types.Ints().size(), 3u) << "the array was left as it was";
    }
}

// The fader names its first thirteen primitives in their attribute 1; the
// other kinds only pass their names on, and the control's own friendly name
// stays the kind's whatever the client sets.
TEST(ControlExports, FriendlyNamesAreTheKindsAndOnlyTheFaderStoresPrimitiveNames)
{
    Control fader(&KyControlFaderConstructor);
    EXPECT_EQ(TextAttribute(PrimitiveOf(fader.get(), 3), kFriendlyNameKey), u"SliderSelectSwitch");
    EXPECT_EQ(TextAttribute(PrimitiveOf(fader.get(), 12), kFriendlyNameKey), u"MuteAutomationStatusDisplay");
    EXPECT_NE(TextAttribute(PrimitiveOf(fader.get(), 13), kFriendlyNameKey), u"MuteAutomationPunchSwitch");

    Control knob(&KyControlKnobConstructor);
    EXPECT_NE(TextAttribute(PrimitiveOf(knob.get(), 3), kFriendlyNameKey), u"KnobTopSwitch");

    KyTextArgument name(u"Volume");
    EXPECT_EQ(KyControlSetSimpleFriendlyName(fader.get(), name.record()), 0);
    EXPECT_EQ(TextAttribute(fader.get(), kFriendlyNameKey), u"FaderControl");
}

TEST(ControlExports, KindStepsOfTheGraphAndTheKnobCell)
{
    Control graph(&KyControlGraphConstructor);
    int32_t color = -1;
    EXPECT_EQ(KyCommonGetAttributeUint32Int32V21(PrimitiveOf(graph.get(), 0), kPointColorKey, &color), 0);
    EXPECT_EQ(color, 0xFFFFFF);
    EXPECT_EQ(KyCommonGetAttributeUint32Int32V21(PrimitiveOf(graph.get(), 1), kPointColorKey, &color), 0);
    EXPECT_EQ(color, 0x0000FF);

    Control cell(&KyControlKnobCellConstructor);
    uint16_t index = 0;
    EXPECT_EQ(KyPrimitiveControlGetCurrentIndexV21(PrimitiveOf(cell.get(), 11), &index), 0);
    EXPECT_EQ(index, 1) << "the function LED starts at index 1";
    EXPECT_EQ(KyPrimitiveControlGetCurrentIndexV21(PrimitiveOf(cell.get(), 12), &index), 0);
    EXPECT_EQ(index, 0);
}

TEST(ControlExports, AControlInNoArrayHasMemberIdAllOnesAndCountsAsPeer)
{
    Control slider(&KyControlSliderConstructor);
    uint32_t member = 0;
    EXPECT_EQ(KyControlGetMemberControlIdV21(slider.get(), &member), 0);
    EXPECT_EQ(member, kAllOnes);
    bool isPeer = false;
    uint32_t base = 0;
    EXPECT_EQ(KyControlGetIsPeerV21(slider.get(), &isPeer, &base), 0);
    EXPECT_TRUE(isPeer);
    EXPECT_EQ(base, kAllOnes);
    bool hasChild = true;
    EXPECT_EQ(KyControlGetHasChildV21(slider.get(), &hasChild), 0);
    EXPECT_FALSE(hasChild);
}

TEST(ControlExports, OperationsNotProvidedAnswer5AndWriteOnlyWhatTheyClear)
{
    Control cell(&KyControlKnobCellConstructor);
    bool flag = true;
    uint32_t number = 77;
    EXPECT_EQ(KyControlGetHasPeerV21(cell.get(), &flag, &number), kNotProvided);
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 77u);

    void* wrapper = &wrapper;
    EXPECT_EQ(KyControlGetPeerKnobCellV21(cell.get(), &wrapper, &number), kNotProvided);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(number, 77u);

    wrapper = &wrapper;
    EXPECT_EQ(KyControlGetChildKnobCellArray(cell.get(), &wrapper), kNotProvided);
    EXPECT_EQ(wrapper, nullptr);

    EXPECT_EQ(KyControlGetIsArrayMemberV21(cell.get(), &flag), kNotProvided);
    EXPECT_FALSE(flag);

    KyTextArgument text(u"A/B");
    EXPECT_EQ(KyControlAssignToA(cell.get(), cell.get()), kNotProvided);
    EXPECT_EQ(KyControlAssignToString(cell.get(), text.record()), kNotProvided);
    void* browser = nullptr;
    EXPECT_EQ(KyControlGetKyPControlBrowser(cell.get(), &browser), kNotProvided);
    EXPECT_EQ(browser, nullptr);
}

TEST(ControlExports, IdAndNamesReachTheAttributes)
{
    Control knob(&KyControlKnobConstructor);
    uint32_t id = 0;
    EXPECT_EQ(KyControlSetId(knob.get(), 42), 0);
    EXPECT_EQ(KyControlGetIdV21(knob.get(), &id), 0);
    EXPECT_EQ(id, 42u);

    KyTextArgument persistence(u"Strip1/Pan");
    KyTextArgument visible(u"Pan");
    EXPECT_EQ(KyControlSetPersistenceID(knob.get(), persistence.record()), 0);
    EXPECT_EQ(KyControlSetUserVisibleName(knob.get(), visible.record()), 0);
    EXPECT_EQ(TextAttribute(knob.get(), kSimplePersistenceIdKey), u"Strip1/Pan");
    EXPECT_EQ(TextAttribute(knob.get(), kSimpleUserVisibleNameKey), u"Pan");
}

// The bitmap display is a plain control of its own kind: the common
// operations work on it and its one primitive is listed and found.
TEST(ControlExports, TheBitmapDisplayAnswersTheCommonOperations)
{
    Control display(&KyControlBitmapDisplayConstructor);
    EXPECT_EQ(TextAttribute(display.get(), kFriendlyNameKey), u"BitmapDisplayControl");
    uint32_t id = 0;
    EXPECT_EQ(KyControlSetId(display.get(), 9), 0);
    EXPECT_EQ(KyControlGetIdV21(display.get(), &id), 0);
    EXPECT_EQ(id, 9u);
    KyTextArgument name(u"Logo");
    EXPECT_EQ(KyControlSetPersistenceID(display.get(), name.record()), 0);
    EXPECT_EQ(TextAttribute(display.get(), kSimplePersistenceIdKey), u"Logo");
    EXPECT_EQ(KyControlFreeze(display.get()), 0);
    EXPECT_EQ(KyControlRefresh(display.get()), 0);
    EXPECT_EQ(KyControlThaw(display.get()), 0);

    void* wrapper = &wrapper;
    void* primitive = nullptr;
    int32_t type = -1;
    EXPECT_EQ(KyControlBitmapDisplayGetPrimitiveV21(display.get(), 0, &wrapper, &primitive, &type), 0);
    EXPECT_NE(primitive, nullptr);
    EXPECT_EQ(type, kBitmap);
}

TEST(ControlExports, TheDualJoysticksFlagIsItsOwnAndOtherKindsIgnoreIt)
{
    Control sticks(&KyControlDualJoystickConstructor);
    EXPECT_FALSE(KyControlDualJoystickIsJoystick1Used(sticks.get()));
    KyControlDualJoystickSetJoystick1Used(sticks.get(), true);
    EXPECT_TRUE(KyControlDualJoystickIsJoystick1Used(sticks.get()));

    Control fader(&KyControlFaderConstructor);
    KyControlDualJoystickSetJoystick1Used(fader.get(), true);
    EXPECT_FALSE(KyControlDualJoystickIsJoystick1Used(fader.get()));
    int32_t type = -1;
    EXPECT_EQ(KyControlGetControlTypeV21(fader.get(), &type), 0);
    EXPECT_EQ(type, 2) << "the fader is still a fader";
}

TEST(ControlExports, AKnobCellFindsTheArrayThatHoldsIt)
{
    Control cell(&KyControlKnobCellConstructor);
    void* wrapper = &wrapper;
    void* array = &array;
    EXPECT_EQ(KyControlKnobCellGetParentKnobCellArray(cell.get(), &wrapper, &array), kNotFound);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(array, nullptr);

    Control cells(&KyControlKnobCellArrayConstructor);
    uint32_t member = kAllOnes;
    ASSERT_EQ(KyControlKnobCellArrayPushBackV21(cells.get(), cell.get(), &member), 0);
    EXPECT_EQ(KyControlKnobCellGetParentKnobCellArray(cell.get(), &wrapper, &array), 0);
    EXPECT_EQ(wrapper, cells.wrapper());
    EXPECT_EQ(array, cells.get());

    Control fader(&KyControlFaderConstructor);
    EXPECT_EQ(KyControlKnobCellGetParentKnobCellArray(fader.get(), &wrapper, &array), kNotFound);
    EXPECT_EQ(array, nullptr);
}

TEST(ControlExports, ParentsAnswerTheirClientWrappers)
{
    auto processor = Processor();
    auto surface = Surface();
    Control onProcessor(&KyControlFaderConstructor);
    Control onSurface(&KyControlFaderConstructor);
    void* wrapper = &wrapper;
    EXPECT_EQ(KyControlGetParentSurface(onSurface.get(), &wrapper), 0);
    EXPECT_EQ(wrapper, nullptr);

    ASSERT_EQ(KyProcessorAddControl(processor->get(), onProcessor.get()), 0);
    ASSERT_EQ(KySurfaceAddControl(surface->get(), onSurface.get()), 0);
    EXPECT_EQ(KyControlGetParentProcessor(onProcessor.get(), &wrapper), 0);
    EXPECT_EQ(wrapper, processor->wrapper());
    EXPECT_EQ(KyControlGetParentSurface(onSurface.get(), &wrapper), 0);
    EXPECT_EQ(wrapper, surface->wrapper());
    EXPECT_EQ(KyControlGetParentProcessor(onSurface.get(), &wrapper), 0);
    EXPECT_EQ(wrapper, nullptr);

    EXPECT_EQ(KyControlFreeze(onProcessor.get()), 0);
    EXPECT_EQ(KyControlRefresh(onProcessor.get()), 0);
    EXPECT_EQ(KyControlThaw(onProcessor.get()), 0);
    for (uint32_t command : {3u, 4u, 5u}) {
        const int32_t record[4] = {0, 0, 7, 0};
        EXPECT_EQ(KyControlKyControlCommandV21(onProcessor.get(), command, 1, 2, nullptr, nullptr,
                                               const_cast<int32_t*>(record)),
                  0);
    }
}

// A surface destroyed before its controls leaves them with no parent
// surface (also a control that only named it as parent); the controls stay
// usable (and ASan clean) and go last.
TEST(ControlExports, ADestroyedSurfaceLeavesItsControlsWithoutParent)
{
    auto surface = Surface();
    Control fader(&KyControlFaderConstructor);
    Control sticks(&KyControlDualJoystickConstructor);
    ASSERT_EQ(KySurfaceAddControl(surface->get(), fader.get()), 0);
    ASSERT_EQ(KyControlSetParentSurface(sticks.get(), surface->get()), 0);
    surface->Destroy();

    for (Control* control : {&fader, &sticks}) {
        void* wrapper = &wrapper;
        EXPECT_EQ(KyControlGetParentSurface(control->get(), &wrapper), 0);
        EXPECT_EQ(wrapper, nullptr);
        EXPECT_EQ(KyControlFreeze(control->get()), 0);
        EXPECT_EQ(KyControlThaw(control->get()), 0);
    }
    EXPECT_EQ(KyControlUnassignThisRemoteSurfaceControl(fader.get()), 0) << "no surface to unassign from";
    KyControlDualJoystickSetJoystick1Used(sticks.get(), true);
    EXPECT_TRUE(KyControlDualJoystickIsJoystick1Used(sticks.get()));
}

}  // namespace
