// Wheel-mode commands on unit keys through the application's host: the keys
// of one wheel light in the first colour when their function is the wheel's
// and in the second otherwise, only on the current modifier layer; a refused
// attach switches the key off; a press reaches the transport unit's
// personality in the registry with the command's wheel type.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "surfaceapp/app/src/CWheelModeCommandHostOfSurfaces.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/transport/TransportUnitPersonality.h"

namespace {

const CWheelModeWheelID kTransportJog = CWheelModeWheelID::Make(4, 0, 0);

// The LED of a key as (on, second colour).
std::pair<bool, bool> Led(const CQVSurfaceControlSmartSwitch& key)
{
    return {key.GetLed()->IsOn(), key.GetLed()->IsDim()};
}

std::shared_ptr<CWheelModeCommand> Custom(const std::u16string& uid, int32_t layer = 0)
{
    return std::make_shared<CWheelModeCommand>(1, kTransportJog, CWheelMode::kCustomFunction, uid, 0, nullptr, layer);
}

void Press(CWheelModeCommand& command)
{
    command.SetValue(1);
    EXPECT_EQ(command.Perform(), 0);
}

class WheelModeCommandHostTest : public ::testing::Test {
protected:
    WheelModeCommandHostTest()
    {
        CWheelModeCommandHost::Publish(MakeWheelModeCommandHost());
        CreateWheelModeMonitor(kTransportJog, "Transport Unit Jog Wheel");
    }
    ~WheelModeCommandHostTest() override
    {
        RemoveWheelModeMonitor(kTransportJog);
        CWheelModeCommandHost::Publish(nullptr);
        SetCurrentModifierLayer(0);
    }

    void AttachToKeys(CWheelModeCommand& onFirst, CWheelModeCommand& onSecond)
    {
        ASSERT_EQ(onFirst.AttachTo(&first_), 0);
        ASSERT_EQ(onSecond.AttachTo(&second_), 0);
    }

    CQVSurfaceControlSmartSwitch first_{"WheelSoftKey1", nullptr, true, 0};
    CQVSurfaceControlSmartSwitch second_{"WheelSoftKey2", nullptr, true, 0};
};

TEST_F(WheelModeCommandHostTest, TheKeyOfTheWheelsFunctionShowsTheFirstColourAndASecondPressLeavesThemAsTheyWere)
{
    const auto u1 = Custom(u"U1");
    const auto u2 = Custom(u"U2");
    AttachToKeys(*u1, *u2);

    Press(*u1);
    EXPECT_EQ(Led(first_), std::make_pair(true, false));
    EXPECT_EQ(Led(second_), std::make_pair(true, true));
    Press(*u2);
    EXPECT_EQ(Led(first_), std::make_pair(true, true));
    EXPECT_EQ(Led(second_), std::make_pair(true, false));
    Press(*u2);
    EXPECT_EQ(CWheelModeMonitor::GetCurrentMode(kTransportJog).function, CWheelMode::kNone);
    EXPECT_EQ(Led(first_), std::make_pair(true, true)) << "none is not announced";
    EXPECT_EQ(Led(second_), std::make_pair(true, false));

    EXPECT_EQ(u2->Detach(), 0);
    Press(*u1);
    EXPECT_EQ(Led(first_), std::make_pair(true, false));
    EXPECT_EQ(Led(second_), std::make_pair(true, false)) << "a detached command no longer follows";
}

TEST_F(WheelModeCommandHostTest, AKeyOfAnotherLayerKeepsItsLedUntilItsLayerIsCurrent)
{
    const auto shifted = Custom(u"U1", 1);
    const auto plain = Custom(u"U2");
    AttachToKeys(*shifted, *plain);
    Press(*plain);
    EXPECT_EQ(Led(first_), std::make_pair(false, false));
    EXPECT_EQ(Led(second_), std::make_pair(true, false));

    SetCurrentModifierLayer(1);
    CWheelModeMonitor::FindMonitor(kTransportJog)->Notify();
    EXPECT_EQ(Led(first_), std::make_pair(true, true));
    EXPECT_EQ(Led(second_), std::make_pair(true, false)) << "layer 0 is not current";
}

using CommandTest::RefusingAdapter;

TEST_F(WheelModeCommandHostTest, AnAdapterThatRefusesTheAttachSwitchesTheKeyOff)
{
    first_.GetLed()->Output(true, true, 0);
    CWheelModeCommand command(1, kTransportJog, CWheelMode::kApplicationFunction, u"", 0,
                              std::make_unique<RefusingAdapter>());
    command.SetFunction(CWheelMode::kApplicationFunction, 0, u"*/Edit/Scrub", u"");
    EXPECT_EQ(command.AttachTo(&first_), 0x40005);
    EXPECT_EQ(command.GetControl(), &first_) << "the caller lets go of the control it stored";
    EXPECT_EQ(Led(first_), std::make_pair(false, false));
    EXPECT_EQ(command.GetMonitor(), nullptr);
    EXPECT_EQ(CWheelModeMonitor::FindMonitor(kTransportJog)->ApplicationFunctionCount(u"*/Edit/Scrub"), 0);
}

// The transport unit's personality with the keys of its remembered
// functions in view.
class ObservedTransport : public TransportUnitPersonality {
public:
    explicit ObservedTransport(const CAppInfo& focused) : TransportUnitPersonality(Focused(focused)) {}

