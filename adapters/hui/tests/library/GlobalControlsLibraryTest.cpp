// "Global HUI Controls" with the protocol library running: the bridge comes
// up as the program brings it up, on driver ports 4 to 7 of a loopback
// backend; the application's LED reports light the processor's real
// switches, and a surface's presses reach the application's ports.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CalderHuiProc.h"
#include "HuiGlobalControls.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The row of a switch by its array id and name.
int32_t Row(uint32_t array, const std::u16string& name)
{
    const HuiGlobalArray& a = kHuiGlobalArrayRows[array];
    for (int32_t s = a.first; s < a.first + a.count; ++s) {
        if (kHuiGlobalSwitchRows[s].name == name)
            return s;
    }
    ADD_FAILURE() << "no such switch";
    return -1;
}

class GlobalControls : public LibraryBridge {
protected:
    void SetUp() override
    {
        LibraryBridge::SetUp();
        if (HasFatalFailure())
            return;
        globals = top->GetGlobalControls();
        ASSERT_NE(globals, nullptr);
    }

    uint16_t Led(int32_t row) { return Index(*globals->GetSwitch(row), 1); }
    // Waits until a switch's LED shows index.
    bool LedBecomes(int32_t row, uint16_t index)
    {
        return Becomes([&] { return Led(row) == index; });
    }
    // A LED report on the first port whose effect the test waits for, so
    // that every message delivered to that port before it has been
    // dispatched.
    void Settle()
    {
        const int32_t stop = Row(0, u"Stop");
        const uint16_t lit = Led(stop) == 0 ? 1 : 0;
        Deliver(kFirst, {{0xB0, 0x0C, 0x0E}, {0xB0, 0x2C, uint8_t(0x03 | lit << 6)}});
        ASSERT_TRUE(LedBecomes(stop, lit));
    }
    // A surface's press (1) or release (0) of a switch, as the library calls it.
    void Press(int32_t row, uint16_t index)
    {
        KyPrimitiveControl* state = nullptr;
        ASSERT_EQ(globals->GetSwitch(row)->GetPrimitive(0, state), 0);
        uint32_t array = 0;
        while (kHuiGlobalArrayRows[array].first + kHuiGlobalArrayRows[array].count <= row)
            ++array;
        globals->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, array, globals->GetMemberIndex(row), 0, state, index,
                                     nullptr);
    }

    CalderHuiProc* globals = nullptr;
};

TEST_F(GlobalControls, PannerLedFollowsThePortRole)
{
    const int32_t rightPan = Row(kHuiPannerArray, u"Right Pan");
    const int32_t page2 = Row(kHuiPannerArray, u"Page 2");
    // Pings on ports 0, 1, 2, 0 make the fourth the panner: B0 00 05 there
    // lights panner key 5.
    for (int32_t p : {0, 1, 2, 0})
        Ping(kFirst + p);
    Deliver(kFirst + 3, {{0xB0, 0x00, 0x05}});
    EXPECT_TRUE(LedBecomes(rightPan, 1));
    // A ping on the fourth makes it a HUI port again: B0 0C 05 is a zone
    // select, and B0 00 06 the high byte of a fader, not a panner key.
    Ping(kFirst + 3);
    Deliver(kFirst + 3, {{0xB0, 0x0C, 0x05}, {0xB0, 0x2C, 0x41}});
    EXPECT_TRUE(HuiLedBecomes(3, 5, 1, 1));
    EXPECT_TRUE(RoleBecomes(CalderHuiTop::kPortRoleHui));
    Deliver(kFirst + 3, {{0xB0, 0x00, 0x06}, {0xB0, 0x0C, 0x05}, {0xB0, 0x2C, 0x42}});
    EXPECT_TRUE(HuiLedBecomes(3, 5, 2, 1));
    EXPECT_EQ(Led(page2), 0);
    EXPECT_EQ(Led(rightPan), 1);
}

struct LedCase {
    uint32_t array;
    const char16_t* name;
    uint8_t zone;
    uint8_t port;
};

