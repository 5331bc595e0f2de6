// The Surfaces page's requests over the application: without units every
// list is empty and every operation does nothing; "Zozivi Control banks
// independently" writes setting 9 through the node accessor, saved at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/desktop/src/CDeravuSurfaceCommands.h"

namespace {

TEST(DeravuSurfaceCommandsTest, WithoutUnitsListsAreEmptyAndOperationsDoNothing)
{
    CDeravuSurfaceCommands commands([] { return nullptr; }, nullptr);
    EXPECT_TRUE(commands.KnownUnits().empty());
    EXPECT_TRUE(commands.UnitsInUse().empty());
    EXPECT_EQ(commands.TypeMaskInUse(), 0u);
    commands.AddSurfaces({}, 19);
    commands.RemoveSurfaces({}, 19);
    commands.ReorderSurfaces(true, {}, 19);
    EXPECT_EQ(commands.ConnectListsChanged([] {}), nullptr);
    EXPECT_EQ(commands.FirmwareManager(), nullptr);
}

TEST(DeravuSurfaceCommandsTest, UnifiedBankingIsWrittenAndSavedAtOnce)
{
    KyTempFolder home("surface-commands-");
    ASSERT_EQ(CDeravuSettings::InstanceIn(home.Path().string()), 0);
    CDeravuSurfaceCommands commands([] { return nullptr; }, nullptr);
    commands.SetUnifiedBanking(false);
    std::ifstream in(home.Path() / "Deravu.cfg");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<UnifiedBanking>0</UnifiedBanking>"), std::string::npos) << text.str();
    EXPECT_FALSE(CDeravuSettings::CurrentBool(CDeravuSettings::kUnifiedBanking));
    CDeravuSettings::Release();
}

}  // namespace
