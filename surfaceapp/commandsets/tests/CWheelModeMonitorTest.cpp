// The wheel-mode monitors: the registry by wheel, the modes they keep and
// report, the listeners they tell, and a group of application functions
// that the wheels showing it follow together.
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CWheelModeMonitor.h"

namespace {

const CWheelModeWheelID kControlJog = CWheelModeWheelID::Make(1, 0, 0);
const CWheelModeWheelID kTransportJog = CWheelModeWheelID::Make(4, 0, 0);
const CWheelModeWheelID kTransportShuttle = CWheelModeWheelID::Make(4, 0, 1);

// The group defaults to the none value, so a mode made without one belongs to no group a test
// uses. Name and UID are taken by value and moved in.
CWheelMode Mode(uint32_t function, std::u16string name = u"", uint32_t eci = CWheelMode::kNone,
                std::u16string uid = u"")
{
    CWheelMode mode;
    mode.function = function;
    mode.name = std::move(name);
    mode.uid = std::move(uid);
    mode.eci = eci;
    return mode;
}

class WheelModeMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reporter is static and captures this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        CWheelModeMonitor::SetReporter(
            [this](uint32_t type, uint32_t wheel, uint32_t function) { reports_.emplace_back(type, wheel, function); });
        CreateWheelModeMonitor(kControlJog, "Control Unit Jog Wheel");
        CreateWheelModeMonitor(kTransportJog, "Transport Unit Jog Wheel");
        CreateWheelModeMonitor(kTransportShuttle, "Transport Unit Shuttle Wheel");
    }
    void TearDown() override
    {
        // Also runs for wheels a test has already removed; removing an unregistered wheel does
        // nothing.
        for (const auto& wheel : {kControlJog, kTransportJog, kTransportShuttle})
            RemoveWheelModeMonitor(wheel);
        CWheelModeMonitor::SetReporter(nullptr);
    }

    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> reports_;
};

TEST_F(WheelModeMonitorTest, RegistryHoldsOneMonitorPerWheel)
{
    // The surface type sits in the top byte and the wheel type eight bits up: 1 << 24 is 16777216,
    // 4 << 24 is 67108864, and adding 1 << 8 gives 67109120.
    EXPECT_EQ(kControlJog.key, 16777216u);
    EXPECT_EQ(kTransportJog.key, 67108864u);
    EXPECT_EQ(kTransportShuttle.key, 67109120u);

    const auto first = CWheelModeMonitor::FindMonitor(kTransportJog);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), "Transport Unit Jog Wheel");
    // The same four numbers name the same wheel, whatever the key says.
    CWheelModeWheelID otherKey = kTransportJog;
    otherKey.key = 7;
    // Creating a wheel that is already registered keeps the first monitor with its name and
    // listeners, rather than replacing it.
    CreateWheelModeMonitor(otherKey, "again");
    EXPECT_EQ(CWheelModeMonitor::FindMonitor(otherKey), first);
    EXPECT_EQ(CWheelModeMonitor::FindMonitor(otherKey)->GetName(), "Transport Unit Jog Wheel");

    EXPECT_FALSE(CWheelModeMonitor::FindMonitor(CWheelModeWheelID::Make(4, 1, 0)));
    first->SetMode(Mode(CWheelMode::kAssignableKnob), true);
    EXPECT_EQ(CWheelModeMonitor::GetCurrentMode(kTransportJog).function, CWheelMode::kAssignableKnob);
    // The local pointer still keeps the monitor alive, so the failed lookup below shows that it
    // left the registry, not that it was destroyed.
    RemoveWheelModeMonitor(kTransportJog);
    EXPECT_FALSE(CWheelModeMonitor::FindMonitor(kTransportJog));
    // An unregistered wheel answers the none mode.
    EXPECT_EQ(CWheelModeMonitor::GetCurrentMode(kTransportJog).function, CWheelMode::kNone);
    RemoveWheelModeMonitor(kTransportJog);  // nothing left to remove
}

