// "Left Edit" with the protocol library running: the mode switches, the
// wheel and the nudge switches through the processor base's table to the
// first HUI port, the held modifier keys released by a ping half a second
// after the last step, and the application's zone-13 LEDs; every 30 ms
// rule on the stepping clock.
#include <gtest/gtest.h>

#include <vector>

#include "HuiBytes.h"
#include "HuiEditController.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"

namespace {

using Bytes = std::vector<uint8_t>;
using HuiBytes::Click;
using HuiBytes::Join;
using HuiBytes::Switch;

class EditController : public LibraryBridge {
protected:
    void SetUp() override
    {
        LibraryBridge::SetUp();
        if (HasFatalFailure())
            return;
        edit = top->GetEditController();
        ASSERT_NE(edit, nullptr);
        // The step rule counts from the controller's creation.
        clock->AdvanceMs(1000);
    }
    // A mode switch's or nudge switch's state change as the library reports it.
    void Press(uint32_t id, uint16_t value = 1, tEVT event = kEVT_PRIM_StateChange)
    {
        edit->OnPrimitiveCallback(event, 0, id, 0, 0, nullptr, value, nullptr);
    }
    void Turn(int32_t scale, int32_t movement)
    {
        HuiWheelMotion motion{scale, movement};
        edit->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, HuiEditController::kWheelId, 0, 0, nullptr, 0, &motion);
    }
    uint16_t Led(int32_t mode) { return Index(edit->GetModeSwitch(mode).Control(), 1); }
    int32_t Mode()
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        return edit->GetMode();
    }

    HuiEditController* edit = nullptr;
};

TEST_F(EditController, ModeSwitchesClickAsTheyEnterAndLeave)
{
    struct Case {
        uint32_t press;
        Bytes sent;
        int32_t mode;
    };
    const Case cases[] = {
        {0, Click(13, 5), 0},                                      // "Jog"
        {0, Click(13, 5), 11},                                     // "Jog" again turns it off
        {1, Click(13, 6), 1},                                      // "Shuttle"
        {8, Join({Click(13, 6), Click(13, 2)}), 8},                // to "Zoom Horiz"
        {9, Join({Click(13, 2), Click(13, 2), Click(13, 2)}), 9},  // to "Zoom Wave"
        {2, Join({Click(13, 2), Click(13, 2)}), 2},                // to "Move"
        {10, {}, 10},                                              // to "Nudge"
        {3, {}, 3},                                                // to "Slip": no modifier held yet
        {3, {}, 11},
    };
    for (const Case& c : cases) {
        Press(c.press);
        EXPECT_EQ(Output(0), c.sent) << c.press;
        EXPECT_EQ(Mode(), c.mode) << c.press;
        for (int32_t m = 0; m < HuiEditController::kModes; ++m)
            EXPECT_EQ(Led(m), m == c.mode ? 1 : 0) << c.press << " " << m;
    }
    // A release, another event and an unregistered id change nothing.
    Press(4, 0);
    Press(4, 1, tEVT(kEVT_PRIM_StateChange + 1));
    Press(15);
    EXPECT_TRUE(Output(0).empty());
    EXPECT_EQ(Mode(), 11);
}

TEST_F(EditController, JogSendsStepsOfTheScaleAndKeepsTheRemainder)
{
    Press(0);
    Output(0);
    struct Case {
        int32_t scale;
        int32_t movement;
        Bytes sent;
    };
    const Case cases[] = {
        {128, 3, {0xB0, 0x0D, 0x43}},
        {128, -100, {0xB0, 0x0D, 0x3F}},
        {128, 70, {0xB0, 0x0D, 0x7F}},  // 64 + 70 capped at 127
        {64, 1, {0xB0, 0x0D, 0x42}},    // half a unit per step
        {256, 1, {}},                   // half a step stays
        {256, 1, {0xB0, 0x0D, 0x41}},   // and makes one with the next
        {0, 5, {}},                     // no scale, no steps; the movement goes
        {128, -1, {0xB0, 0x0D, 0x01}},
    };
    for (const Case& c : cases) {
        Turn(c.scale, c.movement);
        EXPECT_EQ(Output(0), c.sent) << c.scale << " " << c.movement;
    }
    // Without a mode the wheel sends nothing.
    Press(0);
    Output(0);
    Turn(128, 10);
    Turn(1, -3);
    EXPECT_TRUE(Output(0).empty());
}

