// "System Controls" with the protocol library running: the first port's
// main display on its text display, the stepping switches' HUI output and
// the two window switches' state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalderHuiSystemProc.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"

namespace {

class SystemControls : public LibraryBridge {
protected:
    void SetUp() override
    {
        LibraryBridge::SetUp();
        if (HasFatalFailure())
            return;
        system = top->GetSystemControls();
        ASSERT_NE(system, nullptr);
    }
    std::string Display() { return Text(system->GetDisplay()); }
    void Press(uint32_t id, uint16_t index)
    {
        KyPrimitiveControl* state = nullptr;
        ASSERT_EQ(system->GetSwitch(id)->GetPrimitive(0, state), 0);
        system->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, id, 0, 0, state, index, nullptr);
    }
    // A main-display message of zone 0.
    static Bytes MainDisplay(const std::string& ten)
    {
        Bytes m = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x12, 0x00};
        m.insert(m.end(), ten.begin(), ten.end());
        m.push_back(0xF7);
        return m;
    }

    CalderHuiSystemProc* system = nullptr;
};

TEST_F(SystemControls, ShowsNullUntilTheFirstPortsMainDisplay)
{
    EXPECT_EQ(Display(), "null");
    // The second port's display is not shown; the first port's is, all 80
    // characters of it.
    Deliver(kFirst + 1, {MainDisplay("Second    ")});
    Deliver(kFirst + 1, {{0xB0, 0x0C, 0x0E}, {0xB0, 0x2C, 0x44}});
    ASSERT_TRUE(HuiLedBecomes(1, 14, 4, 1));
    EXPECT_EQ(Display(), "null");
    Deliver(kFirst, {MainDisplay("Reruraz   ")});
    ASSERT_TRUE(Becomes([&] { return Display().rfind("Reruraz   ", 0) == 0; })) << Display();
    EXPECT_EQ(Display().size(), 80u);
}

TEST_F(SystemControls, SteppingSwitchesGoToTheFirstPort)
{
    // To the first bank: option held around a click of bank left; its
    // release sends nothing.
    Press(0, 1);
    EXPECT_EQ(Output(0), (Bytes{0xB0, 0x0F, 0x08, 0xB0, 0x2F, 0x45, 0xB0, 0x0F, 0x0A, 0xB0, 0x2F, 0x41,
                                0xB0, 0x0F, 0x0A, 0xB0, 0x2F, 0x01, 0xB0, 0x0F, 0x08, 0xB0, 0x2F, 0x05}));
    Press(0, 0);
    EXPECT_TRUE(Output(0).empty());
    // Bank left and right, channel left and right: press and release alike.
    const uint8_t ports[] = {1, 3, 0, 2};
    for (uint32_t id = 1; id <= 4; ++id) {
        Press(id, 1);
        Press(id, 0);
        const uint8_t port = ports[id - 1];
        EXPECT_EQ(Output(0),
                  (Bytes{0xB0, 0x0F, 0x0A, 0xB0, 0x2F, uint8_t(0x40 | port), 0xB0, 0x0F, 0x0A, 0xB0, 0x2F, port}))
            << id;
    }
    // The window switches send nothing and keep their state; an event other
    // than a state change does nothing.
    Press(5, 1);
    Press(6, 1);
    system->OnPrimitiveCallback(tEVT(kEVT_PRIM_StateChange + 1), 0, 1, 0, 0, nullptr, 1, nullptr);
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_TRUE(Output(p).empty()) << p;
}

TEST_F(SystemControls, WindowSwitchesAnswerTheirState)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    EXPECT_FALSE(system->IsAutoAlternateOpenOn());
    EXPECT_FALSE(system->IsAutoAlternateCloseOn());
    KyPrimitiveControl* state = nullptr;
    ASSERT_EQ(system->GetSwitch(5)->GetPrimitive(0, state), 0);
    ASSERT_EQ(state->SetCurrentIndex(1, 0), 0);
    EXPECT_TRUE(system->IsAutoAlternateOpenOn());
    EXPECT_FALSE(system->IsAutoAlternateCloseOn());
}

}  // namespace