TEST_F(WheelModeMonitorTest, ModesAreReportedAndListenersHearAllButNone)
{
    const auto monitor = CWheelModeMonitor::FindMonitor(kTransportShuttle);
    std::vector<uint32_t> heard;
    auto connection = monitor->Connect([&heard](const CWheelMode& mode) { heard.push_back(mode.function); });

    monitor->SetMode(Mode(CWheelMode::kCustomFunction, u"", CWheelMode::kNone, u"uid-1"), true);
    // Setting none is reported but not told to the listeners, so heard has no entry from this
    // line.
    monitor->SetMode(Mode(CWheelMode::kNone), true);
    // Notify tells the current mode even when it is none, and adds no report. This is where the
    // second entry in heard comes from.
    monitor->Notify();
    connection.Disconnect();
    monitor->SetMode(Mode(CWheelMode::kControlRoomVolume), true);

    EXPECT_EQ(heard, (std::vector<uint32_t>{CWheelMode::kCustomFunction, CWheelMode::kNone}));
    using Report = std::tuple<uint32_t, uint32_t, uint32_t>;
    // Three calls of SetMode give three reports, the last one after the listener was let go:
    // reporting does not depend on listeners.
    EXPECT_EQ(reports_, (std::vector<Report>{Report{4, 1, CWheelMode::kCustomFunction}, Report{4, 1, CWheelMode::kNone},
                                             Report{4, 1, CWheelMode::kControlRoomVolume}}));
}

TEST_F(WheelModeMonitorTest, WheelsShowingAnApplicationFunctionOfTheGroupFollow)
{
    const auto control = CWheelModeMonitor::FindMonitor(kControlJog);
    const auto jog = CWheelModeMonitor::FindMonitor(kTransportJog);
    const auto shuttle = CWheelModeMonitor::FindMonitor(kTransportShuttle);
    // Set without propagation so the starting groups, 3 and 5, do not disturb each other.
    control->SetMode(Mode(CWheelMode::kApplicationFunction, u"Zoom", 3), false);
    shuttle->SetMode(Mode(CWheelMode::kApplicationFunction, u"Scrub", 5), false);

    // Propagates within group 3: the control wheel takes over "Nudge", while the shuttle wheel in
    // group 5 keeps "Scrub".
    jog->SetMode(Mode(CWheelMode::kApplicationFunction, u"Nudge", 3), true);
    EXPECT_EQ(control->GetMode().name, u"Nudge");
    EXPECT_EQ(shuttle->GetMode().name, u"Scrub");

    // Another kind of function on the wheel: it stays.
    control->SetMode(Mode(CWheelMode::kCustomFunction, u"", 3, u"u"), false);
    jog->SetMode(Mode(CWheelMode::kApplicationFunction, u"Trim", 3), true);
    EXPECT_EQ(control->GetMode().function, CWheelMode::kCustomFunction);
    // Without propagation no other wheel follows.
    shuttle->SetMode(Mode(CWheelMode::kApplicationFunction, u"Fine", 3), false);
    EXPECT_EQ(jog->GetMode().name, u"Trim");
}