TEST_F(EditController, ModeStepsSendOneClickPer30Ms)
{
    Press(2);  // "Move"
    Turn(128, 10);
    EXPECT_EQ(Output(0), Click(20, 1));
    clock->AdvanceMs(10);
    Turn(128, 10);  // dropped
    EXPECT_TRUE(Output(0).empty());
    clock->AdvanceMs(20);
    Turn(128, -4);
    EXPECT_EQ(Output(0), Click(21, 3));
    clock->AdvanceMs(30);
    // Scale 64 needs two whole units of movement; one is kept for later.
    Turn(64, 1);
    EXPECT_TRUE(Output(0).empty());
    Turn(64, 1);
    EXPECT_EQ(Output(0), Click(20, 1));
    // The nudge switches step once for each state change.
    clock->AdvanceMs(30);
    Press(HuiEditController::kNudgeBackwardId, 1);
    EXPECT_EQ(Output(0), Click(21, 3));
    clock->AdvanceMs(30);
    Press(HuiEditController::kNudgeForwardId, 0);
    EXPECT_EQ(Output(0), Click(20, 1));

    struct Case {
        uint32_t mode;
        int32_t movement;
        Bytes sent;
    };
    // The first row enters "Zoom Horiz" from "Move".
    const Case cases[] = {
        {8, 1, Click(13, 3)},  {8, -1, Click(13, 1)}, {9, 1, Click(13, 0)},
        {9, -1, Click(13, 4)}, {10, 1, Click(10, 2)}, {10, -1, Click(10, 0)},
    };
    uint32_t mode = 2;
    for (const Case& c : cases) {
        if (c.mode != mode) {
            Press(c.mode);
            mode = c.mode;
            Output(0);
        }
        clock->AdvanceMs(30);
        Turn(32, c.movement);  // no threshold at scale 32
        EXPECT_EQ(Output(0), c.sent) << c.mode << " " << c.movement;
    }
}

TEST_F(EditController, TrimModesHoldTheirModifiersUntilLeftOrAPingHalfASecondLater)
{
    Press(4);  // "Trim Head": modifier port 5
    clock->TakePauses();
    Turn(128, 4);  // scale 128 needs four units
    EXPECT_EQ(Output(0), Join({Switch(8, 5, true), Click(20, 1)}));
    EXPECT_EQ(clock->TakePauses(), (std::vector<int64_t>{30000}));
    clock->AdvanceMs(40);
    Turn(128, 8);  // held already: no press, no pause
    EXPECT_EQ(Output(0), Click(20, 1));
    EXPECT_TRUE(clock->TakePauses().empty());
    // Leaving releases the held port, then "Zoom Wave" clicks its way in.
    Press(9);
    EXPECT_EQ(Output(0), Join({Switch(8, 5, false), Click(13, 2)}));

    // "Trim Selctn Tail" holds ports 1 and 4, each press followed by a pause.
    Press(7);
    Output(0);
    clock->AdvanceMs(30);
    Turn(128, -4);
    EXPECT_EQ(Output(0), Join({Switch(8, 1, true), Switch(8, 4, true), Click(21, 3)}));
    EXPECT_EQ(clock->TakePauses(), (std::vector<int64_t>{30000, 30000}));
    // A ping 500 ms after the step keeps them (the LED report behind it on
    // the same port shows it was handled); the first after that releases
    // them, through the bridge's routing of the first port's pings.
    clock->AdvanceMs(500);
    Ping(kFirst);
    Deliver(kFirst, {{0xB0, 0x0C, 0x0E}, {0xB0, 0x2C, 0x40}});
    EXPECT_TRUE(HuiLedBecomes(0, 0x0E, 0, 1));
    EXPECT_TRUE(Becomes([&] { return edit->ModifiersHeld(); }));
    EXPECT_TRUE(Output(0).empty());
    clock->AdvanceMs(1);
    Deliver(kFirst, {{0x90, 0x00, 0x00}});
    const Bytes answerAndRelease = Join({{0x90, 0x00, 0x7F}, Switch(8, 1, false), Switch(8, 4, false)});
    ASSERT_TRUE(backend->WaitOutput(kFirst, uint32_t(answerAndRelease.size()), kWaitMs));
    EXPECT_EQ(Output(0), answerAndRelease);
    EXPECT_TRUE(Becomes([&] { return !edit->ModifiersHeld(); }));
    // Leaving with nothing held sends nothing.
    Press(7);
    EXPECT_TRUE(Output(0).empty());
}

TEST_F(EditController, ScrubShuttleAndZoomLedsOfTheApplicationSetTheMode)
{
    auto led = [&](uint8_t port, bool on) {
        Deliver(kFirst, {{0xB0, 0x0C, 0x0D}, {0xB0, 0x2C, uint8_t((on ? 0x40 : 0x00) | port)}});
    };
    // Shuttle lit by the application with no mode: "Shuttle" is the mode.
    led(6, true);
    EXPECT_TRUE(Becomes([&] { return edit->GetMode() == 1; }));
    EXPECT_EQ(Led(1), 1);
    led(6, false);
    EXPECT_TRUE(Becomes([&] { return edit->GetMode() == 11; }));
    EXPECT_EQ(Led(1), 0);
    // Scrub going out ends "Jog"; nothing was sent to the application.
    Press(0);
    Output(0);
    led(5, false);
    EXPECT_TRUE(Becomes([&] { return edit->GetMode() == 11; }));
    EXPECT_EQ(Led(0), 0);
    // In a zoom mode its switch follows the zoom LED; elsewhere it does not.
    Press(8);
    led(2, false);
    EXPECT_TRUE(Becomes([&] { return Led(8) == 0; }));
    led(2, true);
    EXPECT_TRUE(Becomes([&] { return Led(8) == 1; }));
    Press(2);
    led(2, false);
    led(6, true);  // a mode is set: the shuttle LED changes nothing
    EXPECT_TRUE(HuiLedBecomes(0, 13, 6, 1));
    EXPECT_EQ(Led(2), 1);
    EXPECT_EQ(Mode(), 2);
}

}  // namespace
