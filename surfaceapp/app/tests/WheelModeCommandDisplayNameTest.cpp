// The shown name of a wheel-mode command's application function: the name of
// the focused node's switch that its function name finds, through the
// application's host; empty for a name the hierarchy does not hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "surfaceapp/app/src/CWheelModeCommandHostOfSurfaces.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/sections/CHierarchyNode.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;

TEST(WheelModeCommandDisplayNameTest, AnApplicationFunctionShowsTheFocusedApplicationsNameOfItsSwitch)
{
    const auto units = std::make_shared<FakeUnitChannels>();
    units->AddUnit(kMixUnit, 8, 8);
    const auto state = std::make_shared<AppNodeState>();
    ManagerFixture fixture{CNodeManagerSettings{}};
    CKyNodeQV2* node = fixture.AssignActive(App("ws1", u"Editor", 42), state, units);
    ASSERT_NE(node, nullptr);
    CWheelModeCommandHost::Publish(MakeWheelModeCommandHost());

    CWheelModeCommand command(1, CWheelModeWheelID::Make(4, 0, 0), CWheelMode::kApplicationFunction, u"", 0, nullptr);
    std::u16string shown;
    std::u16string unknown;
    fixture.OnWorker([&] {
        CHierarchyNode* transport =
            node->SwitchHierarchy().AddChild(CHierarchyNode(u"Transport", u"App/Transport", nullptr, 0));
        transport->AddChild(CHierarchyNode(u"Scrub Wheel", u"App/Transport/Scrub", nullptr, 0));
        command.SetFunction(CWheelMode::kApplicationFunction, 0, u"*/Transport/Scrub", u"");
        shown = command.GetDisplayName();
        command.SetFunction(CWheelMode::kApplicationFunction, 0, u"*/Transport/Gone", u"");
        unknown = command.GetDisplayName();
    });
    CWheelModeCommandHost::Publish(nullptr);
    EXPECT_EQ(shown, u"Scrub Wheel");
    EXPECT_EQ(unknown, u"");
}

}  // namespace
