// The control tree: paths, layers and their command sets, the input
// dispatch through interceptors, hooks and sets, lookups, ownership of
// children, hardware addresses, refresh and the null control.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/tests/ControlTestSupport.h"

namespace {

using CommandTest::CountingCommand;
using ControlTest::TestControl;
using Type = CQVSurfaceControl;

// A switch set on control whose press slot (1) runs a counting command.
std::shared_ptr<CountingCommand> BindPress(CQVSurfaceControl& control, int layer)
{
    // The set goes to place 0, the one a test press dispatches to. The returned command is the
    // same object the set runs, so a test can read its count after each press.
    auto set = std::make_shared<CQVSwitchCommandSet>(&control);
    auto command = std::make_shared<CountingCommand>();
    set->SetCommand(1, command, false);
    // SetCommandSet takes the place first and the layer last, while GetCommandSet takes the layer
    // first and the place second. Both are ints, so the compiler does not catch a swap.
    control.SetCommandSet(0, set, layer);
    return command;
}

// Counts the presses it sees and consumes them when told.
class PressInterceptor : public CControlInterceptor {
public:
    explicit PressInterceptor(bool consume, std::vector<std::string>* trace, const char* name)
        : consume_(consume), trace_(trace), name_(name)
    {}
    bool OnSwitchPress(CQVSurfaceControl*) override
    {
        // The name is noted whether or not the press is consumed, so the trace ends with the
        // interceptor that stopped the press.
        trace_->push_back(name_);
        return consume_;
    }

private:
    const bool consume_;
    std::vector<std::string>* const trace_;
    const char* const name_;
};

// Sets the current modifier layer for one block and puts it back even when an ASSERT leaves the
// test early. The layer outlives the test, so a value left behind would change later presses. The
// destructor sets 0 and not the earlier layer, so these scopes must not be nested.
class ModifierLayerScope {
public:
    explicit ModifierLayerScope(int layer) { SetCurrentModifierLayer(layer); }
    ~ModifierLayerScope() { SetCurrentModifierLayer(0); }
};

TEST(CQVSurfaceControl, PathsAndIds)
{
    TestControl root("/QV", nullptr, Type::kTypeRoot);
    TestControl strip("FaderStrip", &root, Type::kTypeFaderStrip);
    // Made without kFlagNotOwnedByParent and on the heap: the strip deletes it, so the test must
    // not.
    auto* fader = new TestControl("Fader", &strip, Type::kTypeFader);
    EXPECT_EQ(root.GetPath(), "/QV");
    EXPECT_EQ(strip.GetPath(), "/QV/FaderStrip");
    EXPECT_EQ(fader->GetPath(), "/QV/FaderStrip/Fader");
    // Ids follow the order of construction. They are compared with the root's id and not with
    // fixed numbers, because other tests in the same process make controls too.
    EXPECT_EQ(strip.GetId(), root.GetId() + 1);
    EXPECT_EQ(fader->GetId(), root.GetId() + 2);
    EXPECT_EQ(fader->GetParent(), &strip);
    EXPECT_EQ(strip.GetChild(0), fader);
    EXPECT_EQ(strip.GetChild(1), nullptr);
    EXPECT_EQ(strip.GetChild(-1), nullptr);
    EXPECT_EQ(fader->GetNumber(), -1);
    EXPECT_EQ(fader->GetIndex(), -1);
}

TEST(CQVSurfaceControl, ControlsBelowASectionTakeItsLayersAndFallBackToLayerZero)
{
    TestControl root("/QV", nullptr, Type::kTypeRoot);
    TestControl section("Keys", &root, Type::kTypeSection, 0, Type::kFlagNotOwnedByParent);
    // The argument is the highest layer and not how many there are: 1 gives the layers 0 and 1.
    // The key gets them through the group, which sets none itself.
    section.SetLayerCount(1);
    TestControl group("Group", &section, Type::kTypeKnobCell, 0);
    TestControl key("Key", &group, Type::kTypeSwitch, 2);
    EXPECT_EQ(key.GetHighestLayer(), 1);
    for (int layer : {0, 1}) {
        // The key was made with 2 hooks and has 2 places for command sets on each of its layers.
        ASSERT_EQ(key.GetCommandSetCount(layer), 2) << layer;
        EXPECT_EQ(key.GetCommandSet(layer, 1), CQVCommandSetNull::Shared()) << layer;
    }
    // Outside the layers and places there is a null pointer, while an empty place inside them
    // holds the shared null set. Callers that may pass a place out of range have to check for
    // null.
    EXPECT_EQ(key.GetCommandSetCount(2), 0);
    EXPECT_EQ(key.GetCommandSet(2, 0), nullptr);
    EXPECT_EQ(key.GetCommandSet(0, 2), nullptr);
    TestControl outside("Outside", &root, Type::kTypeSwitch);
    EXPECT_EQ(outside.GetHighestLayer(), 0) << "the root passes no layers on";

    auto normal = BindPress(key, 0);
    auto shifted = BindPress(key, 1);
    struct Case {
        int current;
        int normal, shifted;
    };
    // The counts add up over the cases. Layer 0 runs normal once, layer 1 runs shifted once, and
    // the layers 2 and -1, which the key does not have, fall back to layer 0 and bring normal to 2
    // and then 3.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 2, 1}, Case{-1, 3, 1}}) {
        ModifierLayerScope scope(c.current);
        EXPECT_EQ(key.GetInputLayer(), c.current == 1 ? 1 : 0);
        key.Press();
        EXPECT_EQ(normal->performed_, c.normal) << c.current;
        EXPECT_EQ(shifted->performed_, c.shifted) << c.current;
    }
    EXPECT_EQ(normal->performedWith_, 1u);
}

