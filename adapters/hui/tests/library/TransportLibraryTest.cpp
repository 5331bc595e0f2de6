// "Transport" with the protocol library running: its switches through the
// processor base's table to the first HUI port, the application's LED
// reports on its switches and on the global controls' "Transport" array,
// and the time code on its display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalderHuiProc.h"
#include "HuiTransport.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"

namespace {

class Transport : public LibraryBridge {
protected:
    void SetUp() override
    {
        LibraryBridge::SetUp();
        if (HasFatalFailure())
            return;
        transport = top->GetTransport();
        ASSERT_NE(transport, nullptr);
    }
    std::string TimeCode() { return Text(transport->GetTimeDisplay()); }
    // A state change of a switch as the library reports it to the processor.
    void Change(uint32_t id, uint16_t index, tEVT event = kEVT_PRIM_StateChange)
    {
        KyPrimitiveControl* state = nullptr;
        transport->GetSwitch(int32_t(id)).Control().GetPrimitive(0, state);
        transport->OnPrimitiveCallback(event, 0, id, 0, 0, state, index, nullptr);
    }

    HuiTransport* transport = nullptr;
};

TEST_F(Transport, SwitchesGoToTheFirstPort)
{
    struct Case {
        uint32_t id;
        uint16_t index;
        Bytes sent;
    };
    // Any index but 0 presses; "RTZ" is zone 15 port 0.
    const Case cases[] = {
        {7, 1, {0xB0, 0x0F, 0x0F, 0xB0, 0x2F, 0x40}}, {7, 0, {0xB0, 0x0F, 0x0F, 0xB0, 0x2F, 0x00}},
        {0, 2, {0xB0, 0x0F, 0x0E, 0xB0, 0x2F, 0x45}}, {2, 1, {0xB0, 0x0F, 0x0E, 0xB0, 0x2F, 0x44}},
        {4, 0, {0xB0, 0x0F, 0x0E, 0xB0, 0x2F, 0x01}},
    };
    for (const Case& c : cases) {
        Change(c.id, c.index);
        EXPECT_EQ(Output(0), c.sent) << c.id << " " << c.index;
        for (int32_t p = 1; p < 4; ++p)
            EXPECT_TRUE(Output(p).empty());
    }
    // Another event, and the empty slots 5 and 6, send nothing.
    Change(2, 1, tEVT(kEVT_PRIM_StateChange + 1));
    transport->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 5, 0, 0, nullptr, 1, nullptr);
    transport->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 2, 1, 0, nullptr, 1, nullptr);
    EXPECT_TRUE(Output(0).empty());
}

TEST_F(Transport, PlayLedLightsHereAndInTheGlobalTransportArray)
{
    CalderHuiProc* globals = top->GetGlobalControls();
    ASSERT_NE(globals, nullptr);
    const int32_t globalPlay = 1;  // "Play" is the second row of "Transport"
    Deliver(kFirst, {{0xB0, 0x0C, 0x0E}, {0xB0, 0x2C, 0x44}});
    EXPECT_TRUE(Becomes([&] { return Index(transport->GetSwitch(2).Control(), 1) == 1; }));
    EXPECT_TRUE(Becomes([&] { return Index(*globals->GetSwitch(globalPlay), 1) == 1; }));
    // Zone 14 port 0 is no transport switch: nothing of this processor lights.
    Deliver(kFirst, {{0xB0, 0x0C, 0x0E}, {0xB0, 0x2C, 0x40}, {0xB0, 0x0C, 0x0E}, {0xB0, 0x2C, 0x04}});
    EXPECT_TRUE(Becomes([&] { return Index(transport->GetSwitch(2).Control(), 1) == 0; }));
    KyScopedLock hold(CalderHuiTop::GetLock());
    for (uint32_t slot : {0u, 1u, 2u, 3u, 4u, 7u})
        EXPECT_EQ(Index(transport->GetSwitch(int32_t(slot)).Control(), 1), 0) << slot;
}

TEST_F(Transport, TimeCodeReplacesTheZeroes)
{
    EXPECT_EQ(TimeCode(), "00:00:00:00");
    Deliver(kFirst + 2,
            {{0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x11, 0x04, 0x00, 0x13, 0x00, 0x12, 0x00, 0x11, 0x00, 0xF7}});
    EXPECT_TRUE(Becomes([&] { return TimeCode().find("01:02:03:04") != std::string::npos; })) << TimeCode();
}

}  // namespace
