// The control wrappers when the library cannot be bound: every kind is
// made without a library control; status operations answer the binding's
// status (45 for GetGroups), flag and void operations 0 and nothing, the
// primitive counts and the unsupported operations answer without the
// library, and no output is written. Once the library appears, a wrapper
// made without a control still never hands the library a null control: 41.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"
#include "client/RazevExports.h"
#include "client/tests/binding/BindingLibrary.h"

namespace {

using BindingTest::Library;

// Expected when the library is bound but the wrapper holds no control of its own. The last test
// gets it from the very cases that answer the binding's status in the parameterized test, so the
// two answers tell a missing library from a missing control.
constexpr int32_t kNoObject = 41;
// GetGroups has its own answer while unbound, which is why it is checked by hand in both tests and
// is not an entry in StatusCases.
constexpr int32_t kNoResult = 45;
// Depends on the kind of wrapper and not on the library, so the same value is expected before and
// after the library appears.
constexpr int32_t kUnsupported = 5;

// Marker addresses that are only compared and never dereferenced. They are non-null so that a
// method which clears its output to null on failure is caught as well as one that stores a real
// pointer.
KyPrimitiveControl* const kUntouchedPrimitive = reinterpret_cast<KyPrimitiveControl*>(0x5a5a);
KyControl* const kUntouchedControl = reinterpret_cast<KyControl*>(0x5a5a);
void* const kUntouched = reinterpret_cast<void*>(0x5a5a);

// One wrapper of every kind, all made while the library could not be bound.
struct Controls {
    // The members are default-constructed, so the library in place when a Controls is declared
    // settles whether they get library controls. Call BindingTest::UseLibrary before declaring
    // one.
    KyControlAutomationStatus automation;
    KyControlDualJoystick joystick;
    KyControlFader fader;
    KyControlGraph graph;
    KyControlKnob knob;
    KyControlKnobCell cell;
    KyControlLed led;
    KyControlMultiMeter meter;
    KyControlSwitch button;
    KyControlTextDisplay text;
    KyControlTrackball trackball;
    KyControlWheel wheel;
    KyControlKnobCellArray cells;
    KyControlSwitchArray switches;

