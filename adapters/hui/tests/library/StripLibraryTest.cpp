// The 32 strips with the protocol library running: a surface's actions
// through the strip processor to its HUI port, and the application's
// fader, LED, meter and name reports on the strip's controls; the select
// and automation rules on the stepping clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CalderHuiStripProc.h"
#include "CalderHuiSystemProc.h"
#include "HuiBytes.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace {

using Bytes = std::vector<uint8_t>;
using HuiBytes::Click;
using HuiBytes::Join;
using HuiBytes::Switch;

class Strips : public LibraryBridge {
protected:
    CalderHuiStripProc& Strip(int32_t k)
    {
        CalderHuiStripProc* strip = top->GetStrip(k);
        EXPECT_NE(strip, nullptr);
        return *strip;
    }
    // A surface's change of a primitive of one of the strip's controls.
    void Change(int32_t k, KyControl& control, uint32_t controlId, uint32_t primitiveId, uint16_t index)
    {
        KyPrimitiveControl* primitive = nullptr;
        control.GetPrimitive(primitiveId, primitive);
        Strip(k).OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, 0, primitiveId, primitive, index, nullptr);
    }
    float MeterValue(int32_t k, uint32_t primitiveId)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        KyPrimitiveControl* primitive = nullptr;
        float value = 1.0f;
        if (Strip(k).GetMeter().GetPrimitive(primitiveId, primitive) == 0 && primitive != nullptr)
            primitive->GetCurrentValueFloat(value);
        return value;
    }
};

TEST_F(Strips, StripNineteenSendsItsFaderOnPortTwoAndFollowsTheApplicationUnlessTouched)
{
    CalderHuiStripProc& strip = Strip(19);
    Change(19, strip.GetFader(), 0, 0, 259);
    EXPECT_EQ(Output(2), (Bytes{0xB0, 0x03, 0x40, 0xB0, 0x23, 0x60}));
    EXPECT_TRUE(Output(0).empty());
    // Touch and mute of strip 3 of that port.
    Change(19, strip.GetFader(), 0, 1, 1);
    EXPECT_EQ(Output(2), Switch(3, 0, true));
    Change(19, strip.GetFader(), 0, 7, 1);
    EXPECT_EQ(Output(2), Switch(3, 2, true));

    // The same bytes from the application: not while the touch is held.
    KyPrimitiveControl* touch = nullptr;
    strip.GetFader().GetPrimitive(1, touch);
    ASSERT_NE(touch, nullptr);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        touch->SetCurrentIndex(1, 0);
    }
    Deliver(kFirst + 2, {{0xB0, 0x03, 0x40}, {0xB0, 0x23, 0x60}, {0xB0, 0x0C, 0x03}, {0xB0, 0x2C, 0x42}});
    ASSERT_TRUE(Becomes([&] { return Index(strip.GetFader(), 8) == 1; })) << "the mute LED report behind it";
    EXPECT_EQ(Index(strip.GetFader(), 0), 0);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        touch->SetCurrentIndex(0, 0);
    }
    Deliver(kFirst + 2, {{0xB0, 0x03, 0x40}, {0xB0, 0x23, 0x60}});
    EXPECT_TRUE(Becomes([&] { return Index(strip.GetFader(), 0) == 259; })) << Index(strip.GetFader(), 0);
    EXPECT_EQ(Index(Strip(3).GetFader(), 0), 0) << "strip 3 of port 0";
}

TEST_F(Strips, ASecondSelectWithin350MsSendsOnlyItsRelease)
{
    CalderHuiStripProc& strip = Strip(5);
    KyControlSwitch& select = strip.GetSwitch(1);
    clock->AdvanceMs(351);
    Change(5, select, 1, 0, 1);
    Change(5, select, 1, 0, 0);
    EXPECT_EQ(Output(0), Join({Switch(5, 1, true), Switch(5, 1, false)}));
    clock->AdvanceMs(350);
    Change(5, select, 1, 0, 1);
    Change(5, select, 1, 0, 0);
    EXPECT_EQ(Output(0), Switch(5, 1, false));
    clock->AdvanceMs(351);
    Change(5, select, 1, 0, 1);
    EXPECT_EQ(Output(0), Switch(5, 1, true));
}

TEST_F(Strips, AutomationStepsWalkTheModesAndTrimHoldsItsKey)
{
    CalderHuiStripProc& strip = Strip(9);  // strip 1 of port 1
    KyControlSwitch& step = strip.GetSwitch(3);
    clock->TakePauses();
    const uint8_t ports[] = {2, 5, 1, 4, 3, 2};
    for (uint8_t port : ports) {
        Change(9, step, 3, 0, 1);
        EXPECT_EQ(Output(1),
                  Join({Switch(1, 4, true), Switch(24, port, true), Switch(24, port, false), Switch(1, 4, false)}))
            << int(port);
        EXPECT_EQ(clock->TakePauses(), (std::vector<int64_t>{30000}));
    }
    KyControlSwitch& trim = strip.GetSwitch(4);
    Change(9, trim, 4, 0, 1);
    EXPECT_EQ(Output(1), Join({Switch(24, 0, true), Switch(1, 4, true)}));
    Change(9, trim, 4, 0, 0);
    EXPECT_EQ(Output(1), Join({Switch(1, 4, false), Switch(24, 0, false)}));
    EXPECT_EQ(clock->TakePauses(), (std::vector<int64_t>{30000, 30000}));
    // Solo and record ready.
    Change(9, strip.GetSwitch(2), 2, 0, 1);
    Change(9, strip.GetSwitch(5), 5, 0, 0);
    EXPECT_EQ(Output(1), Join({Switch(1, 3, true), Switch(1, 7, false)}));
}

