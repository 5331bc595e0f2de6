// The debug commands besides the dump: the render windows of the units in
// use, shown by the first toggle and hidden by the second, passed to every
// unit from the last to the first.
#include "surfaceapp/app/DebugCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "surfaceapp/hardware/QV2SurfaceList.h"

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

}  // namespace