TEST_F(GlobalControls, FirstPortLedReportsLightTheirSwitches)
{
    const LedCase cases[] = {
        {0, u"Play", 14, 4},      {0, u"RTZ", 15, 0},   {3, u"Save", 8, 7},     {4, u"Send A", 11, 7},
        {5, u"Left", 10, 1},      {6, u"Mix", 9, 0},    {8, u"Compare", 28, 7}, {11, u"Edit Tool", 8, 6},
        {11, u"Edit Mode", 8, 2}, {2, u"Scrub", 13, 5}, {7, u"Mono", 18, 4},    {10, u"Group", 25, 5},
        {9, u"Mute", 23, 5},      {1, u"Touch", 24, 5},
    };
    for (const LedCase& c : cases) {
        const int32_t row = Row(c.array, c.name);
        SCOPED_TRACE(row);
        ASSERT_EQ(Led(row), 0);
        Deliver(kFirst, {{0xB0, 0x0C, c.zone}, {0xB0, 0x2C, uint8_t(0x40 | c.port)}});
        EXPECT_TRUE(LedBecomes(row, 1));
        Deliver(kFirst, {{0xB0, 0x0C, c.zone}, {0xB0, 0x2C, c.port}});
        EXPECT_TRUE(LedBecomes(row, 0));
    }
    // The same report from the second port, and a pair of the table's zone
    // but no switch of its own, change nothing.
    const int32_t play = Row(0, u"Play");
    Deliver(kFirst + 1, {{0xB0, 0x0C, 0x0E}, {0xB0, 0x2C, 0x44}});
    EXPECT_TRUE(HuiLedBecomes(1, 14, 4, 1));
    Deliver(kFirst, {{0xB0, 0x0C, 0x0F}, {0xB0, 0x2C, 0x46}});
    Settle();
    EXPECT_EQ(Led(play), 0);
    for (int32_t row = 0; row < kHuiGlobalSwitches; ++row) {
        if (row != Row(0, u"Stop")) {
            EXPECT_EQ(Led(row), 0) << row;
        }
    }
}

TEST_F(GlobalControls, PressesGoToTheirPorts)
{
    // "Send A" goes to every HUI port; "Mute" of the same array to the
    // first only.
    Press(Row(4, u"Send A"), 1);
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_EQ(Output(p), (Bytes{0xB0, 0x0F, 0x0B, 0xB0, 0x2F, 0x47})) << p;
    Press(Row(4, u"Mute"), 1);
    EXPECT_EQ(Output(0), (Bytes{0xB0, 0x0F, 0x0C, 0xB0, 0x2F, 0x44}));
    for (int32_t p = 1; p < 4; ++p)
        EXPECT_TRUE(Output(p).empty()) << p;
    Press(Row(11, u"Edit Tool"), 0);
    EXPECT_EQ(Output(0), (Bytes{0xB0, 0x0F, 0x08, 0xB0, 0x2F, 0x06}));

    // A panner key while the fourth port is no panner sends nothing; an
    // event other than a state change and an array past the last neither.
    Press(Row(kHuiPannerArray, u"Step Up"), 1);
    globals->OnPrimitiveCallback(tEVT(kEVT_PRIM_StateChange + 1), 0, 4, globals->GetMemberIndex(Row(4, u"Send A")), 0,
                                 nullptr, 1, nullptr);
    globals->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 13, 0, 0, nullptr, 1, nullptr);
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_TRUE(Output(p).empty()) << p;

    // With the panner on the fourth port "Send A" skips it, and the panner
    // keys go to it.
    for (int32_t p : {0, 0})
        Ping(kFirst + p);
    ASSERT_TRUE(RoleBecomes(CalderHuiTop::kPortRolePanner));
    Press(Row(4, u"Send A"), 0);
    for (int32_t p = 0; p < 3; ++p)
        EXPECT_EQ(Output(p), (Bytes{0xB0, 0x0F, 0x0B, 0xB0, 0x2F, 0x07})) << p;
    Press(Row(kHuiPannerArray, u"Step Up"), 1);
    EXPECT_EQ(Output(3), (Bytes{0xBE, 0x00, 0x02}));
}

TEST_F(GlobalControls, MixTogglesToTheEditWindow)
{
    const int32_t mix = Row(6, u"Mix");
    // Without the mix window shown, a press and a release of zone 9 port 0.
    Press(mix, 1);
    EXPECT_EQ(Output(0), (Bytes{0xB0, 0x0F, 0x09, 0xB0, 0x2F, 0x40}));
    Press(mix, 0);
    EXPECT_EQ(Output(0), (Bytes{0xB0, 0x0F, 0x09, 0xB0, 0x2F, 0x00}));
    // With it shown, a click of "Edit" and no zone 9 port 0, then its
    // release releases port 0.
    Deliver(kFirst, {{0xB0, 0x0C, 0x09}, {0xB0, 0x2C, 0x40}});
    ASSERT_TRUE(LedBecomes(mix, 1));
    Press(mix, 1);
    EXPECT_EQ(Output(0), (Bytes{0xB0, 0x0F, 0x09, 0xB0, 0x2F, 0x41, 0xB0, 0x0F, 0x09, 0xB0, 0x2F, 0x01}));
    Press(mix, 0);
    EXPECT_EQ(Output(0), (Bytes{0xB0, 0x0F, 0x09, 0xB0, 0x2F, 0x00}));
}

}  // namespace