TEST(CQVSurfaceControl, EmptySetsStayNullAndPlacesOutOfRangeAreIgnored)
{
    TestControl key("Key", nullptr, Type::kTypeSwitch, 1);
    // Setting a null pointer leaves the shared null set in the place, which does not count as a
    // bound command.
    key.SetCommandSet(0, nullptr);
    EXPECT_EQ(key.GetCommandSet(0, 0), CQVCommandSetNull::Shared());
    EXPECT_FALSE(key.HasBoundCommands(0));
    BindPress(key, 0);
    EXPECT_TRUE(key.HasBoundCommands(0));
    EXPECT_TRUE(key.HasCommandOfType(CCommand::kKey, 0));
    EXPECT_FALSE(key.HasCommandOfType(CCommand::kProtocol, 0));
    EXPECT_FALSE(key.HasCommandOfType(CCommand::kKey, 1)) << "a layer it does not have";
    // One hook gives one place, so 0 is the only valid index and both neighbours are tried.
    for (int index : {-1, 1})
        key.SetCommandSet(index, std::make_shared<CQVSwitchCommandSet>(&key));
    // The place is valid here but the layers 5 and -1 do not exist, and no layer is added to take
    // the set.
    key.SetCommandSet(0, std::make_shared<CQVSwitchCommandSet>(&key), 5);
    key.SetCommandSet(0, std::make_shared<CQVSwitchCommandSet>(&key), -1);
    EXPECT_EQ(key.GetCommandSetCount(0), 1);
    key.ResetCommandSets();
    EXPECT_FALSE(key.HasBoundCommands(0));
    // A negative count is taken as 0, so layer 0 remains.
    key.SetLayerCount(-3);
    EXPECT_EQ(key.GetHighestLayer(), 0);
}

TEST(CQVSurfaceControl, DispatchGoesThroughInterceptorsNewestFirstThenTheHookThenTheSet)
{
    TestControl key("Key", nullptr, Type::kTypeSwitch, 1);
    auto press = BindPress(key, 0);
    std::vector<std::string> trace;
    std::vector<int32_t> hookSaw;
    key.SetHookContext(77);
    // The hook answers false, which lets the dispatch go on to the command set. It gets the value
    // of the press, 1, and the context set above, 77.
    key.SetHook(0, [&](int32_t value, int32_t context) {
        hookSaw = {value, context};
        return false;
    });
    auto older = std::make_shared<PressInterceptor>(false, &trace, "older");
    auto newer = std::make_shared<PressInterceptor>(false, &trace, "newer");
    CControlInterceptors::Add(older);
    CControlInterceptors::Add(newer);
    // Adding an interceptor a second time has no effect: "newer" appears once in the trace, and
    // one Remove is enough below.
    CControlInterceptors::Add(newer);
    key.Press();
    EXPECT_EQ(trace, (std::vector<std::string>{"newer", "older"}));
    EXPECT_EQ(hookSaw, (std::vector<int32_t>{1, 77}));
    EXPECT_EQ(press->performed_, 1);

    // A consuming interceptor stops the hook and the set.
    auto consuming = std::make_shared<PressInterceptor>(true, &trace, "consuming");
    CControlInterceptors::Add(consuming);
    // Emptied first, so that a vector still empty after the press proves the hook was not called.
    hookSaw.clear();
    key.Press();
    EXPECT_TRUE(hookSaw.empty());
    EXPECT_EQ(press->performed_, 1);
    // The list of interceptors is shared by the whole process. The consuming one must go before
    // the next press, which has to reach the hook, and all three write to the local trace, so none
    // may stay listed after the test.
    CControlInterceptors::Remove(consuming.get());
    CControlInterceptors::Remove(newer.get());
    CControlInterceptors::Remove(older.get());

    // A hook that answers true stops the set.
    key.SetHook(0, [](int32_t, int32_t) { return true; });
    key.Press();
    EXPECT_EQ(press->performed_, 1);
    // Hooks out of range and empty hooks change nothing.
    key.SetHook(1, [](int32_t, int32_t) { return false; });
    key.SetHook(0, nullptr);
    // The true comes from the hook set before: setting an empty hook did not replace it. An index
    // without a hook answers false.
    EXPECT_TRUE(key.CallHook(0, 0));
    EXPECT_FALSE(key.CallHook(1, 0));
    EXPECT_FALSE(key.CallHook(-1, 0));
}