    // The order here is the index into the counts table in ExpectAnswersWithoutLibrary, so a kind
    // added or moved here has to be added or moved there too. The pointers refer to members of
    // this object and are valid only while it lives.
    std::vector<KyControl*> All()
    {
        return {&automation, &joystick, &fader, &graph,     &knob,  &cell,  &led,
                &meter,      &button,   &text,  &trackball, &wheel, &cells, &switches};
    }
};

// A status operation and whether it left its outputs as they were.
struct StatusCase {
    std::string name;
    // Returns the operation's status and reports through the flag whether the outputs kept their
    // presets. Callers set the flag to false first, so a case that forgets to assign it fails.
    std::function<int32_t(Controls&, bool& untouched)> call;
};

// The cases hold no expected status, as the caller supplies it: the same list is run once against
// the binding's status and once against 41. The lambdas capture nothing and work on the Controls
// passed in.
std::vector<StatusCase> StatusCases()
{
    return {
        {"GetType",
         [](Controls& c, bool& untouched) {
             // The preset is a value the check can tell from a result: the fader's real type, read
             // at the end of the last test, is 2, so a stray write of it would change -1.
             int32_t type = -1;
             const int32_t status = c.fader.GetType(type);
             untouched = type == -1;
             return status;
         }},
        {"ArrayGetType",
         [](Controls& c, bool& untouched) {
             int32_t type = -1;
             const int32_t status = c.switches.GetType(type);
             untouched = type == -1;
             return status;
         }},
        {"GetPrimitive",
         [](Controls& c, bool& untouched) {
             KyPrimitiveControl* primitive = kUntouchedPrimitive;
             const int32_t status = c.fader.GetPrimitive(0, primitive);
             untouched = primitive == kUntouchedPrimitive;
             return status;
         }},
        {"ArrayGetPrimitive",
         [](Controls& c, bool& untouched) {
             // The array form takes two indexes before the output, where the single control's form
             // takes one.
             KyPrimitiveControl* primitive = kUntouchedPrimitive;
             const int32_t status = c.cells.GetPrimitive(0, 0, primitive);
             untouched = primitive == kUntouchedPrimitive;
             return status;
         }},
        {"GetContainedPrimitives",
         [](Controls& c, bool& untouched) {
             // The list starts with one marker instead of empty, so clearing it, appending to it
             // or replacing its element all make the comparison fail. An empty list would hide a
             // clear.
             std::vector<KyPrimitiveControl*> list{kUntouchedPrimitive};
             const int32_t status = c.meter.GetContainedPrimitives(list);
             untouched = list == std::vector<KyPrimitiveControl*>{kUntouchedPrimitive};
             return status;
         }},
        {"GetContainedControls",
         [](Controls& c, bool& untouched) {
             std::vector<KyControl*> list{kUntouchedControl};
             const int32_t status = c.switches.GetContainedControls(list);
             untouched = list == std::vector<KyControl*>{kUntouchedControl};
             return status;
         }},
        {"GetControl",
         [](Controls& c, bool& untouched) {
             KyControl* member = kUntouchedControl;
             const int32_t status = c.cells.GetControl(0, member);
             untouched = member == kUntouchedControl;
             return status;
         }},
        {"GetId",
         [](Controls& c, bool& untouched) {
             // Starts at 7 and not 0, so that zeroing the output on failure would be noticed.
             uint32_t id = 7;
             const int32_t status = c.knob.GetId(id);
             untouched = id == 7;
             return status;
         }},
        {"GetParentSurface",
         [](Controls& c, bool& untouched) {
             void* parent = kUntouched;
             const int32_t status = c.led.GetParentSurface(parent);
             untouched = parent == kUntouched;
             return status;
         }},
        {"GetPeerKnobCell",
         [](Controls& c, bool& untouched) {
             void* cell = kUntouched;
             uint32_t value = 7;
             const int32_t status = c.cell.GetPeerKnobCell(cell, value);
             // Both outputs must survive; a call that keeps the pointer but resets the number to 0
             // fails the case.
             untouched = cell == kUntouched && value == 7;
             return status;
         }},
        {"GetKyPControlBrowser",
         [](Controls& c, bool& untouched) {
             void* browser = kUntouched;
             const int32_t status = c.wheel.GetKyPControlBrowser(browser);
             untouched = browser == kUntouched;
             return status;
         }},
        {"SetUserVisibleName",
         [](Controls& c, bool& untouched) {
             // There is no output to compare, so the flag is set outright and the case rests on
             // the status alone.
             untouched = true;
             return c.text.SetUserVisibleName(u"Level");
         }},
        {"AssignToControl",
         [](Controls& c, bool& untouched) {
             untouched = true;
             // The target wrapper has no library control either, yet the expected answer is still
             // the ordinary one for the situation: the binding's status, or 41 once the library
             // loads.
             return c.text.AssignToControl(c.led);
         }},
        {"Freeze",
         [](Controls& c, bool& untouched) {
             untouched = true;
             return c.trackball.Freeze();
         }},
        {"GetSwitchMode",
         [](Controls& c, bool& untouched) {
             int32_t mode = -1;
             const int32_t status = c.button.GetSwitchMode(mode);
             untouched = mode == -1;
             return status;
         }},
        {"GetFormat",
         [](Controls& c, bool& untouched) {
             int32_t format = -1;
             std::vector<int32_t> values{3};
             const int32_t status = c.meter.GetFormat(format, values);
             untouched = format == -1 && values == std::vector<int32_t>{3};
             return status;
         }},
        {"GetUserData",
         [](Controls& c, bool& untouched) {
             int32_t tag = -1;
             void* data = kUntouched;
             const int32_t status = c.meter.GetUserData(tag, data);
             untouched = tag == -1 && data == kUntouched;
             return status;
         }},
        {"GetParentKnobCellArray",
         [](Controls& c, bool& untouched) {
             void* array = kUntouched;
             const int32_t status = c.cell.GetParentKnobCellArray(array);
             untouched = array == kUntouched;
             return status;
         }},
        {"GetFlagAttribute80",
         [](Controls& c, bool& untouched) {
             // The meaning of the flag is turned round here: this method is expected to write
             // false when it fails. The preset is true so that false can only come from the call;
             // with a preset of false the case would pass even if nothing were written.
             bool on = true;
             const int32_t status = c.cell.GetFlagAttribute80(on);
             untouched = !on;  // reported false when it cannot be read
             return status;
         }},
        {"PushBack",
         [](Controls& c, bool& untouched) {
             uint32_t index = 7;
             // The index is handed over by address, and its preset of 7 shows whether the call
             // wrote through the pointer.
             const int32_t status = c.switches.PushBack(c.button, &index);
             untouched = index == 7;
             return status;
         }},
        {"GetPages",
         [](Controls& c, bool& untouched) {
             std::vector<uint32_t> pages{3};
             const int32_t status = c.cells.GetPages(pages);
             untouched = pages == std::vector<uint32_t>{3};
             return status;
         }},
        {"GetPeerKnobCellOfArray",
         [](Controls& c, bool& untouched) {
             KyControl* peer = kUntouchedControl;
             uint32_t id = 7;
             const int32_t status = c.cells.GetPeerKnobCell(0, peer, &id);
             untouched = peer == kUntouchedControl && id == 7;
             return status;
         }},
        {"AddChild",
         [](Controls& c, bool& untouched) {
             untouched = true;
             return c.cells.AddChild(0, c.cells);
         }},
    };
}

// What the flag, void and library-free operations answer; the same with or
// without the library.
void ExpectAnswersWithoutLibrary(Controls& controls)
{
    // Indexed like Controls::All(): entry 2 is the fader with 15 primitives, entry 7 the meter
    // with 26, and the last two are the arrays with 0. The loop is bounded by All() alone, so this
    // table needs at least as many entries.
    const std::vector<int> counts{1, 4, 15, 2, 8, 16, 1, 26, 2, 1, 6, 1, 0, 0};
    const std::vector<KyControl*> all = controls.All();
    for (size_t i = 0; i < all.size(); ++i) {
        // Confirms the premise of both tests, that no wrapper got a library control. If a handle
        // were set, the other answers would no longer show what happens without one.
        EXPECT_EQ(all[i]->Handle(), nullptr) << i;
        EXPECT_EQ(all[i]->GetPrimitiveCount(), counts[i]) << i;
        // False is expected even from the knob cell and switch arrays, since a flag operation
        // without a library control answers 0 whatever the kind.
        EXPECT_FALSE(all[i]->IsControlArray()) << i;
    }
    EXPECT_FALSE(controls.joystick.IsJoystick1Used());
    // These three return nothing that could be checked; the test only requires that they come back
    // normally with no control behind them.
    controls.joystick.SetJoystick1Used(true);
    controls.graph.RequestInitialDataFromProcessorSideControl();
    controls.fader.DisableStateChangeCallbacks(true);
    // This getter has no status to report failure with, so the kept preset is the only sign that
    // it did nothing.
    uint32_t member = 7;
    controls.fader.GetMemberControlId(member);
    EXPECT_EQ(member, 7u);

    // Operations a kind does not support answer 5 without the library.
    KyControl* control = kUntouchedControl;
    // StatusCases calls GetControl on an array, where it is supported and so answers the binding's
    // status. On a single fader the refusal comes first, and the output must still be kept.
    EXPECT_EQ(controls.fader.GetControl(0, control), kUnsupported);
    EXPECT_EQ(control, kUntouchedControl);
    std::vector<KyPrimitiveControl*> primitives{kUntouchedPrimitive};
    // The reverse of the fader: the switch array offers contained controls but refuses contained
    // primitives, which StatusCases asks of the meter instead.
    EXPECT_EQ(controls.switches.GetContainedPrimitives(primitives), kUnsupported);
    EXPECT_EQ(primitives, std::vector<KyPrimitiveControl*>{kUntouchedPrimitive});
}

// A library that binds nothing the controls use, by name.
struct Unbound {
    Library library;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Unbound. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Unbound& unbound, std::ostream* out)
{
    *out << unbound.name;
}

class ControlBindingTest : public ::testing::TestWithParam<Unbound> {};

TEST_P(ControlBindingTest, UnboundOperationsAnswerTheBindingStatusAndWriteNothing)
{
    // Has to precede the Controls declaration below, because the wrappers try to get their library
    // controls while being constructed.
    BindingTest::UseLibrary(GetParam().library);
    const int32_t unbound = BindingTest::UnboundStatus(GetParam().library);
    Controls controls;
    for (const StatusCase& c : StatusCases()) {
        // Reset for each case, so a result left by the previous one cannot let this one pass.
        bool untouched = false;
        EXPECT_EQ(c.call(controls, untouched), unbound) << c.name;
        EXPECT_TRUE(untouched) << c.name;
    }
    // One null entry is enough to notice a change of length: a cleared list would have size 0 and
    // an appended one size 2.
    std::vector<KnobCellArrayGroupEntry*> groups{nullptr};
    EXPECT_EQ(controls.cells.GetGroups(groups), kNoResult);
    EXPECT_EQ(groups.size(), 1u);
    ExpectAnswersWithoutLibrary(controls);
}

// The name of each parameter becomes the suffix of its test name, so the names must be unique and
// made of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Library, ControlBindingTest,
                         ::testing::Values(Unbound{Library::Absent, "Absent"}, Unbound{Library::Stub, "Stub"}),
                         [](const ::testing::TestParamInfo<Unbound>& info) { return std::string(info.param.name); });

