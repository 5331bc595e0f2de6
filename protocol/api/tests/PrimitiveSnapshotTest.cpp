// Snapshots applied on the surface side, the full-state load, and shared
// and permanent shared tables.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "protocol/api/tests/PrimitiveKindFixtures.h"
#include "protocol/api/tests/PrimitiveStateFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyPrimitiveSnapshot.h"

namespace {

using DOF_RAZEV_Types::OneControlAssignmentDataW;
using DOF_RAZEV_Types::OneControlAssignmentReplyW;
using DOF_RAZEV_Types::OneValueTableEntryW;
using primitive_state_test::Marshalled;
using primitive_state_test::Register;
using primitive_state_test::StatePrimitive;

OneValueTableEntryW Row(int32_t value, const char16_t* longText, const char16_t* medium, const char16_t* shortText)
{
    OneValueTableEntryW row;
    row.intValue = value;
    row.text1 = longText;
    row.text2 = medium;
    row.text3 = shortText;
    return row;
}

// An integer table of size 3 that arrives with four rows and index 7.
OneControlAssignmentDataW FourRowsForThree()
{
    OneControlAssignmentDataW snapshot;
    snapshot.primitiveId = 2;
    snapshot.active = 1;
    snapshot.valueType = kTYP_Integer;
    snapshot.tableSize = 3;
    snapshot.algorithmId = 4;
    snapshot.calculatedByTable = 1;
    snapshot.currentIndex = 7;
    snapshot.entries = {Row(5, u"five dB", u"five", u"5"), Row(6, u"six dB", u"six", u"6"),
                        Row(7, u"seven dB", u"seven", u"7"), Row(8, u"eight dB", u"eight", u"8")};
    snapshot.specialSettings.s[0] = 31;
    snapshot.specialSettings.f[1] = 2.5F;
    return snapshot;
}

TEST(PrimitiveSnapshot, FourRowsIntoSizeThreeLoadThreeAndTheIndexIsClamped)
{
    StatePrimitive primitive;
    primitive.SetId(2);
    OneControlAssignmentReplyW reply;
    ASSERT_EQ(primitive.ApplyAssignment(FourRowsForThree(), reply), 0);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.primitiveId, 2);

