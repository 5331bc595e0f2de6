// The units' fader taper: every row the tables must hold, both tables
// rising, the conversions at a unit's resolution, and resolutions that
// cannot be (none, or a 16-bit field read as signed).
#include "surfaceapp/hardware/src/CQV2FaderTaper.h"

#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/runtime/KyAppLock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

TEST(FaderTaper, PositionTableHoldsEveryRow)
{
    struct Row {
        int position;
        double db;
    };
    const Row rows[] = {{0, -171},      {1, -171},      {2, -171},      {3, -171},      {4, -171},
                        {5, -171},      {6, -99},       {10, -90},      {100, -49.313}, {200, -34.0},
                        {300, -25.688}, {400, -17.313}, {500, -10.375}, {600, -5.813},  {700, -1.25},
                        {728, 0.0},     {800, 3.25},    {900, 7.813},   {992, 12}};
    const auto& table = CQV2FaderTaper::PositionTable();
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(table[size_t(row.position)], row.db) << "position " << row.position;
}

TEST(FaderTaper, DbTableHoldsEveryRow)
{
    struct Row {
        int index;
        int32_t position;
    };
    const Row rows[] = {{0, 6},      {144, 10},   {624, 68},   {944, 128},  {1264, 368},
                        {1424, 508}, {1584, 728}, {1680, 860}, {1744, 948}, {1775, 990}};
    const auto& table = CQV2FaderTaper::DbTable();
    for (const Row& row : rows)
        EXPECT_EQ(table[size_t(row.index)], row.position) << "index " << row.index;
}

TEST(FaderTaper, BothTablesRise)
{
    const auto& positions = CQV2FaderTaper::PositionTable();
    for (size_t i = 1; i < positions.size(); ++i) {
        if (i <= 5)
            EXPECT_EQ(positions[i], positions[i - 1]) << i;
        else
            EXPECT_GT(positions[i], positions[i - 1]) << i;
        // Stored with three decimals.
        EXPECT_DOUBLE_EQ(std::round(positions[i] * 1000) / 1000, positions[i]) << i;
    }
    const auto& levels = CQV2FaderTaper::DbTable();
    EXPECT_EQ(levels.front(), 6);
    EXPECT_EQ(levels.back(), 990);
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_GE(levels[i], levels[i - 1]) << i;
    // One curve: each level's position holds no more than that level on the
    // other table (within its three decimals), the next position more.
    for (size_t i = 0; i < levels.size(); ++i) {
        const double db = -99.0 + double(i) / 16;
        EXPECT_LE(positions[size_t(levels[i])], db + 0.0005) << i;
        EXPECT_GT(positions[size_t(levels[i]) + 1], db - 0.0005) << i;
    }
}

TEST(FaderTaper, ConversionsAtAUnitsResolution)
{
    CQV2HWAdapter adapter;
    adapter.SetFaderResolution(1023);
    EXPECT_DOUBLE_EQ(adapter.PositionToDb(1023), 12.0);
    EXPECT_DOUBLE_EQ(adapter.PositionToDb(0), -171.0);
    EXPECT_DOUBLE_EQ(adapter.PositionToDb(750), 0.0) << "750 * 993 / 1023 is entry 728";
    EXPECT_DOUBLE_EQ(adapter.PositionToDb(65535), 12.0);
    struct Case {
        double db;
        uint32_t position;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{0.0, 749},  {-100, 0}, {20, 1023},        {-99, 6},    {12, 1023},   {-99.1, 6},
                          {inf, 1023}, {-inf, 0}, {std::nan(""), 0}, {-1e300, 0}, {1e300, 1023}};
    for (const Case& c : cases)
        EXPECT_EQ(adapter.DbToPosition(c.db), c.position) << c.db;
}

// A resolution below 1 made every conversion answer 0; one of 32,768 and
// up read as signed is below 1 too. Such a value is refused and the last
// good one stays; a large one read as unsigned is taken.
TEST(FaderTaper, ResolutionOutsideItsRangeIsRefused)
{
    CQV2HWAdapter adapter;
    EXPECT_EQ(adapter.GetFaderResolution(), 1);
    adapter.SetFaderResolution(1023);
    for (int32_t bad :
         {0, int32_t(int16_t(0x8000)), int32_t(int16_t(0xFFFF)), 65536, std::numeric_limits<int>::min()}) {
        adapter.SetFaderResolution(bad);
        EXPECT_EQ(adapter.GetFaderResolution(), 1023) << bad;
        EXPECT_EQ(adapter.DbToPosition(0.0), 749u) << bad;
        EXPECT_DOUBLE_EQ(adapter.PositionToDb(1023), 12.0) << bad;
    }
    adapter.SetFaderResolution(40000);
    EXPECT_EQ(adapter.DbToPosition(0.0), 29325u);
    EXPECT_EQ(adapter.DbToPosition(20.0), 40000u);
    EXPECT_DOUBLE_EQ(adapter.PositionToDb(40000), 12.0);
    adapter.SetFaderResolution(65535);
    EXPECT_EQ(adapter.DbToPosition(20.0), 65535u);

    CSurfaceHWAdapter base;
    base.SetFaderResolution(0);
    EXPECT_EQ(base.GetFaderResolution(), 1);
}

TEST(FaderTaper, FactoryMakesTheUnitsAdapter)
{
    std::unique_ptr<CSurfaceHWAdapter> adapter = CQV2HWAdapter::CFactory().Create();
    ASSERT_NE(dynamic_cast<CQV2HWAdapter*>(adapter.get()), nullptr);
    EXPECT_TRUE(adapter->Init());
    EXPECT_EQ(adapter->GetAdapterId(), -1);
    adapter->SetAdapterId(7);
    EXPECT_EQ(adapter->GetAdapterId(), -1);
    EXPECT_EQ(adapter->GetFaderResolution(), 1);
    EXPECT_FALSE(adapter->IsFaderOutputHeld());
    EXPECT_EQ(adapter->GetOutputLock(), &KyGlobalAppLock());
    float level = 0;
    EXPECT_EQ(adapter->GetMinimumLevel(level), 0);
    EXPECT_EQ(std::bit_cast<uint32_t>(level), 0xFF000000u);

    CSurfaceHWAdapter base;
    base.SetAdapterId(7);
    EXPECT_EQ(base.GetAdapterId(), 7);
    EXPECT_NE(base.GetOutputLock(), &KyGlobalAppLock());
}

}  // namespace
