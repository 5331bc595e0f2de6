// The colour-grading unit personality on a real colour unit linked to its
// simulated counterpart, with the units' hardware adapter, the model root
// and a node manager whose focused node has a colour grader that writes
// what it is asked into a journal: the unit's messages as the grader
// receives them, the key LEDs the grader lights, the shift keys' LEDs and
// the trackballs' tick count of the unit's information reply.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/units/base/tests/PersonalityLinkTest.h"
#include "surfaceapp/units/colourgrader/SurfaceInfoCGU.h"
#include "surfaceapp/units/colourgrader/src/ColorGraderUnitPersonality.h"
#include "surfaceapp/units/colourgrader/tests/RecordingColorGrader.h"

namespace {

constexpr uint8_t kControlMessage = 0;
constexpr uint8_t kWheelMessage = 1;
constexpr uint8_t kTrackballMessage = 2;
constexpr uint8_t kTimedControlMessage = 27;

// Order matters in this fixture: the personality is registered before Connect, and the node, the
// controls and Initialise follow on the worker thread, in that order. Only the units hook of the
// default environment is replaced, so the personality works on the test's own list.
class ColorGraderUnitAtTheSimulatorTest : public PersonalityLinkTest {
protected:
    ColorGraderUnitAtTheSimulatorTest() : PersonalityLinkTest(3, "RI Duzez Sim (Desk A)")
    {
        color_ = std::static_pointer_cast<SurfaceInfoCGU>(unit_);
        ColorGraderUnitPersonality::Environment environment = ColorGraderUnitPersonality::DefaultEnvironment();
        environment.units = [this] { return &mine_; };
        personality_ = std::make_shared<ColorGraderUnitPersonality>(std::move(environment));
        SurfacePersonalityRegistry::Instance().Register(personality_);
        Connect();
        OnWorker([this] {
            nodes_ = std::make_unique<CKyNodeManager>(
                CNodeManagerSettings{RecordingColorGrader::Makers(journal_), "", nullptr});
            nodes_->SetUnits(std::make_shared<NodeTest::FakeUnitChannels>());
            nodes_->AssignNode(std::make_unique<NodeTest::FakeAppNode>(state_), NodeTest::App("ws1", u"Grade", 7), 0);
            nodes_->GetFocusedNode()->Activate();
            // Index 0 is needed: BuildControls makes no controls for another index, and then
            // neither keys nor LEDs would work.
            color_->BuildControls(0);
            personality_->Initialise();
        });
    }
    // Node manager and controls go on the worker, where they were made, before the registry and
    // the personality are dropped.
    ~ColorGraderUnitAtTheSimulatorTest() override
    {
        OnWorker([this] {
            nodes_.reset();
            color_->RemoveControls();
        });
        SurfacePersonalityRegistry::Delete();
        personality_.reset();
    }

    // The sim's line of a CONTROL message it received for that address.
    bool SimReceived(int section, int control, int primitive, int64_t value)
    {
        // The closing brace is part of the text sought, so that value 1 does not also match 12;
        // the match also relies on the simulator writing the four fields in this order.
        const std::string wanted =
            "\"section\":" + std::to_string(section) + ",\"control\":" + std::to_string(control) +
            ",\"primitive\":" + std::to_string(primitive) + ",\"value\":" + std::to_string(value) + "}";
        for (const std::string& line : Received())
            if (line.find(wanted) != std::string::npos)
                return true;
        return false;
    }
    // Counts CONTROL messages for any address, which lets a test show that nothing beyond the
    // expected one arrived.
    size_t ControlLines()
    {
        size_t count = 0;
        for (const std::string& line : Received())
            count += line.find("\"label\":\"CONTROL\"") != std::string::npos ? 1 : 0;
        return count;
    }

