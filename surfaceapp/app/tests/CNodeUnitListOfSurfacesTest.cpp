// "My Surfaces" as the nodes see it: channels and types of its units in list
// order, the first channel of a type, and the list's changes.
#include <gtest/gtest.h>

#include <atomic>

#include "surfaceapp/app/CNodeUnitListOfSurfaces.h"
#include "surfaceapp/units/SurfaceInfoCU.h"
#include "surfaceapp/units/SurfaceInfoMU.h"

namespace {

// One list of three units is filled while the node-side view of it already exists, so each
// expectation checks what that view reports for later changes, not a copy taken at creation.
TEST(NodeUnitListOfSurfacesTest, TheNodesSeeTheUnitsOfMySurfacesAndTheirChanges)
{
    QV2SurfaceList mySurfaces;
    mySurfaces.SetRenumberOnChange(true);
    const std::shared_ptr<CNodeUnitList> list = MakeNodeUnitList(mySurfaces);
    std::atomic<int> changes{0};
    // The callback captures the counter by reference; the counter is declared first and so
    // outlives this connection.
    const CNodeUnitList::Connection connection = list->ConnectListChanged([&] { ++changes; });
    EXPECT_EQ(list->TotalChannelCount(), 0);
    EXPECT_EQ(list->FirstChannelOfType(SurfaceInfoCU::kType), -1);

    const KySocketAddress address(127, 0, 0, 1);
    mySurfaces.Add(std::make_shared<SurfaceInfoMU>("Mix A", "MAC:00-00-00-00-00-01", address));
    mySurfaces.Add(std::make_shared<SurfaceInfoCU>("Control", "MAC:00-00-00-00-00-02", address));
    mySurfaces.Add(std::make_shared<SurfaceInfoMU>("Mix B", "MAC:00-00-00-00-00-03", address));
    mySurfaces.Changed();

    // Three Add calls and one Changed give one notification, so adding alone tells nobody.
    EXPECT_EQ(changes.load(), 1);
    EXPECT_EQ(list->TotalChannelCount(), 20);
    EXPECT_EQ(list->UnitTypes(),
              (std::vector<uint32_t>{SurfaceInfoMU::kType, SurfaceInfoCU::kType, SurfaceInfoMU::kType}));
    // Channels run on in list order: 8 of Mix A, then 4 of Control, then 8 of Mix B, 20 in all.
    // Control therefore starts at 8, and the two mixers together hold 16.
    EXPECT_EQ(list->FirstChannelOfType(SurfaceInfoCU::kType), 8);
    EXPECT_EQ(list->ChannelCountOfType(SurfaceInfoMU::kType), 16);
    EXPECT_TRUE(list->IsUnifiedBanking());
    EXPECT_EQ(list->SeparateBankingType(), -1);
}

}  // namespace