// The order of the steps is the test: the controls are made while the library is absent, the
// library is then copied into place, and only then are the operations called. The later calls
// bind, but the wrappers keep the null handles they were made with.
TEST(ControlBindingAppearingTest, AControlMadeWithoutTheLibraryAnswers41OnceItLoads)
{
    BindingTest::UseLibrary(Library::Absent);
    Controls controls;
    // Copying before the Controls are made would give them a chance to get real handles, and the
    // 41 cases would then test nothing.
    BindingTest::CopyRealLibraryTo(BindingTest::AbsentLibraryPath());

    for (const StatusCase& c : StatusCases()) {
        bool untouched = false;
        EXPECT_EQ(c.call(controls, untouched), kNoObject) << c.name;
        EXPECT_TRUE(untouched) << c.name;
    }
    std::vector<KnobCellArrayGroupEntry*> groups{nullptr};
    // Once bound, GetGroups falls in line with the other operations and answers 41 in place of its
    // own 45.
    EXPECT_EQ(controls.cells.GetGroups(groups), kNoObject);
    EXPECT_EQ(groups.size(), 1u);
    ExpectAnswersWithoutLibrary(controls);

    // A control made now gets its library control.
    ASSERT_EQ(RazevExports::RazevManagerInitializeV21(2, 26, 6865161), 0);
    {
        // The inner scope destroys the fader before RazevManagerDestroy is called, so its
        // destructor runs while the library is still started.
        KyControlFader fader;
        ASSERT_NE(fader.Handle(), nullptr);
        int32_t type = -1;
        // The same call on the earlier fader answered 41 and kept -1. Status 0 with type 2 shows
        // that the difference lies in when the wrapper was made.
        EXPECT_EQ(fader.GetType(type), 0);
        EXPECT_EQ(type, 2);
    }
    EXPECT_EQ(RazevExports::RazevManagerDestroy(), 0);
}

}  // namespace
