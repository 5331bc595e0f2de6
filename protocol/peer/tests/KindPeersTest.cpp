// Control kinds across two razevpeer processes, a processor peer (P) and a
// surface peer (S) attached to P's node, their controls each other's peers:
// P's dual joystick flag reaches S's joystick with event 42, and P's switch
// drives its LED, which S mirrors, unless the override is set. Runs inside
// the test namespace.
#include <gtest/gtest.h>

#include <string>

#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kJoystick1UseChange = 42;
constexpr int kStateChange = 43;
constexpr int kDualJoystick = 5;
constexpr int kSwitch = 13;
constexpr int kLedPrimitive = 1;

class KindPeers : public ProcessorPeers {
protected:
    // A control of the kind on P's processor 0 and on S's surface 0, each
    // the other's peer; S prints its control events.
    void PairControls(int type)
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
        ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
        const PeerHandle processorControl = AddControl(p_, "proc", type);
        const PeerHandle surfaceControl = AddControl(s_, "surf", type);
        ASSERT_NE(processorControl.nodeId, surfaceControl.nodeId);
        ASSERT_EQ(p_.Status("ctlpeer 0 " + HandleWords(surfaceControl)), 0);
        ASSERT_EQ(s_.Status("ctlpeer 0 " + HandleWords(processorControl)), 0);
        ASSERT_EQ(s_.Status("ctlevents surf 0"), 0);
        sync_ = "via 0 control " + HandleWords(surfaceControl);
    }
    // The next "control" line of S with that event.
    std::string SurfaceControlEvent(int event)
    {
        return s_.WaitLine([&](const std::string& line) {
            return Field(line, "kind") == "control" && IntField(line, "event") == event;
        });
    }

    // A two-way call from P to S's control: S handled what P sent before.
    std::string sync_;
};

TEST_F(KindPeers, TheProcessorsJoystickFlagReachesTheSurfaceJoystick)
{
    ASSERT_NO_FATAL_FAILURE(PairControls(kDualJoystick));
    const std::string kind = s_.Command("kind 0");
    EXPECT_EQ(IntField(kind, "type"), kDualJoystick) << kind;
    EXPECT_EQ(Field(kind, "typeName"), "DualJoystickControl") << kind;
    EXPECT_EQ(Field(kind, "internalName"), "5004") << kind;
    EXPECT_EQ(Field(s_.Command("joystick 0"), "used"), "false");

    const std::string set = p_.Command("joystick 0 1");
    EXPECT_EQ(IntField(set, "status"), 0) << set;
    EXPECT_EQ(Field(set, "used"), "true") << set;
    const std::string event = SurfaceControlEvent(kJoystick1UseChange);
    ASSERT_FALSE(event.empty()) << "S never heard of P's joystick 1";
    EXPECT_EQ(Field(event, "holder"), "surface");
    EXPECT_EQ(IntField(event, "member"), 0);
    EXPECT_EQ(Field(s_.Command("joystick 0"), "used"), "true");

    ASSERT_EQ(p_.Status("joystick 0 0"), 0);
    ASSERT_FALSE(SurfaceControlEvent(kJoystick1UseChange).empty());
    EXPECT_EQ(Field(s_.Command("joystick 0"), "used"), "false");
}

TEST_F(KindPeers, TheProcessorsSwitchDrivesItsLedOnBothSidesUnlessOverridden)
{
    ASSERT_NO_FATAL_FAILURE(PairControls(kSwitch));
    // The switch gets an off/on table, which reaches S; the LEDs keep the
    // tables they are made with.
    ASSERT_EQ(p_.Status("primtable 0 0 int 2"), 0);
    ASSERT_EQ(p_.Status("primload 0 0 int 0 1"), 0);
    ASSERT_EQ(p_.Status(sync_), 0);
    const std::string mode = p_.Command("switch 0 mode 1");
    EXPECT_EQ(IntField(mode, "status"), 0) << mode;
    EXPECT_EQ(IntField(mode, "mode"), 1) << mode;
    EXPECT_EQ(IntField(mode, "modeStatus"), 0) << mode;

    ASSERT_EQ(p_.Status("primset 0 0 index 1"), 0);
    EXPECT_EQ(IntField(p_.Command("switch 0"), "led"), 1);
    const std::string lit = s_.WaitLine([](const std::string& line) {
        return Field(line, "kind") == "primitive" && IntField(line, "event") == kStateChange &&
               IntField(line, "primitive") == kLedPrimitive && IntField(line, "index") == 1;
    });
    ASSERT_FALSE(lit.empty()) << "S's LED never followed P's switch";
    EXPECT_EQ(IntField(s_.Command("switch 0"), "led"), 1);

    const std::string overridden = p_.Command("switch 0 override 1");
    EXPECT_EQ(Field(overridden, "override"), "true") << overridden;
    ASSERT_EQ(p_.Status("primset 0 0 index 0"), 0);
    EXPECT_EQ(IntField(p_.Command("primget 0 0"), "index"), 0);
    EXPECT_EQ(IntField(p_.Command("switch 0"), "led"), 1) << "the overridden LED stays lit";
}

TEST_F(KindPeers, KindCommandsRefuseWhatTheyCannotRun)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    AddControl(p_, "proc", 12);
    AddControl(p_, "proc", kSwitch);
    const struct {
        const char* command;
        const char* error;
    } cases[] = {
        {"joystick 0 1", "not a dual joystick"},
        {"switch 0", "not a switch"},
        {"joystick 5", "no control 5"},
        {"switch 1 mode 4", "bad mode: 4"},
        {"switch 1 override 2", "bad flag: 2"},
        {"switch 1 color 2", "usage: switch CTL [mode N | override 0|1]"},
        {"switch 1 mode", "usage: switch CTL [mode N | override 0|1]"},
    };
    for (const auto& c : cases) {
        const std::string line = p_.Command(c.command);
        EXPECT_EQ(Field(line, "error"), c.error) << c.command << ": " << line;
    }
    const std::string state = p_.Command("switch 1");
    EXPECT_EQ(IntField(state, "mode"), 0) << state;
    EXPECT_EQ(Field(state, "override"), "false") << state;
}

}  // namespace
