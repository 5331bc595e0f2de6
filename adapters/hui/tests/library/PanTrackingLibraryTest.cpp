// A strip's pan joystick with the protocol library running, outside the
// panner role: the joystick switch puts the strip's v-pot into pan and
// back, each pan value the application shows in the name display allows
// one v-pot movement toward the joystick's target, and the pan ring moves
// the graph point and the joystick.
#include <gtest/gtest.h>

#include <vector>

#include "CalderHuiStripProc.h"
#include "HuiBytes.h"
#include "HuiPanSteps.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveGraph.h"

namespace {

using Bytes = std::vector<uint8_t>;
using HuiBytes::Click;
using HuiBytes::Join;
using HuiBytes::Switch;

constexpr int32_t kPanStrip = 10;  // port 1, strip 2

class PanTracking : public LibraryBridge {
protected:
    void SetUp() override
    {
        LibraryBridge::SetUp();
        if (HasFatalFailure())
            return;
        strip = top->GetStrip(kPanStrip);
        ASSERT_NE(strip, nullptr);
    }
    void Joystick(uint32_t primitiveId, uint16_t index)
    {
        KyPrimitiveControl* primitive = nullptr;
        strip->GetJoystick().GetPrimitive(primitiveId, primitive);
        strip->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 11, 0, primitiveId, primitive, index, nullptr);
    }
    void Shows(const std::u16string& text)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        strip->OnHuiStripName(2, text);
    }
    void AssignMode(int32_t mode)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        top->GetHuiPort(1)->assignMode = mode;
    }
    // What every HUI port got since the last look, port 0 first.
    std::vector<Bytes> Outputs()
    {
        std::vector<Bytes> all;
        for (int32_t p = 0; p < 4; ++p)
            all.push_back(Output(p));
        return all;
    }

    CalderHuiStripProc* strip = nullptr;
};

TEST(PanSteps, TheDifferenceGivesTheMovement)
{
    const std::pair<int32_t, uint8_t> rows[] = {{40, 115}, {-100, 63}, {1, 65},    {0, 0},
                                                {-1, 1},   {49, 127},  {100, 127}, {-49, 63}};
    for (const auto& [difference, code] : rows)
        EXPECT_EQ(HuiPanStepCode(difference), code) << difference;
}

TEST_F(PanTracking, TheSwitchTracksTheTargetOneMovementPerValueRead)
{
    AssignMode(2);  // send C
    Joystick(2, 1);
    const Bytes pan = Click(11, 2);
    EXPECT_EQ(Outputs(), (std::vector<Bytes>{[&] {
                                                 Bytes first = pan;
                                                 const Bytes alt = Switch(8, 4, true);
                                                 first.insert(first.end(), alt.begin(), alt.end());
                                                 return first;
                                             }(),
                                             [&] {
                                                 Bytes second = pan;
                                                 second.insert(second.end(), {0xB0, 0x42, 0x40});
                                                 return second;
                                             }(),
                                             pan, pan}));
    // Target 40 (x 35): nothing until a value is read.
    Joystick(0, 35);
    EXPECT_TRUE(Output(1).empty());
    Shows(u"  0 ");
    EXPECT_EQ(Output(1), (Bytes{0xB0, 0x42, 115}));
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_TRUE(strip->IsPanTracking());
    }
    EXPECT_EQ(Text(strip->GetNameDisplay()), "") << "a pan value is no name";
    Shows(u"40> ");
    EXPECT_TRUE(Output(1).empty());
    Shows(u"40> ");  // reached: nothing more
    EXPECT_TRUE(Output(1).empty());
    // Target -100 (x 0): the value 40 read last, which moved nothing,
    // allows one movement at once; then from 0, from <51 and from <88.
    Joystick(0, 0);
    EXPECT_EQ(Output(1), (Bytes{0xB0, 0x42, 63}));
    Shows(u">0< ");
    EXPECT_EQ(Output(1), (Bytes{0xB0, 0x42, 63}));
    Shows(u"<51 ");
    EXPECT_EQ(Output(1), (Bytes{0xB0, 0x42, 63}));
    Shows(u"<88 ");
    EXPECT_EQ(Output(1), (Bytes{0xB0, 0x42, HuiPanStepCode(-12)}));

    // The release gives the HUI back send C.
    Joystick(2, 0);
    const Bytes sendC = Click(11, 5);
    std::vector<Bytes> released = Outputs();
    EXPECT_EQ(released[0], [&] {
        Bytes first = Switch(8, 4, false);
        first.insert(first.end(), sendC.begin(), sendC.end());
        return first;
    }());
    for (int32_t p = 1; p < 4; ++p)
        EXPECT_EQ(released[size_t(p)], sendC) << p;
    // No longer tracking: a name is a name again, and a second release
    // sends nothing.
    Shows(u"Kick");
    EXPECT_EQ(Text(strip->GetNameDisplay()), "Kick");
    Joystick(2, 0);
    EXPECT_EQ(Outputs(), std::vector<Bytes>(4));
}

