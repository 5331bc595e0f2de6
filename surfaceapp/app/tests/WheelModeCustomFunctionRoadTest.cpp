// A custom wheel function of the current command set reached by wheel-mode
// commands through the application's host, on a real surface root: a press
// puts the function's keys on its unit's wheel section (the transport unit's
// at their own positions, the control unit's from its third key), the
// soft-key screens show the function's name, and the command editor's menu
// lists it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/app/src/CWheelModeCommandHostOfSurfaces.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/model/CCustomWheelFunction.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

namespace {

const CWheelModeWheelID kTransportJog = CWheelModeWheelID::Make(4, 0, 0);
const CWheelModeWheelID kControlJog = CWheelModeWheelID::Make(1, 0, 0);

class WheelModeCustomFunctionRoadTest : public ::testing::Test {
protected:
    WheelModeCustomFunctionRoadTest()
    {
        CQV2UserList::SetCurrent(std::make_unique<CQV2User>(
            CQV2User::Folders{(folders_.Path() / "user").string(), {}, (folders_.Path() / "factory").string()},
            CQV2User::Environment{}));
        CAppInfo editor;
        editor.application = u"Editor";
        CQV2UserList::Current()->LoadAndApplyAppSet(editor, CQV2User::kAllSurfaces, 0);
        CWheelModeCommandHost::Publish(MakeWheelModeCommandHost());
        CreateWheelModeMonitor(kTransportJog, "Transport Unit Jog Wheel");
        CreateWheelModeMonitor(kControlJog, "Control Unit Jog Wheel");
    }
    ~WheelModeCustomFunctionRoadTest() override
    {
        RemoveWheelModeMonitor(kTransportJog);
        RemoveWheelModeMonitor(kControlJog);
        CWheelModeCommandHost::Publish(nullptr);
        CQV2UserList::Clear();
    }
    std::shared_ptr<CCustomWheelFunction> AddFunction(const char16_t* name, int32_t type, const char16_t* uid)
    {
        const auto document = CQV2UserList::Current()->GetCurrentAppSet();
        EXPECT_TRUE(document);
        auto function = CCustomWheelFunction::Make(name, type, uid);
        EXPECT_TRUE(document && document->AddCustomWheelFunction(function));
        return function;
    }
    static void Press(CWheelModeCommand& command)
    {
        command.SetValue(1);
        EXPECT_EQ(command.Perform(), 0);
    }
    // The first set a control holds on layer 0.
    static std::shared_ptr<CQVCommandSet> SetOn(const CQVSurfaceControl& control)
    {
        return control.GetCommandSetCount(0) > 0 ? control.GetCommandSet(0, 0) : nullptr;
    }

    ModelTest::RecordingAdapter adapter_;
    ModelTest::CurrentSurface surface_{{}};
    KyTempFolder folders_{"wheel-functions-"};
};

TEST_F(WheelModeCustomFunctionRoadTest, APressPutsTheFunctionsKeysOnTheTransportWheelSection)
{
    const auto function = AddFunction(u"Nudge", CCustomWheelFunction::kJog, u"U1");
    CWheelModeCommand command(1, kTransportJog, CWheelMode::kCustomFunction, u"U1", 0, nullptr);
    EXPECT_EQ(command.GetDisplayName(), u"Nudge");
    const auto& wheel = *surface_.Root().GetTransportWheelSection();
    ASSERT_NE(SetOn(*wheel.GetKey(7)), function->GetEntry(0, 7)->GetCommandSet(0));

    ASSERT_EQ(command.Attach(nullptr), 0);
    Press(command);
    EXPECT_EQ(SetOn(*wheel.GetKey(7)), function->GetEntry(0, 7)->GetCommandSet(0));
    EXPECT_EQ(SetOn(*wheel.GetKey(8)), function->GetEntry(0, 8)->GetCommandSet(0));
    EXPECT_EQ(CWheelModeMonitor::GetCurrentMode(kTransportJog).uid, u"U1");
    command.Detach();

    CWheelModeCommand missing(1, kTransportJog, CWheelMode::kCustomFunction, u"U9", 0, nullptr);
    EXPECT_EQ(missing.GetDisplayName(), u"Custom");
}

TEST_F(WheelModeCustomFunctionRoadTest, OnTheControlUnitTheKeysFollowFromTheThirdKeyInPositionOrder)
{
    const auto function = AddFunction(u"Nudge", CCustomWheelFunction::kJog, u"U1");
    CWheelModeCommand command(1, kControlJog, CWheelMode::kCustomFunction, u"U1", 0, nullptr);
    Press(command);
    const auto& wheel = *surface_.Root().GetControlWheelSection();
    EXPECT_EQ(SetOn(*wheel.GetChild(2)), function->GetEntry(0, 7)->GetCommandSet(0));
    EXPECT_EQ(SetOn(*wheel.GetChild(3)), function->GetEntry(0, 8)->GetCommandSet(0));
}

TEST_F(WheelModeCustomFunctionRoadTest, WithoutANodeTheMenuOffersTheCurrentSetsFunctionsOfTheWheelType)
{
    AddFunction(u"Zoom", CCustomWheelFunction::kShuttle, u"S1");
    AddFunction(u"Nudge", CCustomWheelFunction::kJog, u"U2");
    AddFunction(u"Step", CCustomWheelFunction::kJog, u"U1");
    std::vector<std::shared_ptr<CWheelModeCommand::CFunctionMenuInfoItem>> items;
    CWheelModeCommand::BuildFunctionMenu(CCustomWheelFunction::kJog, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text, u"Custom");
    ASSERT_EQ(items[0]->children.size(), 2u);
    EXPECT_EQ(items[0]->children[0]->text, u"Step") << "in UID order";
    EXPECT_EQ(items[0]->children[0]->mode.uid, u"U1");
    EXPECT_EQ(items[0]->children[1]->text, u"Nudge");
    EXPECT_EQ(items[1]->text, u"---");
}

}  // namespace