    std::vector<int32_t> RememberedKeys(const CAppInfo& application) const
    {
        std::vector<int32_t> keys;
        const auto entry = remembered_.find(application);
        if (entry != remembered_.end())
            for (const auto& [key, text] : entry->second)
                keys.push_back(key);
        return keys;
    }

private:
    static Environment Focused(const CAppInfo& focused)
    {
        Environment environment = DefaultEnvironment();
        environment.focusedApplication = [focused] { return std::optional<CAppInfo>(focused); };
        return environment;
    }
};

TEST_F(WheelModeCommandHostTest, APressTellsTheRegisteredTransportPersonalityTheWheelType)
{
    const CAppInfo editor{"host", u"Editor", 10, u""};
    const auto transport = std::make_shared<ObservedTransport>(editor);
    ASSERT_TRUE(SurfacePersonalityRegistry::Instance().Register(transport));

    CWheelModeCommand shuttle(1, CWheelModeWheelID::Make(1, 0, 1), CWheelMode::kAssignableKnob, u"", 0, nullptr);
    shuttle.SetValue(0);
    EXPECT_EQ(shuttle.Perform(), 0);
    EXPECT_TRUE(transport->RememberedKeys(editor).empty()) << "a release selects nothing";
    Press(shuttle);
    EXPECT_EQ(transport->RememberedKeys(editor), std::vector<int32_t>{1})
        << "the transport unit's personality, whatever the command's unit";
    SurfacePersonalityRegistry::Delete();
}

}  // namespace

namespace {

TEST_F(WheelModeCommandHostTest, AKeystrokeOnlyCompoundLightsItsKeyAndAProtocolCommandStopsIt)
{
    auto compound = std::make_shared<CCompoundCommand>();
    ASSERT_EQ(
        compound->Insert(std::make_shared<CommandTest::CountingCommand>(CCommand::kKey), CCompoundCommand::kAppend), 0);
    ASSERT_EQ(compound->AttachTo(&first_), 0);
    EXPECT_EQ(Led(first_), std::make_pair(true, false));

    first_.GetLed()->Output(false, false, 0);
    ASSERT_EQ(compound->Insert(std::make_shared<CRazevCommand>(nullptr, 0, 0), CCompoundCommand::kAppend), 0);
    ASSERT_EQ(compound->AttachTo(&first_), 0);
    EXPECT_EQ(Led(first_), std::make_pair(false, false));

    SetCurrentModifierLayer(1);
    auto onLayerZero = std::make_shared<CCompoundCommand>();
    ASSERT_EQ(
        onLayerZero->Insert(std::make_shared<CommandTest::CountingCommand>(CCommand::kKey), CCompoundCommand::kAppend),
        0);
    ASSERT_EQ(onLayerZero->AttachTo(&second_), 0);
    EXPECT_EQ(Led(second_), std::make_pair(false, false)) << "not the current layer";
}

}  // namespace