// Each part of the path must be the whole name of a child, so "Smart" and "SmartSwitchX" both miss
// SmartSwitch, and the empty part after "Knob/" matches nothing.
TEST(CQVSurfaceControl, FindControlFollowsThePathFromChildToChild)
{
    TestControl cell("Cell", nullptr, Type::kTypeKnobCell, 0);
    TestControl knob("Knob", &cell, Type::kTypeKnob);
    TestControl center("Center Switch", &knob, Type::kTypeSwitch);
    TestControl smart("SmartSwitch", &cell, Type::kTypeSmartSwitch);
    // A second child of the same name. The first one made wins and the search does not come back
    // to try the next, so "Knob/Only Here" finds nothing although this knob has that child.
    TestControl second("Knob", &cell, Type::kTypeKnob);
    TestControl secondsChild("Only Here", &second, Type::kTypeLed);
    struct Case {
        std::u16string path;
        const CQVSurfaceControl* found;
    };
    for (const Case& c :
         {Case{u"SmartSwitch", &smart}, Case{u"Knob/Center Switch", &center}, Case{u"Knob", &knob},
          Case{u"Nothing/Center Switch", nullptr}, Case{u"Knob/Nothing", nullptr}, Case{u"Knob/Only Here", nullptr},
          Case{u"Knob/", nullptr}, Case{u"", nullptr}, Case{u"Smart", nullptr}, Case{u"SmartSwitchX", nullptr}})
        EXPECT_EQ(cell.FindControl(c.path), c.found) << std::string(c.path.begin(), c.path.end());
}

TEST(CQVSurfaceControl, ChildrenOwnedElsewhereAreRemovedButNotDeleted)
{
    TestControl root("/QV", nullptr, Type::kTypeRoot, 0);
    // The shared pointer is the owner. Without the flag the parent would delete the section too.
    auto section = std::make_shared<TestControl>("Faders", &root, Type::kTypeSection, 0, Type::kFlagNotOwnedByParent);
    auto* owned = new TestControl("Wheel", &root, Type::kTypeWheel);
    new TestControl("LED", owned, Type::kTypeLed);
    ASSERT_EQ(root.GetChildCount(), 2);
    root.RemoveChild(section.get());
    EXPECT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(section->GetName(), "Faders") << "still alive";
    root.RemoveChild(section.get());  // no child any more: ignored
    root.RemoveChild(owned);          // deleted with its child (ASan checks)
    EXPECT_EQ(root.GetChildCount(), 0);

    // A section its owner lets go leaves its parent's children.
    auto held = std::make_shared<TestControl>("Knobs", &root, Type::kTypeSection, 0, Type::kFlagNotOwnedByParent);
    ASSERT_EQ(root.GetChildCount(), 1);
    // The destructor takes the control out of its parent's children, so the root keeps no dangling
    // pointer.
    held.reset();
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetChild(0), nullptr);
}

