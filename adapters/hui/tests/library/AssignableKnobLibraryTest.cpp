// "Assignable Knob" with the protocol library running: turns become panner
// steps only while the fourth port carries the panner, the knob is always
// answered with its centre, and its switches walk the five targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalderHuiAssignableKnob.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"

namespace {

class AssignableKnob : public LibraryBridge {
protected:
    void SetUp() override
    {
        LibraryBridge::SetUp();
        if (HasFatalFailure())
            return;
        knob = dynamic_cast<CalderHuiAssignableKnob*>(top->GetProcessor(CalderHuiTop::kAssignableKnobSlot));
        ASSERT_NE(knob, nullptr);
    }
    // A surface asks for index; what the processor answered.
    uint16_t Turn(uint16_t index, uint32_t primitiveId = 0)
    {
        KyPrimitiveControl* primitive = nullptr;
        knob->GetCell().GetPrimitive(primitiveId, primitive);
        knob->OnConfirmValueCallback(0, 0, 0, primitiveId, primitive, index);
        return index;
    }
    std::string Name() { return Text(knob->GetCell(), 3); }

    CalderHuiAssignableKnob* knob = nullptr;
};

TEST_F(AssignableKnob, TurnsStepThePannerOnlyWhileItIsThere)
{
    // No panner yet: nothing goes out, the knob returns to 32.
    EXPECT_EQ(Turn(40), 32);
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_TRUE(Output(p).empty()) << p;
    for (int32_t p : {0, 0})
        Ping(kFirst + p);
    ASSERT_TRUE(RoleBecomes(CalderHuiTop::kPortRolePanner));
    // LFE, controller 18: three steps up, three down, none.
    EXPECT_EQ(Turn(35), 32);
    EXPECT_EQ(Output(3), (Bytes{0xBE, 0x12, 0x01, 0xBE, 0x12, 0x01, 0xBE, 0x12, 0x01}));
    EXPECT_EQ(Turn(29), 32);
    EXPECT_EQ(Output(3), (Bytes{0xBE, 0x12, 0x7F, 0xBE, 0x12, 0x7F, 0xBE, 0x12, 0x7F}));
    EXPECT_EQ(Turn(32), 32);
    // An index past the knob's 64 entries is no turn; another primitive's
    // request is left as it is.
    EXPECT_EQ(Turn(200), 32);
    EXPECT_EQ(Turn(1, 6), 1);
    EXPECT_TRUE(Output(3).empty());
}

TEST_F(AssignableKnob, SwitchesWalkTheTargets)
{
    EXPECT_EQ(Name(), "LFE");
    const char* names[] = {"rear", "Volume", "front", "f/r", "LFE"};
    for (int i = 0; i < 5; ++i) {
        const uint32_t primitive = i % 2 == 0 ? 6 : 13;
        knob->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 0, 0, primitive, nullptr, 1, nullptr);
        // A release, another primitive and another event change nothing.
        knob->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 0, 0, primitive, nullptr, 0, nullptr);
        knob->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 0, 0, 1, nullptr, 1, nullptr);
        knob->OnPrimitiveCallback(tEVT(kEVT_PRIM_StateChange + 1), 0, 0, 0, primitive, nullptr, 1, nullptr);
        EXPECT_EQ(Name(), names[i]) << i;
    }
}

}  // namespace
