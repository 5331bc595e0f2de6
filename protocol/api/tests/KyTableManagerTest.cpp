// The registry of shared value tables: registration under a TUID and a
// source node, lookups, and the releases that end a shared table's life.
#include <gtest/gtest.h>

#include <memory>

#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"

namespace {

// A received table as the node's table transfer builds it: filled, marked
// shared, then handed to the registry (which keeps the one use of it).
KyPrimitiveTableLegacy* ReceivedTable(const tString& tuid, int32_t last)
{
    std::unique_ptr<KyPrimitiveTableLegacy> table = NewReceivedTable();
    table->Record().SetTableTUID(tuid);
    EXPECT_EQ(table->Initialize(kTYP_Integer, 2), 0);
    EXPECT_EQ(table->LoadValueTableInterpolated(0, last), 0);
    table->Record().SetFlag(KyPrimitiveTableRecord::kShared, true);
    return table.release();
}

class KyTableManagerTest : public ::testing::Test {
protected:
    void SetUp() override { KyPrimitiveTableRecord::SetSharingActive(); }
    void TearDown() override { KyTableManagerLegacy::DestroyInstance(); }
};

}  // namespace

TEST_F(KyTableManagerTest, TablesAreFoundByTUIDAndIndex)
{
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    EXPECT_EQ(&registry, &KyTableManagerLegacy::GetInstance().Registry()) << "one instance per process";
    KyPrimitiveTableLegacy* a = ReceivedTable(u"A", 10);
    KyPrimitiveTableLegacy* b = ReceivedTable(u"B", 20);
    EXPECT_EQ(registry.AddReceivedTable(u"A", a, u"node-1"), 0);
    EXPECT_EQ(registry.AddReceivedTable(u"B", b, u"node-2"), 0);
    EXPECT_EQ(registry.AddReceivedTable(u"A", b, u"node-2"), 32) << "the name is taken";
    EXPECT_EQ(a->Record().UseCount(), 1);
    EXPECT_EQ(b->Record().UseCount(), 1) << "the refused registration took no use";

    uint64_t count = 0;
    registry.GetTableCount(count);
    EXPECT_EQ(count, 2u);
    KyPrimitiveTableLegacy* found = nullptr;
    EXPECT_EQ(registry.GetTableByTUID(u"B", found), 0);
    EXPECT_EQ(found, b);
    EXPECT_EQ(registry.GetTableByTUID(u"C", found), 20);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(registry.GetTableByIndex(0, found), 0);
    EXPECT_EQ(found, a);
    EXPECT_EQ(registry.GetTableByIndex(2, found), 9);
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(registry.IsSystemTable(0));
    EXPECT_FALSE(registry.IsSystemTable(5));
    int32_t value = 0;
    found = nullptr;
    registry.GetTableByTUID(u"A", found);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetValueAt(1, value), 0);
    EXPECT_EQ(value, 10);
}

TEST_F(KyTableManagerTest, DroppingAPeersTablesReleasesThem)
{
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    KyPrimitiveTableLegacy* kept = ReceivedTable(u"kept", 1);
    KyPrimitiveTableLegacy* held = ReceivedTable(u"held", 2);
    KyPrimitiveTableLegacy* dropped = ReceivedTable(u"dropped", 3);
    registry.AddReceivedTable(u"kept", kept, u"other");
    registry.AddReceivedTable(u"held", held, u"peer");
    registry.AddReceivedTable(u"dropped", dropped, u"peer");
    // A primitive that still uses "held" keeps it alive.
    held->Record().AddRef();

    EXPECT_EQ(registry.RemoveTablesFromSource(u"peer"), 0);
    uint64_t count = 0;
    registry.GetTableCount(count);
    EXPECT_EQ(count, 1u);
    KyPrimitiveTableLegacy* found = nullptr;
    EXPECT_EQ(registry.GetTableByIndex(0, found), 0);
    EXPECT_EQ(found, kept);
    EXPECT_EQ(held->Record().UseCount(), 1);
    EXPECT_TRUE(held->Record().Flags() & KyPrimitiveTableRecord::kShared);
    // The last release clears the shared mark and destroys the table object
    // (a table left alive would show as a leak).
    EXPECT_EQ(held->Record().Release(), 0);
}

TEST_F(KyTableManagerTest, TheInstanceGivesBackItsUsesWhenDeleted)
{
    KyPrimitiveTableLegacy* table = ReceivedTable(u"T", 5);
    KyTableManagerLegacy::GetInstance().Registry().AddReceivedTable(u"T", table, u"peer");
    table->Record().AddRef();
    KyTableManagerLegacy::DestroyInstance();
    EXPECT_EQ(table->Record().UseCount(), 1);
    uint64_t count = 9;
    KyTableManagerLegacy::GetInstance().Registry().GetTableCount(count);
    EXPECT_EQ(count, 0u) << "a new instance starts empty";
    table->Record().Release();
}