TEST_F(Strips, MetersHoldFallingLevelsAndNamesShowOnTheDisplay)
{
    struct Case {
        uint8_t data;  // side in bit 4, alternative bit 5, over bit 6, the level below
        uint32_t primitive;
        float shown;
    };
    // The meter's 512 entries from -120 to 0 dB: a value shows as the nearest.
    constexpr float kMeterStep = 120.0f / 511;
    const Case cases[] = {
        {0x0C, 0, 0.0f},     // level 12
        {0x00, 0, -60.0f},   // half way down
        {0x00, 0, -120.0f},  // the mean -90 is below -70
        {0x1F, 1, 0.0f},     // level 15 clamps to 12, right side
        {0x25, 8, -14.1f},   // alternative: level 5 counts as 4
        {0x07, 0, -6.0f},    // rising: at once
    };
    for (const Case& c : cases) {
        Deliver(kFirst, {{0xA0, 0x02, c.data}});
        EXPECT_TRUE(Becomes([&] {
            KyPrimitiveControl* primitive = nullptr;
            float value = 1.0f;
            return Strip(2).GetMeter().GetPrimitive(c.primitive, primitive) == 0 && primitive != nullptr &&
                   primitive->GetCurrentValueFloat(value) == 0 && std::fabs(value - c.shown) < kMeterStep;
        })) << int(c.data)
            << " shows " << MeterValue(2, c.primitive);
    }
    Deliver(kFirst, {{0xA0, 0x02, 0x4C}});
    EXPECT_TRUE(Becomes([&] { return Index(Strip(2).GetMeter(), 25) == 1; }));

    // "Kick" on strip 0; while the first port assigns (mode 24), a name is
    // shown but not kept for matching.
    Deliver(kFirst, {{0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x10, 0x00, 'K', 'i', 'c', 'k', 0xF7}});
    EXPECT_TRUE(Becomes([&] { return Text(Strip(0).GetNameDisplay()) == "Kick"; }));
    EXPECT_EQ(Text(top->GetSystemControls()->GetDisplay()), "null") << "until the first main display";
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(Strip(0).NameMatchScore(u"Kick"), 1.0f);
        top->GetHuiPort(0)->assignMode = 24;
    }
    Deliver(kFirst, {{0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x10, 0x00, 'S', 'n', 'r', ' ', 0xF7}});
    EXPECT_TRUE(Becomes([&] { return Text(Strip(0).GetNameDisplay()) == "Snr "; }));
    KyScopedLock hold(CalderHuiTop::GetLock());
    EXPECT_EQ(Strip(0).NameMatchScore(u"Kick"), 1.0f);
    EXPECT_EQ(Strip(0).NameMatchScore(u"Snr "), 0.0f);
}

TEST_F(Strips, AKnobTurnOnStripTwelveGoesToItsVpotOnPortOne)
{
    CalderHuiStripProc& strip = Strip(12);
    HuiKyControlKnobCell& shown = strip.GetKnobSet().GetProtocolCell(4);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        strip.GetKnobSet().GetCell(4).MakeStripVPot(4, false);
    }
    KyPrimitiveControl* knob = nullptr;
    shown.Control().GetPrimitive(0, knob);
    uint16_t index = 34;
    strip.OnConfirmValueCallback(0, 13, shown.GetMemberIndex(), 0, knob, index);
    EXPECT_EQ(index, 32);
    EXPECT_EQ(Output(1), (Bytes{0xB0, 0x44, 0x45}));
    EXPECT_EQ(Index(shown.Control(), 0), 32);
}

TEST_F(Strips, SelectionMarksTheFocusSwitchOnce)
{
    KyControlSwitch& focus = Strip(7).GetSwitch(12);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        top->SelectStrip(7);
        EXPECT_EQ(g_selectedStrip, 7);
        EXPECT_TRUE(Strip(7).IsFocused());
    }
    EXPECT_EQ(Index(focus, 0), 1);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        Strip(8).Deselect();  // not the selected one: nothing
        top->SelectStrip(8);
        EXPECT_EQ(g_selectedStrip, 8);
        EXPECT_FALSE(Strip(7).IsFocused());
    }
    EXPECT_EQ(Index(focus, 0), 0);
    EXPECT_EQ(Index(Strip(8).GetSwitch(12), 0), 1);

    // The selected strip shows view 4; a surface focusing strip 3 shows its
    // knob set at the same view, once, until the focus is let go.
    Strip(8).OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 20, 0, 0, nullptr, 1, nullptr);  // view switch 4
    EXPECT_EQ(Strip(8).GetKnobSet().GetView(), 4);
    Change(3, Strip(3).GetSwitch(12), 12, 0, 1);
    EXPECT_EQ(Strip(3).GetKnobSet().GetView(), 4);
    Strip(8).OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 21, 0, 0, nullptr, 1, nullptr);  // view switch 5
    Change(3, Strip(3).GetSwitch(12), 12, 0, 2);
    EXPECT_EQ(Strip(3).GetKnobSet().GetView(), 4) << "focused already";
    Change(3, Strip(3).GetSwitch(12), 12, 0, 0);
    Change(3, Strip(3).GetSwitch(12), 12, 0, 1);
    EXPECT_EQ(Strip(3).GetKnobSet().GetView(), 5);
}

}  // namespace