TEST_F(WheelModeMonitorTest, ModesCompareByFunctionAndItsKey)
{
    // Which field counts depends on the function: an application function compares by name, a
    // custom one by UID, and the others by the function number alone. The first row shows that the
    // group is ignored, so tests that care about it check eci separately.
    const struct {
        CWheelMode a;
        CWheelMode b;
        bool equal;
    } cases[] = {
        {Mode(0, u"A", 1), Mode(0, u"A", 2), true},
        {Mode(0, u"A"), Mode(0, u"B"), false},
        {Mode(1, u"A", 0, u"x"), Mode(1, u"B", 0, u"x"), true},
        {Mode(1, u"", 0, u"x"), Mode(1, u"", 0, u"y"), false},
        {Mode(2, u"A"), Mode(2, u"B"), true},
        {Mode(2), Mode(3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a == c.b, c.equal);
}

TEST_F(WheelModeMonitorTest, AListenerMayLetItselfGoWhileItIsCalled)
{
    auto monitor = CWheelModeMonitor::FindMonitor(kControlJog);
    int calls = 0;
    // Declared before Connect so that the callback can reach its own connection; assigned
    // afterwards, it is filled before the first Notify.
    CWheelModeMonitor::Connection connection;
    connection = monitor->Connect([&](const CWheelMode&) {
        ++calls;
        connection.Disconnect();
    });
    monitor->Notify();
    monitor->Notify();
    EXPECT_EQ(calls, 1);
    // A connection that outlives its monitor lets go of nothing.
    auto late = monitor->Connect([](const CWheelMode&) {});
    RemoveWheelModeMonitor(kControlJog);
    // Together with the removal above this lets go of the last pointers to the monitor, so
    // Disconnect below meets a monitor that no longer exists and must cope with it.
    monitor.reset();
    late.Disconnect();
}

TEST_F(WheelModeMonitorTest, AListenerLetGoByAnEarlierOneOfTheSameRoundIsNotCalled)
{
    auto monitor = CWheelModeMonitor::FindMonitor(kControlJog);
    std::vector<std::string> heard;
    // Held through a pointer so the first callback can destroy the connection. Destroying it
    // disconnects, just as Disconnect does.
    auto second = std::make_unique<CWheelModeMonitor::Connection>();
    CWheelModeMonitor::Connection third;
    // Changes the listeners in both directions while a round is running: it drops one whose turn
    // is still to come and adds a new one. The round must neither call the dropped one nor reach
    // the new one.
    auto first = monitor->Connect([&](const CWheelMode&) {
        heard.push_back("first");
        second.reset();
        // Connected during the round: heard from the next one on.
        third = monitor->Connect([&](const CWheelMode&) { heard.push_back("third"); });
    });
    *second = monitor->Connect([&](const CWheelMode&) { heard.push_back("second"); });
    monitor->Notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    heard.clear();
    // Without this the first listener would run again in the next round and connect third anew;
    // letting it go leaves third as the sole listener.
    first.Disconnect();
    monitor->Notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"third"}));
}

TEST_F(WheelModeMonitorTest, AListenerMayTakeItsMonitorOutOfTheRegistryDuringTheRound)
{
    // The registry holds the monitor's only shared pointer.
    CWheelModeMonitor* monitor = CWheelModeMonitor::FindMonitor(kControlJog).get();
    int later = 0;
    // Removing the wheel gives up the registry's pointer in the middle of the round, so Notify has
    // to keep the monitor alive itself until the second listener has been called.
    auto first = monitor->Connect([](const CWheelMode&) { RemoveWheelModeMonitor(kControlJog); });
    auto second = monitor->Connect([&later](const CWheelMode&) { ++later; });
    // The monitor may be gone once this returns, so the raw pointer is not used again; the checks
    // look at the counter and the registry.
    monitor->Notify();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(CWheelModeMonitor::FindMonitor(kControlJog), nullptr);
}

TEST_F(WheelModeMonitorTest, ApplicationFunctionsAreCountedByName)
{
    const auto monitor = CWheelModeMonitor::FindMonitor(kControlJog);
    monitor->AddApplicationFunction(u"*/Jog", 0);
    monitor->AddApplicationFunction(u"*/Jog", 4);
    // Two registrations from groups 0 and 4 share one count under the name. Removing with group 0
    // twice takes it from 2 to 0, so the group given on removal need not match the one registered.
    monitor->RemoveApplicationFunction(u"*/Jog", 0);
    EXPECT_EQ(monitor->ApplicationFunctionCount(u"*/Jog"), 1);
    monitor->RemoveApplicationFunction(u"*/Shuttle", 0);  // never registered
    // Removing an unknown name leaves the count at 0 and not at -1, so a later registration starts
    // from the right number.
    EXPECT_EQ(monitor->ApplicationFunctionCount(u"*/Shuttle"), 0);
    monitor->RemoveApplicationFunction(u"*/Jog", 0);
    EXPECT_EQ(monitor->ApplicationFunctionCount(u"*/Jog"), 0);
    // Registered again after it was forgotten.
    monitor->AddApplicationFunction(u"*/Jog", 0);
    EXPECT_EQ(monitor->ApplicationFunctionCount(u"*/Jog"), 1);
}

// The mode a wheel shows after the application's function "*/Jog" (which the
// wheel registered in group 0) or "*/Other" changed.
struct FunctionCase {
    const char* what;
    CWheelMode before;
    std::u16string name;
    // The group the change is announced for; it may differ from the group the wheel registered the
    // function in.
    uint32_t eci;
    bool active;
    // Lets the change replace a function of another kind, such as a custom one. It does not widen
    // the reach to a wheel showing a function of another group.
    bool force;
    CWheelMode after;
};

