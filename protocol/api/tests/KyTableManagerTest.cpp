// The registry of shared value tables: registration under a name, a TUID
// and a source node, the system tables, lookups, the releases that end a
// shared table's life, and the one instance that threads reach at once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"

namespace {

// A received table as the node's table transfer builds it: filled, marked
// shared, then handed to the registry (which keeps the one use of it).
KyPrimitiveTableLegacy* ReceivedTable(const tString& tuid, int32_t last)
{
    std::unique_ptr<KyPrimitiveTableLegacy> table = std::make_unique<KyPrimitiveTableLegacy>();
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

namespace {

// A client's table as the constructor export makes it: it holds the
// client's one use.
KyPrimitiveTableLegacy* ClientTable(int32_t type = kTYP_Integer, uint16_t size = 4)
{
    KyPrimitiveTableLegacy* table = KyPrimitiveTableLegacy::Create(nullptr);
    EXPECT_EQ(table->Initialize(type, size), 0);
    return table;
}

uint64_t CountOf(const KyTableManager& registry)
{
    uint64_t count = 99;
    EXPECT_EQ(registry.GetTableCount(count), 0);
    return count;
}

KyPrimitiveTableLegacy* Named(const KyTableManager& registry, const tString& name)
{
    KyPrimitiveTableLegacy* table = nullptr;
    registry.GetTableByName(name, table);
    return table;
}

}  // namespace

TEST_F(KyTableManagerTest, ANewRegistryHoldsOnlyTheTwoSystemTables)
{
    const KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    EXPECT_EQ(CountOf(registry), 0u);
    KyPrimitiveTableLegacy* found = nullptr;
    EXPECT_EQ(registry.GetTableByIndex(0, found), 9) << "system tables are not indexed";
    EXPECT_FALSE(registry.IsSystemTable(0));

    KyPrimitiveTableLegacy* led = Named(registry, KyTableManager::kLedTableName);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(registry.GetTableByTUID(KyTableManager::kLedTableName, found), 0) << "a system table's TUID is its name";
    EXPECT_EQ(found, led);
    uint16_t size = 0;
    EXPECT_EQ(led->GetValueTableSize(size), 0);
    EXPECT_EQ(size, 4);
    for (uint16_t i = 0; i < 4; ++i) {
        int32_t value = -1;
        EXPECT_EQ(led->GetValueAt(i, value), 0);
        EXPECT_EQ(value, i);
    }
    const uint8_t ledFlags = led->Record().Flags();
    EXPECT_NE(ledFlags & KyPrimitiveTableRecord::kNoTexts, 0);
    EXPECT_EQ(ledFlags & KyPrimitiveTableRecord::kMakeTexts, 0);
    EXPECT_NE(ledFlags & KyPrimitiveTableRecord::kRangeDefined, 0) << "sent in compact form";
    EXPECT_FALSE(led->Record().HasTexts());

    KyPrimitiveTableLegacy* joystick = Named(registry, KyTableManager::kJoystickTableName);
    ASSERT_NE(joystick, nullptr);
    EXPECT_NE(joystick, led);
    int32_t type = -1;
    EXPECT_EQ(joystick->GetValueType(type), 0);
    EXPECT_EQ(type, kTYP_Float);
    EXPECT_EQ(joystick->GetValueTableSize(size), 0);
    EXPECT_EQ(size, 16384);
    float first = -1, last = -1;
    joystick->GetValueAt(0, first);
    joystick->GetValueAt(16383, last);
    EXPECT_EQ(first, 0.0f);
    EXPECT_EQ(last, 16384.0f);
    tString tuid;
    joystick->GetTableTUID(tuid);
    EXPECT_EQ(tuid, KyTableManager::kJoystickTableName);
    EXPECT_FALSE(joystick->Record().HasTexts());
    joystick->Reset();
    EXPECT_TRUE(joystick->IsInitialized()) << "the joystick table ignores a reset";
}

TEST_F(KyTableManagerTest, RemovingTablesLeavesTheSystemTables)
{
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    KyPrimitiveTableLegacy* a = ClientTable();
    KyPrimitiveTableLegacy* b = ClientTable();
    ASSERT_EQ(registry.AddTable(u"a", a), 0);
    ASSERT_EQ(registry.AddTable(u"b", b), 0);
    EXPECT_EQ(a->Record().UseCount(), 2) << "the client's use and the entry's";
    EXPECT_EQ(registry.RemoveTable(KyTableManager::kLedTableName), 0);
    EXPECT_NE(Named(registry, KyTableManager::kLedTableName), nullptr) << "only registered tables are removed";
    EXPECT_EQ(registry.RemoveTable(u"missing"), 0);
    EXPECT_EQ(CountOf(registry), 2u);

    EXPECT_EQ(registry.RemoveAllTables(), 0);
    EXPECT_EQ(CountOf(registry), 0u);
    EXPECT_EQ(a->Record().UseCount(), 1);
    EXPECT_EQ(b->Record().UseCount(), 1);
    EXPECT_NE(Named(registry, KyTableManager::kLedTableName), nullptr);
    EXPECT_NE(Named(registry, KyTableManager::kJoystickTableName), nullptr);
    KyPrimitiveTableLegacy::ReleaseClientUse(a);
    KyPrimitiveTableLegacy::ReleaseClientUse(b);
}

TEST_F(KyTableManagerTest, ANameIsRegisteredOnce)
{
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    KyPrimitiveTableLegacy* first = ClientTable();
    KyPrimitiveTableLegacy* second = ClientTable();
    ASSERT_EQ(registry.AddTable(u"gain", first), 0);
    EXPECT_EQ(registry.AddTable(u"gain", second), 32);
    EXPECT_EQ(CountOf(registry), 1u);
    EXPECT_EQ(second->Record().UseCount(), 1) << "the refused entry gave its use back";
    std::unique_ptr<KyPrimitiveTableLegacy> received = std::make_unique<KyPrimitiveTableLegacy>();
    EXPECT_EQ(registry.AddReceivedTable(u"gain", received.get(), u"peer"), 32);
    EXPECT_EQ(received->Record().UseCount(), 0);

    EXPECT_EQ(Named(registry, u"gain"), first);
    tString tuid;
    first->GetTableTUID(tuid);
    KyPrimitiveTableLegacy* found = nullptr;
    EXPECT_EQ(registry.GetTableByTUID(tuid, found), 0) << "a client's entry carries the table's own TUID";
    EXPECT_EQ(found, first);
    EXPECT_EQ(registry.GetTableByName(tuid, found), 20);
    EXPECT_EQ(found, nullptr);

    registry.RemoveTable(u"gain");
    KyPrimitiveTableLegacy::ReleaseClientUse(first);
    KyPrimitiveTableLegacy::ReleaseClientUse(second);
}

TEST_F(KyTableManagerTest, ARegisteredTableIsFoundBeforeTheSystemTableOfItsName)
{
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    KyPrimitiveTableLegacy* system = Named(registry, KyTableManager::kLedTableName);
    KyPrimitiveTableLegacy* mine = ClientTable(kTYP_Integer, 2);
    ASSERT_EQ(registry.AddTable(KyTableManager::kLedTableName, mine), 0);
    EXPECT_EQ(Named(registry, KyTableManager::kLedTableName), mine);
    registry.RemoveTable(KyTableManager::kLedTableName);
    EXPECT_EQ(Named(registry, KyTableManager::kLedTableName), system);
    KyPrimitiveTableLegacy::ReleaseClientUse(mine);
}

// The client's use, the registry's and a primitive's each keep the table;
// it ends with the last of them, once, in whatever order they go.
TEST_F(KyTableManagerTest, AClientTableEndsWithItsLastUse)
{
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    KyPrimitiveTableLegacy* table = ClientTable();
    ASSERT_EQ(registry.AddTable(u"t", table), 0);
    {
        KyPrimitiveSliderLegacy slider;
        ASSERT_EQ(slider.Implementation().SetAlternateTable(table), 0);
        EXPECT_EQ(table->Record().UseCount(), 3);
        slider.Implementation().DetachFromAlternateTable();
    }
    EXPECT_EQ(table->Record().UseCount(), 2);
    registry.RemoveTable(u"t");
    EXPECT_EQ(table->Record().UseCount(), 1);
    // The last use: the table goes now (a second delete, or none, shows
    // under the address and leak sanitizers).
    KyPrimitiveTableLegacy::ReleaseClientUse(table);
}

TEST_F(KyTableManagerTest, AClientTableDestroyedWhileAttachedEndsWithThePrimitive)
{
    KyPrimitiveTableLegacy* table = ClientTable();
    ASSERT_EQ(table->LoadValueTableInterpolated(0, 30), 0);
    auto slider = std::make_unique<KyPrimitiveSliderLegacy>();
    ASSERT_EQ(slider->Implementation().SetAlternateTable(table), 0);
    KyPrimitiveTableLegacy::ReleaseClientUse(table);
    EXPECT_EQ(table->Record().UseCount(), 1) << "the primitive's use keeps the table";
    int32_t value = -1;
    EXPECT_EQ(slider->Implementation().GetValueAt(3, value), 0);
    EXPECT_EQ(value, 30);
    slider.reset();
}

TEST_F(KyTableManagerTest, ThreadsThatAskAtOnceShareOneInstance)
{
    KyTableManagerLegacy::DestroyInstance();
    constexpr int kThreads = 8;
    std::vector<KyTableManagerLegacy*> seen(kThreads, nullptr);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            // Half of them as the library asks, half as a client constructs.
            seen[i] = i % 2 == 0 ? &KyTableManagerLegacy::GetInstance() : KyTableManagerLegacy::Create(nullptr);
        });
    for (std::thread& thread : threads)
        thread.join();
    KyTableManagerLegacy& instance = KyTableManagerLegacy::GetInstance();
    for (int i = 0; i < kThreads; i += 2)
        EXPECT_EQ(seen[i], &instance) << i;
    // A client's object made after the instance holds no registry of its own.
    for (KyTableManagerLegacy* manager : seen)
        EXPECT_EQ(manager->HasRegistry(), manager == &instance);
}

