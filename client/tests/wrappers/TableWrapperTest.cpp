// Shared value tables and the table manager through their wrappers with the
// library running: the value cases of the table exports again through
// KyPrimitiveTable, the lookups that hand back the client's own table
// objects, and the manager's singleton.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"
#include "client/tests/wrappers/WrapperFixture.h"

namespace {

// Value types as Initialize takes them and GetValueType gives them back. The type 6, tried further
// down, is refused as out of range.
constexpr int32_t kInteger = 0;
constexpr int32_t kFloat = 1;
constexpr int32_t kText = 2;
constexpr int32_t kAlgorithmic = 3;
constexpr tERR kNotSetUp = 7;
constexpr tERR kOutOfRange = 9;
constexpr tERR kOtherType = 10;
constexpr tERR kNotFound = 20;
constexpr tERR kNameTaken = 32;
constexpr tERR kAlgorithmicRefused = 39;

// The manager is asked for on each call instead of being kept, because Destroy drops the singleton
// and a kept reference would then be stale. The checks are EXPECT because the ASSERT macros of
// GoogleTest return without a value and do not compile in a function that returns one.
KyTableManager& Manager()
{
    KyTableManager* manager = KyTableManager::GetInstance();
    EXPECT_NE(manager, nullptr);
    EXPECT_NE(manager->Handle(), nullptr);
    return *manager;
}

// Starting at -99 makes a call that answers 0 without writing visible, since no count can be
// negative.
int64_t Count()
{
    int64_t count = -99;
    EXPECT_EQ(Manager().GetTableCount(count), 0);
    return count;
}

// The three forms of every entry.
std::vector<tString> AllTexts(KyPrimitiveTable& table, uint16_t size)
{
    // The texts lie entry by entry with lengths 0, 1 and 2 in turn, so form f of entry i is at 3 *
    // i + f. Entry 1 takes positions 3, 4 and 5.
    std::vector<tString> texts;
    for (uint16_t i = 0; i < size; ++i)
        for (int32_t length : {0, 1, 2}) {
            // Set anew for each read, so a call that wrote nothing would leave "untouched" in the
            // result instead of the text of the read before.
            tString text = u"untouched";
            EXPECT_EQ(table.GetValueAtString(i, text, length), 0);
            texts.push_back(text);
        }
    return texts;
}

}  // namespace

TEST(TableWrapper, LookupsHandBackTheVeryTableObjectAdded)
{
    ASSERT_EQ(WrapperTest::InitializationStatus(), 0);
    KyTableManager& manager = Manager();
    // The registry can already hold tables, the library's own among them, so the test reckons from
    // this count instead of from 0. A table added last has the index equal to this number.
    const int64_t before = Count();
    KyPrimitiveTable table, twin, algorithmic;
    ASSERT_EQ(table.Initialize(kInteger, 4), 0);
    ASSERT_EQ(twin.Initialize(kInteger, 4), 0);
    ASSERT_EQ(algorithmic.Initialize(kAlgorithmic, 4), 0);

    EXPECT_EQ(manager.AddTable(u"algorithmic", algorithmic), kAlgorithmicRefused);
    ASSERT_EQ(manager.AddTable(u"gain", table), 0);
    EXPECT_EQ(manager.AddTable(u"gain", twin), kNameTaken);
    // Of the three attempts one succeeded. The refused algorithmic table and the second "gain"
    // must not count.
    EXPECT_EQ(Count(), before + 1);

    KyPrimitiveTable* found = nullptr;
    EXPECT_EQ(manager.GetTableByName(u"gain", found), 0);
    EXPECT_EQ(found, &table);
    // Cleared between lookups, as the pointer left by the lookup before would otherwise let a call
    // that writes nothing pass.
    found = nullptr;
    EXPECT_EQ(manager.GetTableByIndex(static_cast<int32_t>(before), found), 0);
    EXPECT_EQ(found, &table);
    tString tuid;
    ASSERT_EQ(table.GetTableTUID(tuid), 0);
    ASSERT_FALSE(tuid.empty());
    found = nullptr;
    EXPECT_EQ(manager.GetTableByTUID(tuid, found), 0);
    EXPECT_EQ(found, &table);

    // What is not there is written as null.
    found = &twin;
    EXPECT_EQ(manager.GetTableByName(u"never added", found), kNotFound);
    EXPECT_EQ(found, nullptr);
    found = &twin;
    // With one table added the count is before + 1, so this index is the first one past the end.
    EXPECT_EQ(manager.GetTableByIndex(static_cast<int32_t>(before + 1), found), kOutOfRange);
    EXPECT_EQ(found, nullptr);
    // The library's own tables are found but have no client object.
    found = &twin;
    EXPECT_EQ(manager.GetTableByName(u"RAZEV_ST___LED_SHARED_TABLE", found), 0);
    EXPECT_EQ(found, nullptr);

    // Removal goes by name and answers 0 whether or not a table had it, so the status does not
    // tell if something was removed; the count does.
    EXPECT_EQ(manager.RemoveTable(u"gain"), 0);
    EXPECT_EQ(manager.RemoveTable(u"gain"), 0) << "a name no table has";
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(manager.GetTableByName(u"gain", found), kNotFound);

    ASSERT_EQ(manager.AddTable(u"to go", twin), 0);
    // This empties the whole registry, the library's own tables included, so the count is 0 and
    // not the earlier value. It has to come after the lookup of a library table above.
    EXPECT_EQ(manager.RemoveAllTables(), 0);
    EXPECT_EQ(Count(), 0);
}