    uint16_t size = 0;
    EXPECT_EQ(primitive.GetValueTableSize(size), 0);
    EXPECT_EQ(size, 3);
    for (uint32_t i = 0; i < 3; ++i) {
        int32_t value = 0;
        EXPECT_EQ(primitive.GetValueAt(i, value), 0);
        EXPECT_EQ(value, int32_t(5 + i));
    }
    tString text;
    primitive.GetValueAt(1, text, kSTRLEN_Full);
    EXPECT_EQ(text, tString(u"six dB"));
    primitive.GetValueAt(1, text, kSTRLEN_Short);
    EXPECT_EQ(text, tString(u"6"));
    uint16_t index = 0;
    primitive.GetCurrentIndex(index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(primitive.surfaceIndexSets, std::vector<int32_t>{2});
    EXPECT_EQ(primitive.GetAlgorithmId(), 4);
    EXPECT_TRUE(primitive.IsValueIsCalculatedByTable());
    EXPECT_EQ(primitive.extra.s[0], 31);
    EXPECT_EQ(primitive.extra.f[1], 2.5F);
}

TEST(PrimitiveSnapshot, FloatAndAlgorithmicTablesTakeTheirValues)
{
    OneControlAssignmentDataW floats;
    floats.valueType = kTYP_Float;
    floats.tableSize = 2;
    floats.entries.resize(2);
    floats.entries[0].floatValue = -3.5F;
    floats.entries[1].floatValue = 12.25F;
    floats.currentIndex = 1;
    StatePrimitive floatPrimitive;
    OneControlAssignmentReplyW reply;
    ASSERT_EQ(floatPrimitive.ApplyAssignment(floats, reply), 0);
    float value = 0;
    EXPECT_EQ(floatPrimitive.GetCurrentValue(value), 0);
    EXPECT_EQ(value, 12.25F);

    OneControlAssignmentDataW algorithmic;
    algorithmic.valueType = kTYP_AlgorithmicInteger;
    algorithmic.tableSize = 1;
    algorithmic.virtualTableSize = 500;
    algorithmic.entries = {Row(-40, u"", u"", u"")};
    algorithmic.currentIndex = 900;
    StatePrimitive algorithmicPrimitive;
    ASSERT_EQ(algorithmicPrimitive.ApplyAssignment(algorithmic, reply), 0);
    uint16_t virtualSize = 0;
    algorithmicPrimitive.GetVirtualValueTableSize(virtualSize);
    EXPECT_EQ(virtualSize, 500);
    uint16_t index = 0;
    algorithmicPrimitive.GetCurrentIndex(index);
    EXPECT_EQ(index, 499) << "clamped to the virtual size";
    int32_t number = 0;
    EXPECT_EQ(algorithmicPrimitive.GetCurrentValue(number), 0);
    EXPECT_EQ(number, -40);
}

TEST(PrimitiveSnapshot, MalformedSnapshotIsRefusedAndChangesNothing)
{
    struct Case {
        const char* what;
        void (*spoil)(OneControlAssignmentDataW&);
    };
    const Case cases[] = {
        {"value type 6", [](OneControlAssignmentDataW& s) { s.valueType = 6; }},
        {"negative value type", [](OneControlAssignmentDataW& s) { s.valueType = -1; }},
        {"size above 65535", [](OneControlAssignmentDataW& s) { s.tableSize = 70000; }},
        {"negative size", [](OneControlAssignmentDataW& s) { s.tableSize = -2; }},
        {"virtual size above 65535",
         [](OneControlAssignmentDataW& s) {
             s.valueType = kTYP_AlgorithmicFloat;
             s.virtualTableSize = 65536;
         }},
        {"algorithm id 300", [](OneControlAssignmentDataW& s) { s.algorithmId = 300; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatePrimitive primitive;
        primitive.SetId(2);
        ASSERT_EQ(primitive.Initialize(kTYP_Integer, 4), 0);
        ASSERT_EQ(primitive.LoadValueTableInterpolated(0, 30), 0);
        primitive.SetCurrentIndexLocally(1);
        const uint16_t flags = primitive.GetFlags();
        const std::vector<uint8_t> before = Marshalled(primitive);

        OneControlAssignmentDataW snapshot = FourRowsForThree();
        c.spoil(snapshot);
        OneControlAssignmentReplyW reply;
        EXPECT_EQ(primitive.ApplyAssignmentAndNotify(snapshot, reply), KyStatus::kOutOfRange);
        EXPECT_EQ(reply.status, KyStatus::kOutOfRange);
        EXPECT_EQ(Marshalled(primitive), before);
        EXPECT_EQ(primitive.GetFlags(), flags);
        EXPECT_EQ(primitive.extraStateSets, 0);
    }
}

// A kind whose Reset keeps its table, as an LED's or a wheel's does.
class KeepingPrimitive : public StatePrimitive {
public:
    int32_t Reset() override { return 0; }
};

TEST(PrimitiveSnapshot, KindThatKeepsItsTableOnResetStillTakesTheSnapshot)
{
    KeepingPrimitive primitive;
    ASSERT_EQ(primitive.Initialize(kTYP_Integer, 4), 0);
    ASSERT_EQ(primitive.LoadValueTableInterpolated(0, 3), 0);
    OneControlAssignmentReplyW reply;
    ASSERT_EQ(primitive.ApplyAssignment(FourRowsForThree(), reply), 0);
    EXPECT_EQ(reply.status, 0);
    uint16_t size = 0;
    primitive.GetValueTableSize(size);
    EXPECT_EQ(size, 3);
    int32_t value = 0;
    EXPECT_EQ(primitive.GetCurrentValue(value), 0);
    EXPECT_EQ(value, 7);

    std::vector<OneValueTableEntryW> rows = {Row(1, u"", u"", u""), Row(2, u"", u"", u"")};
    ASSERT_EQ(primitive.LoadFullState(2, kTYP_Integer, rows, 1), 0);
    EXPECT_EQ(primitive.GetCurrentValue(value), 0);
    EXPECT_EQ(value, 2);
}

TEST(PrimitiveSnapshot, ResetPendingIsSetByTheSilentFormAndKeptByTheNotifyingOne)
{
    StatePrimitive silent;
    OneControlAssignmentReplyW reply;
    ASSERT_EQ(silent.ApplyAssignment(FourRowsForThree(), reply), 0);
    EXPECT_NE(silent.GetFlags() & ImplKyPrimitiveControl::kResetPending, 0);

    StatePrimitive notifying;
    ASSERT_EQ(notifying.ApplyAssignmentAndNotify(FourRowsForThree(), reply), 0);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(notifying.GetFlags() & ImplKyPrimitiveControl::kResetPending, 0);
}

TEST(PrimitiveSnapshot, LoadFullStateLoadsTheRowsThatFit)
{
    StatePrimitive primitive;
    const std::vector<OneValueTableEntryW> rows = FourRowsForThree().entries;
    ASSERT_EQ(primitive.LoadFullState(3, kTYP_Integer, rows, 7), 0);
    uint16_t index = 0;
    primitive.GetCurrentIndex(index);
    EXPECT_EQ(index, 2);
    int32_t value = 0;
    EXPECT_EQ(primitive.GetValueAt(2, value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_NE(primitive.GetFlags() & ImplKyPrimitiveControl::kResetPending, 0);

    const std::vector<uint8_t> before = Marshalled(primitive);
    EXPECT_EQ(primitive.LoadFullState(3, 11, rows, 0), KyStatus::kOutOfRange);
    EXPECT_EQ(Marshalled(primitive), before);
}

class PrimitiveSnapshotShared : public primitive_state_test::SharedTableTest {};

TEST_F(PrimitiveSnapshotShared, UnknownSharedTableGivesReply27AndResultZero)
{
    Register(u"known", 3);
    StatePrimitive primitive;
    OneControlAssignmentDataW snapshot;
    snapshot.sharedTableId = u"unknown";
    OneControlAssignmentReplyW reply;
    EXPECT_EQ(primitive.ApplyAssignment(snapshot, reply), 0);
    EXPECT_EQ(reply.status, 27);
    EXPECT_EQ(primitive.GetSharedTableObject(), nullptr);
}

TEST_F(PrimitiveSnapshotShared, KnownSharedTableIsAttachedWithIndexAndExtraState)
{
    KyPrimitiveTableLegacy* table = Register(u"known", 3);
    StatePrimitive primitive;
    OneControlAssignmentDataW snapshot;
    snapshot.sharedTableId = u"known";
    snapshot.currentIndex = 8;
    snapshot.specialSettings.s[2] = 12;
    OneControlAssignmentReplyW reply;
    ASSERT_EQ(primitive.ApplyAssignment(snapshot, reply), 0);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(primitive.GetSharedTableObject(), table);
    EXPECT_EQ(table->Record().UseCount(), 2);
    uint16_t index = 0;
    primitive.GetCurrentIndex(index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(primitive.extra.s[2], 12);

    // A snapshot with values goes back to an own table and gives the use
    // back.
    ASSERT_EQ(primitive.ApplyAssignment(FourRowsForThree(), reply), 0);
    EXPECT_EQ(primitive.GetSharedTableObject(), nullptr);
    EXPECT_EQ(primitive.GetFlags() & ImplKyPrimitiveControl::kSharedTable, 0);
    EXPECT_EQ(table->Record().UseCount(), 1);
}

TEST_F(PrimitiveSnapshotShared, PermanentSharedTableStaysAttached)
{
    KyPrimitiveTableLegacy* led = Register(u"RAZEV_ST___LED_SHARED_TABLE", 4);
    Register(u"other", 8);
    StatePrimitive primitive;
    ASSERT_EQ(primitive.SetAlternateTable(led), 0);
    primitive.SetPermanentSharedTable(true);

    OneControlAssignmentDataW named;
    named.sharedTableId = u"other";
    named.currentIndex = 6;
    named.specialSettings.s[1] = 3;
    for (const OneControlAssignmentDataW& snapshot : {named, FourRowsForThree()}) {
        OneControlAssignmentReplyW reply;
        ASSERT_EQ(primitive.ApplyAssignment(snapshot, reply), 0);
        EXPECT_EQ(reply.status, 0);
        EXPECT_EQ(primitive.GetSharedTableObject(), led);
        EXPECT_EQ(&primitive.Table(), &led->Record());
        uint16_t index = 0;
        primitive.GetCurrentIndex(index);
        EXPECT_EQ(index, 3) << "clamped to the permanent table";
        EXPECT_EQ(primitive.extra.s, snapshot.specialSettings.s);
    }
    EXPECT_EQ(led->Record().UseCount(), 2);
}

TEST_F(PrimitiveSnapshotShared, AttachingRefusesMissingAndAlgorithmicTables)
{
    std::unique_ptr<KyPrimitiveTableLegacy> algorithmic = std::make_unique<KyPrimitiveTableLegacy>();
    ASSERT_EQ(algorithmic->Initialize(kTYP_AlgorithmicFloat, 100), 0);
    StatePrimitive primitive;
    ASSERT_EQ(primitive.Initialize(kTYP_Integer, 2), 0);
    KyPrimitiveTableRecord* own = &primitive.Table();

    EXPECT_EQ(primitive.SetAlternateTable(nullptr), 6);
    EXPECT_EQ(primitive.SetAlternateTable(algorithmic.get()), 39);
    EXPECT_EQ(&primitive.Table(), own);
    EXPECT_EQ(primitive.GetSharedTableObject(), nullptr);
    EXPECT_EQ(algorithmic->Record().UseCount(), 0);
}

TEST_F(PrimitiveSnapshotShared, LoadFullStateWithASharedTableOnlySetsTheIndex)
{
    KyPrimitiveTableLegacy* table = Register(u"known", 5);
    StatePrimitive primitive;
    ASSERT_EQ(primitive.SetAlternateTable(table), 0);
    const std::vector<OneValueTableEntryW> rows = FourRowsForThree().entries;
    EXPECT_EQ(primitive.LoadFullState(3, kTYP_Integer, rows, 9), 33);
    uint16_t index = 0;
    primitive.GetCurrentIndex(index);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(primitive.GetSharedTableObject(), table);
    uint16_t size = 0;
    primitive.GetValueTableSize(size);
    EXPECT_EQ(size, 5);
}

TEST_F(PrimitiveSnapshotShared, DetachingGivesTheUseBackAndMakesAnOwnTable)
{
    KyPrimitiveTableLegacy* table = Register(u"known", 5);
    StatePrimitive primitive;
    ASSERT_EQ(primitive.SetAlternateTable(table), 0);
    ASSERT_EQ(primitive.SetAlternateTable(table), 0) << "attached again: still one use";
    EXPECT_EQ(table->Record().UseCount(), 2);
    ASSERT_EQ(primitive.DetachFromAlternateTable(), 0);
    EXPECT_EQ(table->Record().UseCount(), 1);
    EXPECT_EQ(primitive.GetSharedTableObject(), nullptr);
    EXPECT_NE(&primitive.Table(), &table->Record());
    EXPECT_FALSE(primitive.IsInitializedByProcessorModeler());
}

}  // namespace

TEST_F(PrimitiveSnapshotShared, ReadsWhileSnapshotsSwapTheTableSeeOneTableOrTheOther)
{
    // Snapshots arrive on a receive thread and swap the surface primitive's
    // table between a shared one (5 entries) and its own (3 entries, the
    // own table freed at each attach) while the client reads it.
    Register(u"shared five", 5);
    KindBench<KyPrimitiveSliderLegacy> bench(BenchSide::kSurface);
    bench.ReadyTable(3);
    ImplKyPrimitiveControl& primitive = bench.Kind();
    OneControlAssignmentDataW shared;
    shared.sharedTableId = u"shared five";
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        OneControlAssignmentReplyW reply;
        for (int round = 0; round < 300; ++round) {
            primitive.ApplyAssignment(shared, reply);
            primitive.ApplyAssignment(FourRowsForThree(), reply);
        }
        done = true;
    });
    std::vector<uint16_t> odd;
    while (!done) {
        uint16_t size = 0;
        int32_t type = 0;
        int32_t value = 0;
        primitive.GetValueTableSize(size);
        primitive.GetValueType(type);
        primitive.GetValueAt(1, value);
        if (size != 3 && size != 5)
            odd.push_back(size);
        EXPECT_EQ(type, kTYP_Integer);
    }
    receiver.join();
    EXPECT_TRUE(odd.empty()) << "a read saw a table being replaced";
    uint16_t size = 0;
    primitive.GetValueTableSize(size);
    EXPECT_EQ(size, 3);
}