    std::shared_ptr<SurfaceInfoCGU> color_;
    std::shared_ptr<ColorGraderUnitPersonality> personality_;
    NodeTest::Journal journal_;
    std::shared_ptr<NodeTest::AppNodeState> state_ = std::make_shared<NodeTest::AppNodeState>();
    std::unique_ptr<CKyNodeManager> nodes_;
};

TEST_F(ColorGraderUnitAtTheSimulatorTest, TheUnitsMessagesReachTheGrader)
{
    // TRACKBALL 02 00 01 00 FFFFFFFF 00000002 0000 0000, then control 5;
    // WHEEL 01 00 00 00 00000003 00000000, then control 5; the timed knob
    // turn 1B 00 06 00 00000004 00003039; 00 00 05 00 is no knob.
    ASSERT_TRUE(sim_.SendMessage(kTrackballMessage, {0, 1, 0, -1, 2, 0, 0}));
    ASSERT_TRUE(sim_.SendMessage(kTrackballMessage, {0, 5, 0, 1, -1, 0, 0}));
    // The grader's ring turns against the wheel: +3 becomes "ring 0 -3", and -7 on control 5,
    // which is wheel 5 / 2 = 2, becomes "ring 2 7".
    ASSERT_TRUE(sim_.SendMessage(kWheelMessage, {0, 0, 0, 3, 0}));
    ASSERT_TRUE(sim_.SendMessage(kWheelMessage, {0, 5, 0, -7, 0}));
    ASSERT_TRUE(sim_.SendMessage(kTimedControlMessage, {0, 6, 0, 4, 12345}));
    ASSERT_TRUE(sim_.SendMessage(kControlMessage, {0, 5, 0, 4}));
    // Section 6, control 7 is entry 30, the last paste key, which the grader knows as key 25.
    ASSERT_TRUE(sim_.SendMessage(kControlMessage, {6, 7, 0, 1}));
    // The journal is compared whole, so the messages must have been handled first; a line for
    // control 5 would show up as an extra one.
    Settle();
    const std::vector<std::string> expected = {"ball 0 -1 2", "ball 2 1 -1",    "ring 0 -3",
                                               "ring 2 7",    "knob 0 4 12345", "key 25 1"};
    EXPECT_EQ(journal_.Lines(), expected);
}

TEST_F(ColorGraderUnitAtTheSimulatorTest, TheGraderLightsBank3AndTheShiftKeysLightBoth)
{
    // Index 3 goes first: if it did send something, that message would already be there when the
    // one for index 17 is seen, and the count would be 2.
    OnWorker([this] { personality_->SetSectionKeyLed(3, true); });
    OnWorker([this] { personality_->SetSectionKeyLed(17, true); });
    EXPECT_TRUE(UnitWireTest::Eventually([&] { return SimReceived(3, 4, 1, 1); })) << "00 03 04 01 00000001";
    EXPECT_EQ(ControlLines(), 1u) << "index 3 lights nothing";

    ASSERT_TRUE(sim_.SendMessage(kControlMessage, {4, 2, 0, 1}));  // "Shift Left"
    EXPECT_TRUE(UnitWireTest::Eventually([&] { return SimReceived(4, 2, 1, 1) && SimReceived(4, 3, 1, 1); }));
    Settle();
    // One key lights both shift LEDs, yet the grader hears of one key, index 11.
    EXPECT_EQ(journal_.Lines(), std::vector<std::string>{"key 11 1"});
}

TEST_F(ColorGraderUnitAtTheSimulatorTest, TheTrackballTicksOfTheReplyReachTheGrader)
{
    // Offset 60 of the information record becomes word 1 of the unit's information, which the
    // personality hands to the grader as the trackball's ticks.
    sim_.SetInfo16(60, 777);
    Settle();
    ASSERT_EQ(color_->GetUnitInfo().w[1], 777);
    const size_t from = journal_.Lines().size();
    OnWorker([this] { personality_->ApplyTicksPerRevolution(); });
    const std::vector<std::string> lines = journal_.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(from), lines.end()),
              (std::vector<std::string>{"ring ticks 1", "ball ticks 777"}));
}

}  // namespace