// Destroy forgets the singleton; the next GetInstance makes a manager again,
// which works on the library's one registry.
TEST(TableWrapper, DestroyThenGetInstanceMakesANewManager)
{
    KyPrimitiveTable table;
    ASSERT_EQ(table.Initialize(kInteger, 2), 0);
    ASSERT_EQ(Manager().AddTable(u"kept", table), 0);
    // The table is added before Destroy and looked up through the new manager, which shows that
    // entries do not live in the manager object. The lookup still gives the address of the
    // client's own table.
    KyTableManager::Destroy();
    KyTableManager* again = KyTableManager::GetInstance();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Handle(), nullptr) << "the constructor export was called again";
    KyPrimitiveTable* found = nullptr;
    EXPECT_EQ(again->GetTableByName(u"kept", found), 0);
    EXPECT_EQ(found, &table);
    // The entry is taken out while the local table it leads to still exists.
    EXPECT_EQ(again->RemoveTable(u"kept"), 0);
}

TEST(TableWrapper, InitialisationSizeAndFlags)
{
    KyPrimitiveTable table;
    ASSERT_NE(table.Handle(), nullptr);
    uint16_t size = 1;
    EXPECT_FALSE(table.IsInitialized());
    EXPECT_EQ(table.GetValueTableSize(size), kNotSetUp);
    // A refused type leaves the table not set up, so the next call can still succeed. After one
    // success a further Initialize answers 8, and only Reset opens the way to another type.
    EXPECT_EQ(table.Initialize(6, 4), kOutOfRange);
    EXPECT_EQ(table.Initialize(kAlgorithmic, 40), 0);
    EXPECT_EQ(table.Initialize(kInteger, 4), 8);
    EXPECT_TRUE(table.IsInitialized());
    EXPECT_TRUE(table.IsAlgorithmic());
    int32_t type = -1;
    EXPECT_EQ(table.GetValueType(type), 0);
    EXPECT_EQ(type, kAlgorithmic);
    EXPECT_EQ(table.GetValueTableSize(size), 0);
    EXPECT_EQ(size, 1) << "an algorithmic table holds one entry";
    // The 40 given to Initialize lives on as the virtual size, while the plain size counts the
    // entries held.
    EXPECT_EQ(table.GetVirtualValueTableSize(size), 0);
    EXPECT_EQ(size, 40);

    // An id is not kept whole beyond eight bits: 0x1FF, which is 511, reads back as 0xFF, which is
    // 255.
    table.SetAlgorithmId(0x1FF);
    EXPECT_EQ(table.GetAlgorithmId(), 0xFF);
    table.SetValueIsCalculatedByTable(true);
    EXPECT_TRUE(table.IsValueIsCalculatedByTable());
    EXPECT_EQ(table.Freeze(), 0);
    EXPECT_EQ(table.Refresh(), 0);
    EXPECT_EQ(table.Thaw(), 0);

    table.Reset();
    EXPECT_FALSE(table.IsInitialized());
    EXPECT_EQ(table.Initialize(kFloat, 2), 0);
    EXPECT_FALSE(table.IsAlgorithmic()) << "the new type decides";
    EXPECT_EQ(table.LoadValueTableInterpolatedFloat(0, 1, 1), 0);
}