TEST(CQVSurfaceControl, ClearHardwareAddressEmptiesTheWholeSubtree)
{
    TestControl strip("Strip", nullptr, Type::kTypeFaderStrip, 0);
    TestControl fader("Fader", &strip, Type::kTypeFader);
    TestControl led("LED", &fader, Type::kTypeLed);
    const tControlAddress address{3, 0, 4, 1, 0x5};
    tControlAddress read;
    EXPECT_FALSE(led.GetHardwareAddress(read));
    // The casts give the list one element type, which the loop needs to deduce it. All three
    // controls start with an address, so what is lost below is due to the clearing alone.
    for (CQVSurfaceControl* control : {static_cast<CQVSurfaceControl*>(&strip), static_cast<CQVSurfaceControl*>(&fader),
                                       static_cast<CQVSurfaceControl*>(&led)})
        control->SetHardwareAddress(address);
    ASSERT_TRUE(led.GetHardwareAddress(read));
    EXPECT_EQ(read, address);
    // Clearing goes downwards only: the fader and its LED lose their addresses, and the strip
    // above keeps its own.
    fader.ClearHardwareAddress();
    EXPECT_TRUE(strip.GetHardwareAddress(read));
    EXPECT_FALSE(fader.GetHardwareAddress(read));
    EXPECT_FALSE(led.GetHardwareAddress(read));
}

// A control begins before its children and ends after them, and the children follow in the order
// they were made.
TEST(CQVSurfaceControl, RefreshWalksTheEnabledSubtreeInOrder)
{
    std::vector<std::string> trace;
    TestControl root("R", nullptr, Type::kTypeRoot, 0, 0, &trace);
    TestControl a("A", &root, Type::kTypeSection, 0, 0, &trace);
    TestControl a1("A1", &a, Type::kTypeSwitch, 0, 0, &trace);
    TestControl b("B", &root, Type::kTypeSection, 0, 0, &trace);
    TestControl b1("B1", &b, Type::kTypeSwitch, 0, 0, &trace);
    // Disabling B also keeps B1 out of the root's refresh, although B1 itself is still enabled.
    b.DisableRefresh();
    root.Refresh();
    EXPECT_EQ(trace, (std::vector<std::string>{"begin R", "begin A", "begin A1", "end A1", "end A", "end R"}));
    trace.clear();
    b.EnableRefresh();
    // A refresh can start at any control. It covers that control and what is below it, so neither
    // the root nor A appears.
    b.Refresh();
    EXPECT_EQ(trace, (std::vector<std::string>{"begin B", "begin B1", "end B1", "end B"}));
}

TEST(CQVSurfaceControl, DeferredOutputFlushesEachQueuedControlOnceAndForgetsDeletedOnes)
{
    TestControl kept("Kept", nullptr, Type::kTypeLed);
    auto gone = std::make_unique<TestControl>("Gone", nullptr, Type::kTypeLed);
    // Three requests before a flush take one place in the queue: with the other control the count
    // is 2 and not 4. The counts are absolute, so the queue must be empty when the test starts.
    for (int i = 0; i < 3; ++i)
        kept.DeferOutput();
    gone->DeferOutput();
    EXPECT_EQ(CDeferredOutput::QueuedCount(), 2u);
    // Deleting a queued control takes it off the queue, so the flush below does not call a dead
    // object.
    gone.reset();
    EXPECT_EQ(CDeferredOutput::QueuedCount(), 1u);
    CDeferredOutput::FlushAll();
    EXPECT_EQ(kept.flushes_, 1);
    EXPECT_EQ(CDeferredOutput::QueuedCount(), 0u);
    kept.DeferOutput();
    CDeferredOutput::FlushAll();
    EXPECT_EQ(kept.flushes_, 2) << "queued again after its flush";
}

TEST(CQVNullSurfaceControl, StandsForNoControl)
{
    CQVNullSurfaceControl& null = CQVNullSurfaceControl::Instance();
    EXPECT_EQ(&null, &CQVNullSurfaceControl::Instance());
    EXPECT_EQ(null.GetName(), "Null Control");
    EXPECT_EQ(null.GetPath(), "Null Control");
    EXPECT_EQ(null.GetType(), Type::kTypeRoot);
    EXPECT_EQ(null.GetId(), 0);
    EXPECT_EQ(null.GetFlags(), Type::kFlagFaderOrNull);
    EXPECT_EQ(null.GetParent(), nullptr);
    EXPECT_EQ(null.GetChildCount(), 0);
    EXPECT_EQ(null.GetCommandSetCount(), 0);
    // The control has no places, so the set is dropped. The instance is shared, and anything it
    // kept would be seen by every later user.
    null.SetCommandSet(0, std::make_shared<CQVSwitchCommandSet>(&null));
    EXPECT_EQ(null.GetCommandSet(0, 0), nullptr);
}

}  // namespace
