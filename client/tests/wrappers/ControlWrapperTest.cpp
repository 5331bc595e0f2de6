// The control wrappers with the library running: every kind creates its
// library control and answers its type and primitives, primitives keep one
// wrapper each, a fader's destructor deletes its primitive wrappers before
// the library fader, and the operations of the single kinds reach the
// library and hand its answers back as the wrapper promises.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/KyClientText.h"
#include "client/KyControlArrays.h"
#include "client/KyControlBodies.h"
#include "client/KyControlBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyProcessor.h"
#include "client/KySurface.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExports.h"
#include "client/tests/wrappers/RetargetedKind.h"
#include "client/tests/wrappers/WrapperFixture.h"

namespace {

constexpr int32_t kNotFound = 20;
constexpr int32_t kOnArray = 30;
constexpr uint32_t kNoMember = 0xFFFFFFFFu;

// A value no call writes: an out-parameter that still holds it was left alone.
KyPrimitiveControl* const kUntouchedPrimitive = reinterpret_cast<KyPrimitiveControl*>(0x5a5a);
KyControl* const kUntouchedControl = reinterpret_cast<KyControl*>(0x5a5a);

struct KindCase {
    std::string name;
    std::function<std::unique_ptr<KyControl>()> make;
    int32_t type;  // tCTL
    int count;
    bool array;
};

template <class Kind>
std::function<std::unique_ptr<KyControl>()> Maker()
{
    return [] { return std::make_unique<Kind>(); };
}

std::vector<KindCase> Kinds()
{
    return {
        {"AutomationStatus", Maker<KyControlAutomationStatus>(), 0, 1, false},
        {"DualJoystick", Maker<KyControlDualJoystick>(), 5, 4, false},
        {"Fader", Maker<KyControlFader>(), 2, 15, false},
        {"Graph", Maker<KyControlGraph>(), 3, 2, false},
        {"Knob", Maker<KyControlKnob>(), 6, 8, false},
        {"KnobCell", Maker<KyControlKnobCell>(), 7, 16, false},
        {"Led", Maker<KyControlLed>(), 9, 1, false},
        {"MultiMeter", Maker<KyControlMultiMeter>(), 11, 26, false},
        {"Switch", Maker<KyControlSwitch>(), 13, 2, false},
        {"TextDisplay", Maker<KyControlTextDisplay>(), 15, 1, false},
        {"Trackball", Maker<KyControlTrackball>(), 16, 6, false},
        {"Wheel", Maker<KyControlWheel>(), 17, 1, false},
        {"KnobCellArray", Maker<KyControlKnobCellArray>(), 8, 0, true},
        {"SwitchArray", Maker<KyControlSwitchArray>(), 14, 0, true},
    };
}

TEST(ControlWrapperTest, EveryKindMakesItsControlAndAnswersTypeAndPrimitives)
{
    ASSERT_EQ(WrapperTest::InitializationStatus(), 0);
    for (const KindCase& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<KyControl> control = kind.make();
        ASSERT_NE(control->Handle(), nullptr);
        EXPECT_TRUE(control->Owned());

        int32_t type = -1;
        EXPECT_EQ(control->GetType(type), 0);
        EXPECT_EQ(type, kind.type);
        type = -1;
        EXPECT_EQ(control->GetControlType(type), 0);
        EXPECT_EQ(type, kind.type);
        EXPECT_EQ(control->GetPrimitiveCount(), kind.count);
        EXPECT_EQ(control->IsControlArray(), kind.array);

        std::vector<KyPrimitiveControl*> primitives{kUntouchedPrimitive};
        KyPrimitiveControl* primitive = kUntouchedPrimitive;
        std::vector<KyControl*> members{kUntouchedControl};
        KyControl* member = kUntouchedControl;
        if (kind.array) {
            // The single-control operations: 5, nothing touched.
            EXPECT_EQ(control->GetContainedPrimitives(primitives), 5);
            EXPECT_EQ(primitives, std::vector<KyPrimitiveControl*>{kUntouchedPrimitive});
            EXPECT_EQ(control->GetPrimitive(0, primitive), 5);
            EXPECT_EQ(primitive, kUntouchedPrimitive);
            EXPECT_EQ(control->GetContainedControls(members), 0);
            EXPECT_TRUE(members.empty());
            continue;
        }
        // The array operations: 5, nothing touched.
        EXPECT_EQ(control->GetPrimitive(0, 0, primitive), 5);
        EXPECT_EQ(primitive, kUntouchedPrimitive);
        EXPECT_EQ(control->GetControl(0, member), 5);
        EXPECT_EQ(member, kUntouchedControl);
        EXPECT_EQ(control->GetContainedControls(members), 5);
        EXPECT_EQ(members, std::vector<KyControl*>{kUntouchedControl});

        // One wrapper per primitive, each an adopted primitive of this control.
        ASSERT_EQ(control->GetContainedPrimitives(primitives), 0);
        ASSERT_EQ(primitives.size(), static_cast<size_t>(kind.count));
        for (KyPrimitiveControl* contained : primitives) {
            ASSERT_NE(contained, nullptr);
            EXPECT_FALSE(contained->Owned());
            KyControl* parent = nullptr;
            EXPECT_EQ(contained->GetParent(parent), 0);
            EXPECT_EQ(parent, control.get());
        }
    }
}

TEST(ControlWrapperTest, APrimitiveKeepsOneWrapperOfItsKind)
{
    KyControlFader fader;
    KyPrimitiveControl* first = nullptr;
    ASSERT_EQ(fader.GetPrimitive(0, first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<KyPrimitiveSlider*>(first), nullptr);

    KyPrimitiveControl* again = nullptr;
    EXPECT_EQ(fader.GetPrimitive(0, again), 0);
    EXPECT_EQ(again, first);

    // The list hands out the same wrappers, in id order, with their kinds.
    std::vector<KyPrimitiveControl*> primitives;
    ASSERT_EQ(fader.GetContainedPrimitives(primitives), 0);
    ASSERT_EQ(primitives.size(), 15u);
    EXPECT_EQ(primitives[0], first);
    KyPrimitiveControl* mute = nullptr;
    ASSERT_EQ(fader.GetPrimitive(7, mute), 0);
    EXPECT_EQ(primitives[7], mute);
    EXPECT_NE(dynamic_cast<KyPrimitiveSwitch*>(mute), nullptr);
    EXPECT_NE(dynamic_cast<KyPrimitiveLed*>(primitives[8]), nullptr);
    EXPECT_NE(dynamic_cast<KyPrimitiveAutomationStatus*>(primitives[12]), nullptr);

    // The library primitive behind the wrapper is the one it reports.
    void* wrapper = nullptr;
    void* object = nullptr;
    int32_t code = -1;
    ASSERT_EQ(RazevExports::KyControlFaderGetPrimitiveV21(fader.Handle(), 7, &wrapper, &object, &code), 0);
    EXPECT_EQ(wrapper, static_cast<void*>(mute));
    EXPECT_EQ(mute->Handle(), object);

    // No primitive with that id: the library's status and a null primitive.
    KyPrimitiveControl* none = kUntouchedPrimitive;
    EXPECT_EQ(fader.GetPrimitive(15, none), kNotFound);
    EXPECT_EQ(none, nullptr);
}

TEST(ControlWrapperTest, APrimitiveListIsBuiltFromWhatTheReportHolds)
{
    KyControlFader fader;
    KyListResult reportedWrappers;
    KyListResult reportedObjects;
    KyListResult reportedCodes;
    ASSERT_EQ(RazevExports::KyControlFaderGetContainedPrimitives(fader.Handle(), reportedWrappers.record(),
                                                                 reportedObjects.record(), reportedCodes.record()),
              0);
    const std::vector<void*> objects = reportedObjects.Values();
    ASSERT_EQ(objects.size(), 15u);

    // A report whose three arrays differ in length, with a wrapper the
    // library holds, a switch, a type code no factory knows, and entries the
    // shorter arrays do not reach.
    void* const held = kUntouchedPrimitive;
    KyListResult wrappers;
    KyListResult handles;
    KyListResult codes;
    const std::vector<void*> wrapperValues{held, nullptr, nullptr, nullptr, nullptr};
    const std::vector<void*> handleValues{nullptr, objects[1], objects[2], objects[3]};
    const uint32_t codeValues[] = {0, 8, 9};
    ASSERT_TRUE(KyArrayFromList(wrappers.record(), wrapperValues));
    ASSERT_TRUE(KyArrayFromList(handles.record(), handleValues));
    ASSERT_TRUE(KyStringBufferAssignBytes(codes.record(), sizeof(codeValues), codeValues));

    std::vector<KyPrimitiveControl*> primitives{kUntouchedPrimitive, kUntouchedPrimitive};
    KyControlBodies::BuildPrimitiveList(wrappers, handles, codes, primitives);
    ASSERT_EQ(primitives.size(), 5u);
    EXPECT_EQ(primitives[0], held);
    ASSERT_NE(primitives[1], nullptr);
    EXPECT_NE(dynamic_cast<KyPrimitiveSwitch*>(primitives[1]), nullptr);
    EXPECT_EQ(primitives[1]->Handle(), objects[1]);
    EXPECT_EQ(primitives[2], nullptr);
    EXPECT_EQ(primitives[3], nullptr);
    EXPECT_EQ(primitives[4], nullptr);

    // The wrapper made for the switch is the fader's own from now on.
    KyPrimitiveControl* again = nullptr;
    EXPECT_EQ(fader.GetPrimitive(1, again), 0);
    EXPECT_EQ(again, primitives[1]);
}

// A primitive wrapper that notes, when it is deleted, which control the
// library still names as its parent (reading it needs the library primitive
// and so its control to be alive).
struct Deletion {
    int32_t status;
    KyControl* parent;
};

class NotingPrimitive : public KyPrimitiveSwitch {
public:
    NotingPrimitive(void* object, std::vector<Deletion>& log) : KyPrimitiveSwitch(object), log_(log)
    {
        RazevExports::KyPrimitiveControlSetClientWrapper(object, static_cast<KyPrimitiveControl*>(this));
    }
    ~NotingPrimitive() override
    {
        KyControl* parent = nullptr;
        const int32_t status = GetParent(parent);
        log_.push_back({status, parent});
    }

private:
    std::vector<Deletion>& log_;
};

TEST(ControlWrapperTest, AFaderDeletesItsPrimitiveWrappersBeforeItsLibraryControl)
{
    auto fader = std::make_unique<KyControlFader>();
    ASSERT_NE(fader->Handle(), nullptr);
    KyControl* const address = fader.get();

    // The library's primitives, without asking the wrapper (which would make
    // wrappers for them now).
    KyListResult wrappers;
    KyListResult objects;
    KyListResult codes;
    ASSERT_EQ(RazevExports::KyControlFaderGetContainedPrimitives(fader->Handle(), wrappers.record(), objects.record(),
                                                                 codes.record()),
              0);
    const std::vector<void*> handles = objects.Values();
    ASSERT_EQ(handles.size(), 15u);

    // Every other primitive gets a wrapper of the test's; the rest have none
    // until the destructor makes theirs.
    std::vector<Deletion> log;
    std::vector<void*> unwrapped;
    for (size_t i = 0; i < handles.size(); ++i) {
        if (i % 2 == 1)
            new NotingPrimitive(handles[i], log);  // the fader deletes it
        else
            unwrapped.push_back(handles[i]);
    }

    fader.reset();

    ASSERT_EQ(log.size(), 7u);
    for (const Deletion& deletion : log) {
        EXPECT_EQ(deletion.status, 0);
        EXPECT_EQ(deletion.parent, address);
    }
    // The wrappers made during destruction are gone too: the registry no
    // longer knows them.
    for (void* object : unwrapped)
        EXPECT_EQ(KyWrapperRegistry::Find(object), nullptr);
}

TEST(ControlWrapperTest, CommonOperationsReachTheLibraryControl)
{
    // The parents outlive the control.
    KyProcessor processor;
    KySurface surface;
    KyControlKnob knob;
    EXPECT_EQ(knob.SetId(42), 0);
    uint32_t id = 0;
    EXPECT_EQ(knob.GetId(id), 0);
    EXPECT_EQ(id, 42u);

    uint32_t member = 7;
    knob.GetMemberControlId(member);
    EXPECT_EQ(member, kNoMember);

    EXPECT_EQ(knob.SetUserVisibleName(u"Pan"), 0);
    tString name;
    EXPECT_EQ(knob.GetAttributeUint32String(5, name), 0);
    EXPECT_EQ(name, u"Pan");

    void* parent = nullptr;
    EXPECT_EQ(knob.GetParentProcessor(parent), 0);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(knob.SetParentProcessor(processor), 0);
    EXPECT_EQ(knob.GetParentProcessor(parent), 0);
    EXPECT_EQ(parent, static_cast<void*>(static_cast<KyProcessor*>(&processor)));

    EXPECT_EQ(knob.SetParentSurface(surface), 0);
    EXPECT_EQ(knob.GetParentSurface(parent), 0);
    EXPECT_EQ(parent, static_cast<void*>(static_cast<KySurface*>(&surface)));
}

TEST(ControlWrapperTest, OperationsTheLibraryDoesNotProvideAnswerFiveAndWriteNothingButANullPointer)
{
    KyControlSwitch control;
    KyControlLed other;
    KyControlBrowser browser;
    EXPECT_EQ(control.AssignToControl(other), 5);
    EXPECT_EQ(control.AssignToControlBrowser(browser), 5);
    EXPECT_EQ(control.AssignToString(u"Mixer/1"), 5);

    void* pointer = &other;
    EXPECT_EQ(control.GetKyPControlBrowser(pointer), 5);
    EXPECT_EQ(pointer, nullptr);

    bool flag = true;
    uint32_t value = 99;
    EXPECT_EQ(control.GetHasPeer(flag, value), 5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(value, 99u);

    pointer = &other;
    EXPECT_EQ(control.GetPeerKnobCell(pointer, value), 5);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(value, 99u);
}

TEST(ControlWrapperTest, SwitchModeAndLedOverrideReadBack)
{
    KyControlSwitch control;
    int32_t mode = -1;
    EXPECT_EQ(control.SetSwitchMode(2), 0);
    EXPECT_EQ(control.GetSwitchMode(mode), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(control.SetSwitchMode(4), 9);
    EXPECT_EQ(control.GetSwitchMode(mode), 0);
    EXPECT_EQ(mode, 2);

    bool on = false;
    EXPECT_EQ(control.SetLedOverride(true), 0);
    EXPECT_EQ(control.GetLedOverride(on), 0);
    EXPECT_TRUE(on);
}

TEST(ControlWrapperTest, MultiMeterKeepsUserDataAndFormat)
{
    KyControlMultiMeter meter;
    int32_t tag = -1;
    void* data = &tag;
    EXPECT_EQ(meter.GetUserData(tag, data), 0);
    EXPECT_EQ(tag, 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(meter.SetUserData(7, &meter), 0);
    EXPECT_EQ(meter.GetUserData(tag, data), 0);
    EXPECT_EQ(tag, 7);
    EXPECT_EQ(data, &meter);

    int32_t visibility = 0;
    EXPECT_EQ(meter.GetVisibilityHandle(visibility), 0);
    EXPECT_EQ(visibility, -1);
    EXPECT_EQ(meter.SetMasterMeterType(3), 0);

    // A new meter's format: the initial word and ten cleared values.
    int32_t format = 0;
    std::vector<int32_t> values{-1};
    EXPECT_EQ(meter.GetFormat(format, values), 0);
    EXPECT_EQ(static_cast<uint32_t>(format), 134225928u);
    EXPECT_EQ(values, std::vector<int32_t>(10, 0));
}

TEST(ControlWrapperTest, MultiMeterInAProcessorStoresItsFormat)
{
    KyNode node;
    KyProcessor processor;
    KyControlMultiMeter meter;
    ASSERT_EQ(node.RegisterProcessor(&processor), 0);
    ASSERT_EQ(processor.AddControl(&meter), 0);

    // Ten legs, twelve values: the first ten are kept, each as its low byte.
    const uint32_t word = 0x50000001u;
    EXPECT_EQ(meter.SetFormat(static_cast<int32_t>(word), {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x20A, 11, 12}), 0);
    int32_t format = 0;
    std::vector<int32_t> values;
    EXPECT_EQ(meter.GetFormat(format, values), 0);
    EXPECT_EQ(static_cast<uint32_t>(format), word);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    EXPECT_EQ(processor.RemoveControl(&meter), 0);
    EXPECT_EQ(node.UnregisterProcessor(&processor), 0);
}

TEST(ControlWrapperTest, MultiMeterFormatIsReplacedWhateverTheStatus)
{
    // A multi-meter wrapper answered for a fader: the library writes no
    // format (5), and the list becomes what it wrote: nothing.
    KyControlFader fader;
    Retargeted<KyControlMultiMeter> meter;
    meter.Retarget(fader.Handle());
    int32_t format = 77;
    std::vector<int32_t> values{1, 2, 3};
    EXPECT_EQ(meter.GetFormat(format, values), 5);
    EXPECT_EQ(format, 77);
    EXPECT_TRUE(values.empty());
}

TEST(ControlWrapperTest, ContainedPrimitivesKeepTheListWhenTheLibraryRefuses)
{
    // A fader wrapper answered for an array: 30, the list as it was.
    KyControlSwitchArray array;
    Retargeted<KyControlFader> fader;
    fader.Retarget(array.Handle());
    std::vector<KyPrimitiveControl*> primitives{kUntouchedPrimitive};
    EXPECT_EQ(fader.GetContainedPrimitives(primitives), kOnArray);
    EXPECT_EQ(primitives, std::vector<KyPrimitiveControl*>{kUntouchedPrimitive});
}

TEST(ControlWrapperTest, KnobCellFlagsLiveInAttributes80And81)
{
    KyControlKnobCell cell;
    bool on = true;
    const int32_t unset = cell.GetFlagAttribute80(on);
    EXPECT_NE(unset, 0);
    EXPECT_FALSE(on);

    EXPECT_EQ(cell.SetFlagAttribute80(true), 0);
    EXPECT_EQ(cell.GetFlagAttribute80(on), 0);
    EXPECT_TRUE(on);
    int32_t value = 0;
    EXPECT_EQ(cell.GetAttributeUint32Int32(80, value), 0);
    EXPECT_EQ(value, 1);

    EXPECT_EQ(cell.SetFlagAttribute81(false), 0);
    EXPECT_EQ(cell.GetFlagAttribute81(on), 0);
    EXPECT_FALSE(on);
    EXPECT_EQ(cell.GetFlagAttribute80(on), 0);
    EXPECT_TRUE(on);
}

TEST(ControlWrapperTest, DualJoystickFlagAndGraphRequest)
{
    KyControlDualJoystick joystick;
    EXPECT_FALSE(joystick.IsJoystick1Used());
    joystick.SetJoystick1Used(true);
    EXPECT_TRUE(joystick.IsJoystick1Used());

    KyControlGraph graph;
    graph.RequestInitialDataFromProcessorSideControl();
    int32_t type = -1;
    EXPECT_EQ(graph.GetType(type), 0);
    EXPECT_EQ(type, 3);
}

TEST(ControlWrapperTest, AWrapperWithoutLibraryControlNeverCallsTheLibrary)
{
    Retargeted<KyControlFader> fader;
    fader.Retarget(nullptr);
    int32_t type = -1;
    uint32_t id = 5;
    KyPrimitiveControl* primitive = kUntouchedPrimitive;
    std::vector<KyPrimitiveControl*> primitives{kUntouchedPrimitive};
    EXPECT_EQ(fader.GetType(type), 41);
    EXPECT_EQ(fader.GetId(id), 41);
    EXPECT_EQ(fader.SetUserVisibleName(u"x"), 41);
    EXPECT_EQ(fader.GetPrimitive(0, primitive), 41);
    EXPECT_EQ(fader.GetContainedPrimitives(primitives), 41);
    EXPECT_EQ(fader.AssignToString(u"x"), 41);
    fader.GetMemberControlId(id);
    EXPECT_FALSE(fader.IsControlArray());
    EXPECT_EQ(type, -1);
    EXPECT_EQ(id, 5u);
    EXPECT_EQ(primitive, kUntouchedPrimitive);
    EXPECT_EQ(primitives, std::vector<KyPrimitiveControl*>{kUntouchedPrimitive});
    EXPECT_EQ(fader.GetPrimitiveCount(), 15);
}

}  // namespace