TEST(TableWrapper, SafeIndex)
{
    KyPrimitiveTable four, empty, uninitialised;
    ASSERT_EQ(four.Initialize(kInteger, 4), 0);
    ASSERT_EQ(empty.Initialize(kInteger, 0), 0);
    // The index goes in and the safe one is expected back. With four entries 10 and 65535 become
    // 3, the last entry, and 2 stays. A table without entries gives 65535, the value 0 - 1 takes
    // in uint16_t, so the answer is no usable index there. A table not set up returns the index
    // unchanged.
    struct Case {
        KyPrimitiveTable* table;
        uint16_t index;
        uint16_t safe;
    };
    const Case cases[] = {
        {&four, 10, 3},      {&four, 2, 2},      {&four, 65535, 3},
        {&empty, 10, 65535}, {&empty, 0, 65535}, {&uninitialised, 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table->GetSafeIndex(c.index), c.safe) << c.index;
}

TEST(TableWrapper, EveryListFormLoadsTheSameTable)
{
    const std::vector<tString> words{u"Volume", u"Pan.Left.Right", u"Mute"};
    KyPrimitiveTable byList, byOne;
    ASSERT_EQ(byList.Initialize(kText, 3), 0);
    ASSERT_EQ(byOne.Initialize(kText, 3), 0);
    ASSERT_EQ(byList.LoadValueTableStringV25(words), 0);
    for (uint16_t i = 0; i < 3; ++i)
        ASSERT_EQ(byOne.LoadValueAtString(i, words[i]), 0);
    // The table loaded entry by entry is the reference. Its own forms are checked against written
    // texts first, so two tables that were wrong in the same way would not pass.
    const std::vector<tString> expected = AllTexts(byOne, 3);
    EXPECT_EQ(expected[3], u"Pan.L") << "short form: four units other than '.'";
    EXPECT_EQ(expected[4], u"Pan.Left") << "medium form";
    EXPECT_EQ(expected[5], u"Pan.Left.Right");
    EXPECT_EQ(AllTexts(byList, 3), expected);

    // A count other than the table's size loads nothing.
    KyPrimitiveTable two;
    ASSERT_EQ(two.Initialize(kText, 2), 0);
    // Three words for two entries, then none at all: both are refused whole. The six empty texts
    // below are two entries with three forms each.
    EXPECT_EQ(two.LoadValueTableStringV25(words), kOutOfRange);
    EXPECT_EQ(two.LoadValueTableStringV25({}), kOutOfRange);
    EXPECT_EQ(AllTexts(two, 2), std::vector<tString>(6));

    // Three texts of one entry, and the number forms.
    ASSERT_EQ(two.LoadValueAtStringAll(9, u"s", u"medium", u"the full text"), 0);
    // Index 9 lies past the end of a table with two entries, so the texts went into the last one,
    // entry 1, at positions 3 to 5. Given separately, the three forms are stored as they are and
    // not cut from the full text.
    EXPECT_EQ(AllTexts(two, 2), (std::vector<tString>{u"", u"", u"", u"s", u"medium", u"the full text"}));
    KyPrimitiveTable floats, ints;
    ASSERT_EQ(floats.Initialize(kFloat, 2), 0);
    // The last argument is the number of decimals in the text form: 1.5 with 2 decimals reads
    // "1.50" below.
    ASSERT_EQ(floats.LoadValueAtFloat(1, 1.5F, 2), 0);
    ASSERT_EQ(ints.Initialize(kInteger, 2), 0);
    ASSERT_EQ(ints.LoadValueAtInt(0, -12), 0);
    tString text;
    EXPECT_EQ(floats.GetValueAtString(1, text, 2), 0);
    EXPECT_EQ(text, u"1.50");
    EXPECT_EQ(ints.GetValueAtString(0, text, 0), 0);
    EXPECT_EQ(text, u"-12");
}

TEST(TableWrapper, NumberListLoadsAndLookups)
{
    KyPrimitiveTable ints;
    ASSERT_EQ(ints.Initialize(kInteger, 4), 0);
    ASSERT_EQ(ints.LoadValueTableInt({-5, 0, 10, 20}), 0);
    struct Case {
        int32_t value;
        uint16_t index;
    };
    // The entries are -5, 0, 10 and 20. 10 is found at 2; 15, halfway between 10 and 20, gives the
    // upper index 3; 30 and -9 lie outside and give the nearest end, 3 and 0.
    for (const Case& c : {Case{10, 2}, Case{15, 3}, Case{30, 3}, Case{-9, 0}}) {
        uint16_t index = 99;
        EXPECT_EQ(ints.GetIndexForValueInt(c.value, index), 0);
        EXPECT_EQ(index, c.index) << c.value;
    }
    EXPECT_EQ(ints.LoadValueTableInt({1, 2, 3}), kOutOfRange);
    EXPECT_EQ(ints.LoadValueTableInt({}), kOutOfRange);
    int32_t value = 0;
    EXPECT_EQ(ints.GetValueAtInt(9, value), 0);
    EXPECT_EQ(value, 20) << "the refused loads changed nothing; past the end reads the last entry";

    // All three numbers are exact in binary, so reading them back can be compared with plain
    // equality.
    const std::vector<float> numbers{0.5F, 1.5F, 2.5F};
    KyPrimitiveTable floats;
    ASSERT_EQ(floats.Initialize(kFloat, 3), 0);
    ASSERT_EQ(floats.LoadValueTableFloat(numbers, 1), 0);
    for (uint16_t i = 0; i < 3; ++i) {
        float read = -1;
        EXPECT_EQ(floats.GetValueAtFloat(i, read), 0);
        EXPECT_EQ(read, numbers[i]);
    }
    uint16_t index = 0;
    EXPECT_EQ(floats.GetIndexForValueFloat(1.0F, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(floats.GetValueAtInt(0, value), kOtherType) << "a float table";
    // Interpolation writes over the values loaded before: the last of the four entries changes
    // from 20 to the upper bound 30.
    EXPECT_EQ(ints.LoadValueTableInterpolatedInt(0, 30), 0);
    EXPECT_EQ(ints.GetValueAtInt(3, value), 0);
    EXPECT_EQ(value, 30);
}

// Each operation on an index into a table without entries, or not set up,
// answers 7 or 9 and writes only what its local held.
TEST(TableWrapper, IndexOperationsStayInsideEmptyAndUninitialisedTables)
{
    KyPrimitiveTable uninitialised, emptyInts;
    ASSERT_EQ(emptyInts.Initialize(kInteger, 0), 0);
    struct Case {
        const char* name;
        KyPrimitiveTable* table;
        tERR expected;
    };
    for (const Case& c : {Case{"not set up", &uninitialised, kNotSetUp}, Case{"no entries", &emptyInts, kOutOfRange}}) {
        SCOPED_TRACE(c.name);
        tString read = u"untouched";
        int32_t value = 5;
        uint16_t index = 5;
        // The braces evaluate the calls from top to bottom, so all of them have run before the
        // first status is checked. Index 3 would be valid in neither table.
        const std::vector<std::pair<const char*, tERR>> results = {
            {"LoadValueAtString", c.table->LoadValueAtString(3, u"text")},
            {"LoadValueAtStringAll", c.table->LoadValueAtStringAll(3, u"a", u"b", u"c")},
            {"GetValueAtString", c.table->GetValueAtString(3, read, 2)},
            {"LoadValueAtInt", c.table->LoadValueAtInt(3, 5)},
            {"GetValueAtInt", c.table->GetValueAtInt(3, value)},
            {"GetIndexForValueInt", c.table->GetIndexForValueInt(5, index)},
            {"LoadValueTableInterpolatedInt", c.table->LoadValueTableInterpolatedInt(0, 5)},
        };
        // A failure names the call here and the table through the trace above, as the same list
        // runs for both.
        for (const auto& [what, status] : results)
            EXPECT_EQ(status, c.expected) << what;
        EXPECT_EQ(read, u"") << "a text result is replaced whatever the status";
    }
}
