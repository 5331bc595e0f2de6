// The debug commands besides the dump: the render windows of the units in
// use, shown by the first toggle and hidden by the second, passed to every
// unit from the last to the first; the reload of the focused application's
// command set and its restore to the factory default, after which the
// wheels tell their listeners their modes again.
#include "surfaceapp/app/src/DebugCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

using Calls = std::vector<std::pair<std::string, bool>>;

// A unit that records what its render window was told.
class RenderingUnit : public SurfaceInfo {
public:
    RenderingUnit(const std::string& id, Calls& calls) : SurfaceInfo("Desk " + id, id, KySocketAddress()), calls_(calls)
    {}
    std::string GetModelName() const override { return "Test Unit"; }
    bool IsWheelIndex(int) const override { return false; }
    bool ShowRenderWindow(bool show) override
    {
        calls_.emplace_back(GetMACAddress(), show);
        return true;
    }

private:
    Calls& calls_;
};

TEST(DebugCommandsTest, FirstToggleShowsTheRenderWindowsAndTheSecondHidesThem)
{
    Calls calls;
    QV2SurfaceList units;
    units.Add(std::make_shared<RenderingUnit>("MAC:A", calls));
    units.Add(std::make_shared<RenderingUnit>("MAC:B", calls));
    ASSERT_FALSE(DebugCommands::RenderWindowsShown());

    EXPECT_TRUE(DebugCommands::ToggleRenderWindows(units));
    EXPECT_TRUE(DebugCommands::RenderWindowsShown());
    EXPECT_FALSE(DebugCommands::ToggleRenderWindows(units));
    EXPECT_FALSE(DebugCommands::RenderWindowsShown());
    EXPECT_EQ(calls, (Calls{{"MAC:B", true}, {"MAC:A", true}, {"MAC:B", false}, {"MAC:A", false}}));
}

// One menu command: the files before it, and what it leaves.
struct ReloadCase {
    const char* what;
    bool factoryDefault;
    bool userFile;
    const char* loadedAfter;  // the header "Notes" of the set loaded after it
    bool userFileAfter;
    int notified;
};

TEST(DebugCommandsTest, ReloadAndFactoryRestoreLoadTheFocusedApplicationsSetAgainAndTellTheWheels)
{
    const ReloadCase cases[] = {
        {"reload reads the user's file again", false, true, "user, changed", true, 1},
        {"factory restore deletes the user's file and reads the factory's", true, true, "factory", false, 1},
        {"factory restore without a user's file changes nothing", true, false, "factory", false, 0},
    };
    for (const ReloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        KyTempFolder temp("debug-appsets-");
        const auto file = [&](const char* folder, const char* notes) {
            std::filesystem::create_directories(temp.Path() / folder);
            std::ofstream(temp.Path() / folder / "Editor.xml")
                << "<AppSet><AppSetWide><Notes>" << notes << "</Notes></AppSetWide></AppSet>";
        };
        file("factory", "factory");
        if (c.userFile)
            file("user", "user");
        CQV2User::Environment environment;
        environment.focusedApplication = [] {
            CAppInfo app;
            app.application = u"Editor";
            return app;
        };
        CQV2UserList::SetCurrent(std::make_unique<CQV2User>(
            CQV2User::Folders{(temp.Path() / "user").string(), {}, (temp.Path() / "factory").string()},
            std::move(environment)));
        CQV2UserList::Current()->LoadAndApplyAppSet(CQV2UserList::Current()->FocusedAppInfo(), CQV2User::kAllSurfaces,
                                                    0);
        if (c.userFile)
            file("user", "user, changed");
        const CWheelModeWheelID wheel = CWheelModeWheelID::Make(4, 0, 0);
        int notified = 0;
        CWheelModeMonitor::Connection listening;
        {
            KyScopedLock held(KyGlobalAppLock());
            CreateWheelModeMonitor(wheel, "jog");
            listening = CWheelModeMonitor::FindMonitor(wheel)->Connect([&notified](const CWheelMode&) { ++notified; });
        }

        DebugCommands::ReloadCommandSet(c.factoryDefault);

        {
            KyScopedLock held(KyGlobalAppLock());
            const auto set = CQV2UserList::Current()->GetCurrentAppSet();
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->GetHeaders().at(u"Notes"), KyWideString(c.loadedAfter));
            listening.Disconnect();
            RemoveWheelModeMonitor(wheel);
        }
        EXPECT_EQ(std::filesystem::exists(temp.Path() / "user" / "Editor.xml"), c.userFileAfter);
        EXPECT_EQ(notified, c.notified);
        CQV2UserList::Clear();
    }
}

}  // namespace