TEST_F(WheelModeMonitorTest, AnApplicationFunctionChangeSetsTheModeOfAWheelOfItsGroup)
{
    const CWheelMode none;
    const CWheelMode jog = Mode(CWheelMode::kApplicationFunction, u"*/Jog", 0);
    const CWheelMode other = Mode(CWheelMode::kApplicationFunction, u"*/Other", 0);
    const CWheelMode custom = Mode(CWheelMode::kCustomFunction, u"", 0, u"u");
    const FunctionCase cases[] = {
        {"a registered function becomes the mode", none, u"*/Jog", 0, true, true, jog},
        {"unforced, from an application function", other, u"*/Jog", 0, true, false, jog},
        {"an active unknown function ends one of its group", other, u"*/Unknown", 0, true, false, none},
        {"an active unknown function leaves none alone", none, u"*/Unknown", 0, true, false, none},
        {"the mode's own function ends", jog, u"*/Jog", 0, false, false, none},
        {"another function's end changes nothing", jog, u"*/Other", 0, false, true, jog},
        {"another group does not reach a set wheel", other, u"*/Jog", 1, true, true, other},
        {"a wheel showing none hears every group", none, u"*/Jog", 1, true, false,
         Mode(CWheelMode::kApplicationFunction, u"*/Jog", 1)},
        {"a custom function stays unless forced", custom, u"*/Jog", 0, true, false, custom},
        {"a forced change replaces a custom function", custom, u"*/Jog", 0, true, true, jog},
    };
    const auto monitor = CWheelModeMonitor::FindMonitor(kControlJog);
    monitor->AddApplicationFunction(u"*/Jog", 0);
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the start of each row afresh and without propagation, so no row depends on the
        // result of the one before.
        monitor->SetMode(c.before, false);
        UpdateApplicationFunction(c.name, c.eci, c.active, c.force);
        // The fields are compared one by one because the comparison of modes would skip the group,
        // and with it the rows that are about groups. For rows ending in none this also checks
        // that name, group and UID are cleared.
        EXPECT_EQ(monitor->GetMode().function, c.after.function);
        EXPECT_EQ(monitor->GetMode().name, c.after.name);
        EXPECT_EQ(monitor->GetMode().eci, c.after.eci);
        EXPECT_EQ(monitor->GetMode().uid, c.after.uid);
    }
}

}  // namespace

namespace {

TEST_F(WheelModeMonitorTest, NotifyAllTellsEveryWheelItsMode)
{
    // The transport jog wheel is left unset on purpose, to show that a wheel at none is told as
    // well.
    CWheelModeMonitor::FindMonitor(kControlJog)->SetMode(Mode(CWheelMode::kAssignableKnob), false);
    CWheelModeMonitor::FindMonitor(kTransportShuttle)->SetMode(Mode(CWheelMode::kControlRoomVolume), false);
    std::vector<std::pair<std::string, uint32_t>> heard;
    // Holds the connections until the round is over; a connection destroyed at the end of the loop
    // body would let its listener go before it heard anything.
    std::vector<CWheelModeMonitor::Connection> connections;
    for (const auto& wheel : {kControlJog, kTransportJog, kTransportShuttle}) {
        const auto monitor = CWheelModeMonitor::FindMonitor(wheel);
        connections.push_back(monitor->Connect(
            [&heard, name = monitor->GetName()](const CWheelMode& mode) { heard.emplace_back(name, mode.function); }));
    }
    // Does for every registered wheel what Notify does for one, so none is told here although
    // SetMode would keep it from the listeners.
    NotifyAllWheelModeMonitors();
    // In registry order, the wheel that shows nothing included.
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, uint32_t>>{
                         {"Control Unit Jog Wheel", CWheelMode::kAssignableKnob},
                         {"Transport Unit Jog Wheel", CWheelMode::kNone},
                         {"Transport Unit Shuttle Wheel", CWheelMode::kControlRoomVolume}}));
}

}  // namespace