TEST_F(PanTracking, PanModeClicksNothingAndAssignModesDoNotTrack)
{
    AssignMode(5);
    Joystick(2, 1);
    EXPECT_EQ(Outputs(), (std::vector<Bytes>{Switch(8, 4, true), {0xB0, 0x42, 0x40}, {}, {}}));
    Joystick(2, 0);
    EXPECT_EQ(Outputs(), (std::vector<Bytes>{Switch(8, 4, false), {}, {}, {}}));
    for (int32_t mode : {15, 23, 24}) {
        AssignMode(mode);
        Joystick(2, 1);
        Joystick(2, 0);
        EXPECT_EQ(Outputs(), std::vector<Bytes>(4)) << mode;
    }
}

TEST_F(PanTracking, ThePanRingMovesTheGraphPointAndTheJoystick)
{
    struct Case {
        int32_t position;
        float x;
        uint16_t joystick;
    };
    const Case cases[] = {{6, 0.5f, 25},  {1, 0.0f, 0},       {11, 1.0f, 50},
                          {13, 1.0f, 50}, {4, 4.0f / 11, 18}, {0, 0.5f, 25}};
    AssignMode(5);
    for (const Case& c : cases) {
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            strip->OnHuiRing(2, 0, 1, c.position);
        }
        KyPrimitiveGraph::tPoint point{-1, -1};
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            KyPrimitiveControl* graph = nullptr;
            strip->GetGraph().GetPrimitive(0, graph);
            auto* kind = dynamic_cast<KyPrimitiveGraph*>(graph);
            ASSERT_NE(kind, nullptr);
            kind->GetPoint(point);
        }
        EXPECT_FLOAT_EQ(point.x, c.x) << c.position;
        EXPECT_FLOAT_EQ(point.y, 0.0f) << c.position;
        EXPECT_EQ(Index(strip->GetJoystick(), 0), c.joystick) << c.position;
    }
    // Another strip's ring, or a mode other than pan, moves nothing.
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        strip->OnHuiRing(3, 0, 1, 1);
        top->GetHuiPort(1)->assignMode = 2;
        strip->OnHuiRing(2, 0, 1, 1);
    }
    EXPECT_EQ(Index(strip->GetJoystick(), 0), 25);
}

TEST_F(PanTracking, WithThePannerTheJoystickIsItsPositionAndSwitch)
{
    for (int32_t p : {0, 0})
        Ping(kFirst + p);
    ASSERT_TRUE(RoleBecomes(CalderHuiTop::kPortRolePanner));
    AssignMode(2);
    Joystick(0, 1300);  // x 25, y 25: rounded and truncated
    Joystick(2, 1);
    Joystick(2, 0);
    EXPECT_EQ(Outputs(),
              (std::vector<Bytes>{{}, {}, {}, {0xBE, 0x02, 64, 0xBE, 0x03, 63, 0xBE, 0x00, 9, 0xBE, 0x01, 9}}));
    // Names are names: no pan value is read.
    Shows(u"<30 ");
    EXPECT_EQ(Text(strip->GetNameDisplay()), "<30 ");
}

}  // namespace