TEST_F(KyTableManagerTest, ClientManagerObjectsBesideTheInstance)
{
    KyTableManagerLegacy::DestroyInstance();
    int first = 0, second = 0;
    KyTableManagerLegacy* made = KyTableManagerLegacy::Create(&first);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, &KyTableManagerLegacy::GetInstance()) << "the first construction makes the instance";
    EXPECT_EQ(made->ClientWrapper(), &first);
    KyTableManagerLegacy* other = KyTableManagerLegacy::Create(&second);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, made);
    EXPECT_FALSE(other->HasRegistry());
    EXPECT_EQ(other->ClientWrapper(), &second);
    // Both go with the instance (a leak otherwise).
}

TEST_F(KyTableManagerTest, ThreadsAddFindAndRemoveTablesAtOnce)
{
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&registry, t] {
            KyPrimitiveTableLegacy* table = ClientTable();
            const tString name = u"thread-" + tString(1, static_cast<char16_t>(u'0' + t));
            for (int round = 0; round < kRounds; ++round) {
                EXPECT_EQ(registry.AddTable(name, table), 0);
                EXPECT_EQ(Named(registry, name), table);
                KyPrimitiveTableLegacy* any = nullptr;
                registry.GetTableByIndex(0, any);
                EXPECT_NE(Named(registry, KyTableManager::kLedTableName), nullptr);
                EXPECT_EQ(registry.RemoveTable(name), 0);
            }
            EXPECT_EQ(table->Record().UseCount(), 1);
            KyPrimitiveTableLegacy::ReleaseClientUse(table);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(CountOf(registry), 0u);
}
