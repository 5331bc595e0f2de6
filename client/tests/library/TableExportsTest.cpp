// Shared value tables and the table manager through the exports, as a client
// calls them: set-up, loads from every list form, lookups, the registry's
// rules, and a table's life under its uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

constexpr const char16_t* kLedTable = u"RAZEV_ST___LED_SHARED_TABLE";
constexpr const char16_t* kJoystickTable = u"RAZEV_ST___TEMP_LOGIC_JOYSTICK_TABLE";

// A table the test constructs; its destructor export gives the test's use
// back.
class ClientTable : public LibraryTest::Exported {
public:
    explicit ClientTable(void* wrapper = nullptr)
        : Exported(RazevExports::KyPrimitiveTableConstructor, RazevExports::KyPrimitiveTableDestructor, wrapper)
    {}
    ClientTable(void* wrapper, int32_t type, uint16_t size) : ClientTable(wrapper)
    {
        EXPECT_EQ(RazevExports::KyPrimitiveTableInitializeV21(get(), type, size), 0);
    }
};

uint64_t Count()
{
    uint64_t count = 99;
    EXPECT_EQ(RazevExports::KyTableManagerGetTableCount(nullptr, &count), 0);
    return count;
}

// The status of a lookup by name and the wrapper it wrote.
struct Found {
    int32_t status;
    void* wrapper;
};

Found ByName(const char16_t* name, void* manager = nullptr)
{
    KyTextArgument text(name);
    void* wrapper = &wrapper;  // must be overwritten
    const int32_t status = RazevExports::KyTableManagerGetTableByName(manager, text.record(), &wrapper);
    return {status, wrapper};
}

int32_t Add(const char16_t* name, void* table)
{
    KyTextArgument text(name);
    return RazevExports::KyTableManagerAddTable(nullptr, text.record(), table);
}

void Remove(const char16_t* name)
{
    KyTextArgument text(name);
    EXPECT_EQ(RazevExports::KyTableManagerRemoveTable(nullptr, text.record()), 0);
}

int32_t TextAt(void* table, uint16_t index, int32_t length, tString& text)
{
    KyTextResult result;
    return result.Deliver(RazevExports::KyPrimitiveTableGetValueAtString(table, index, result.record(), length), text);
}

// The three forms of every entry.
std::vector<tString> AllTexts(void* table, uint16_t size)
{
    std::vector<tString> texts;
    for (uint16_t i = 0; i < size; ++i)
        for (int32_t length : {0, 1, 2}) {
            tString text;
            EXPECT_EQ(TextAt(table, i, length, text), 0);
            texts.push_back(text);
        }
    return texts;
}

tString TUIDOf(void* table)
{
    KyTextResult result;
    tString tuid;
    EXPECT_EQ(result.Deliver(RazevExports::KyPrimitiveTableGetTableTUID(table, result.record()), tuid), 0);
    return tuid;
}

// An array record whose elements are the given text records themselves
// (56 bytes each), for the length of one call.
class RecordArray {
public:
    explicit RecordArray(const std::vector<KyStringBuffer>& records)
    {
        KyStringBufferInit(&record_);
        KyStringBufferAssignBytes(&record_, records.size() * sizeof(KyStringBuffer), records.data());
    }
    ~RecordArray() { KyStringBufferRelease(&record_); }
    RecordArray(const RecordArray&) = delete;
    RecordArray& operator=(const RecordArray&) = delete;

    KyStringBuffer* record() { return &record_; }

private:
    KyStringBuffer record_;
};

}  // namespace

TEST(TableExports, TheManagerFindsTheSystemTablesButDoesNotCountThem)
{
    const uint64_t count = Count();
    EXPECT_EQ(count, 0u) << "no test leaves a table registered";
    int32_t count21 = -1;
    EXPECT_EQ(RazevExports::KyTableManagerGetTableCountV21(nullptr, &count21), 0);
    EXPECT_EQ(uint64_t(count21), count);
    for (const char16_t* name : {kLedTable, kJoystickTable}) {
        const Found found = ByName(name);
        EXPECT_EQ(found.status, 0);
        EXPECT_EQ(found.wrapper, nullptr) << "the library's own tables have no client wrapper";
        KyTextArgument tuid(name);
        void* wrapper = &wrapper;
        EXPECT_EQ(RazevExports::KyTableManagerGetTableByTUID(nullptr, tuid.record(), &wrapper), 0);
    }
    const Found missing = ByName(u"no such table");
    EXPECT_EQ(missing.status, 20);
    EXPECT_EQ(missing.wrapper, nullptr);

    void* table = &table;
    EXPECT_EQ(RazevExports::KyTableManagerGetTableByIndex(nullptr, count, &table), 9);
    EXPECT_EQ(table, nullptr);
    table = &table;
    EXPECT_EQ(RazevExports::KyTableManagerGetTableByIndexV21(nullptr, -1, &table), 9);
    EXPECT_EQ(table, nullptr);
}

TEST(TableExports, EveryManagerObjectWorksOnTheOneRegistry)
{
    int first = 0, second = 0;
    void* a = RazevExports::KyTableManagerConstructor(&first);
    void* b = RazevExports::KyTableManagerConstructor(&second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    int wrapper = 0;
    ClientTable table(&wrapper, 0, 2);
    KyTextArgument name(u"one registry");
    ASSERT_EQ(RazevExports::KyTableManagerAddTable(a, name.record(), table.get()), 0);
    RazevExports::KyTableManagerDestroy(a);
    for (void* manager : {a, b, static_cast<void*>(nullptr)}) {
        const Found found = ByName(u"one registry", manager);
        EXPECT_EQ(found.status, 0);
        EXPECT_EQ(found.wrapper, &wrapper);
    }
    EXPECT_EQ(RazevExports::KyTableManagerRemoveTable(b, name.record()), 0);
    EXPECT_EQ(ByName(u"one registry", a).status, 20);
}

TEST(TableExports, RegisteringTables)
{
    const uint64_t before = Count();
    int wrapper = 0, other = 0;
    ClientTable table(&wrapper, 0, 4);
    ClientTable twin(&other, 0, 4);
    ClientTable algorithmic(&other, 3, 4);
    EXPECT_EQ(Add(u"algorithmic", algorithmic.get()), 39);
    EXPECT_EQ(Add(u"nothing", nullptr), 6);
    EXPECT_EQ(Count(), before);

    ASSERT_EQ(Add(u"gain", table.get()), 0);
    EXPECT_EQ(Add(u"gain", twin.get()), 32);
    EXPECT_EQ(Count(), before + 1);
    void* found = nullptr;
    EXPECT_EQ(RazevExports::KyTableManagerGetTableByIndex(nullptr, before, &found), 0);
    EXPECT_EQ(found, &wrapper);
    found = nullptr;
    EXPECT_EQ(RazevExports::KyTableManagerGetTableByIndexV21(nullptr, int32_t(before), &found), 0);
    EXPECT_EQ(found, &wrapper);
    KyTextArgument tuid(TUIDOf(table.get()));
    found = nullptr;
    EXPECT_EQ(RazevExports::KyTableManagerGetTableByTUID(nullptr, tuid.record(), &found), 0);
    EXPECT_EQ(found, &wrapper);

    Remove(u"gain");
    Remove(u"gain");  // a name no table has: 0 without effect
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(ByName(u"gain").status, 20);
}

TEST(TableExports, RemovingAllTablesLeavesTheSystemTables)
{
    ClientTable table(nullptr, 0, 2);
    ASSERT_EQ(Add(u"to go", table.get()), 0);
    EXPECT_EQ(RazevExports::KyTableManagerRemoveAllTables(nullptr), 0);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(ByName(kLedTable).status, 0);
    EXPECT_EQ(ByName(kJoystickTable).status, 0);
}

TEST(TableExports, InitialisationAndSize)
{
    ClientTable table;
    uint16_t size = 1;
    int32_t type = -1;
    EXPECT_FALSE(RazevExports::KyPrimitiveTableIsInitialized(table.get()));
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueTableSizeV21(table.get(), &size), 7);
    EXPECT_EQ(size, 65535);
    EXPECT_EQ(RazevExports::KyPrimitiveTableInitializeV21(table.get(), 6, 4), 9);
    EXPECT_EQ(RazevExports::KyPrimitiveTableInitializeV21(table.get(), 3, 40), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveTableInitializeV21(table.get(), 0, 4), 8);
    EXPECT_TRUE(RazevExports::KyPrimitiveTableIsInitialized(table.get()));
    EXPECT_TRUE(RazevExports::KyPrimitiveTableIsAlgorithmic(table.get()));
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueTypeV21(table.get(), &type), 0);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueTableSizeV21(table.get(), &size), 0);
    EXPECT_EQ(size, 1) << "an algorithmic table holds one entry";
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetVirtualValueTableSizeV21(table.get(), &size), 0);
    EXPECT_EQ(size, 40);

    RazevExports::KyPrimitiveTableSetAlgorithmIdV21(table.get(), 0x1FF);
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetAlgorithmId(table.get()), 0xFF);
    RazevExports::KyPrimitiveTableSetValueIsCalculatedByTable(table.get(), true);
    EXPECT_TRUE(RazevExports::KyPrimitiveTableIsValueIsCalculatedByTable(table.get()));

    RazevExports::KyPrimitiveTableReset(table.get());
    EXPECT_FALSE(RazevExports::KyPrimitiveTableIsInitialized(table.get()));
    EXPECT_EQ(RazevExports::KyPrimitiveTableInitializeV21(table.get(), 1, 2), 0);
    EXPECT_FALSE(RazevExports::KyPrimitiveTableIsAlgorithmic(table.get())) << "the new type decides";
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInterpolatedFloatV21(table.get(), 0, 1, 1), 0);
}

TEST(TableExports, FreezeRefreshAndThawChangeNothing)
{
    ClientTable table(nullptr, 0, 3);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInterpolatedInt(table.get(), 0, 20), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveTableFreeze(table.get()), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueAtInt(table.get(), 1, 7), 0) << "a frozen table still loads";
    EXPECT_EQ(RazevExports::KyPrimitiveTableRefresh(table.get()), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveTableThaw(table.get()), 0);
    int32_t value = -1;
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueAtIntV21(table.get(), 1, &value), 0);
    EXPECT_EQ(value, 7);
}

TEST(TableExports, SafeIndex)
{
    ClientTable four(nullptr, 0, 4);
    ClientTable empty(nullptr, 0, 0);
    ClientTable uninitialised;
    struct Case {
        void* table;
        uint16_t index;
        uint16_t safe;
    };
    const Case cases[] = {
        {four.get(), 10, 3},      {four.get(), 2, 2},      {four.get(), 65535, 3},
        {empty.get(), 10, 65535}, {empty.get(), 0, 65535}, {uninitialised.get(), 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RazevExports::KyPrimitiveTableGetSafeIndex(c.table, c.index), c.safe) << c.index;
}

// An index into a table with no entries, or into one not initialised, never
// reaches past it: each operation answers 7 or 9 and writes nothing.
TEST(TableExports, IndexOperationsStayInsideEmptyAndUninitialisedTables)
{
    ClientTable uninitialised;
    ClientTable emptyInts(nullptr, 0, 0);
    ClientTable emptyFloats(nullptr, 1, 0);
    ClientTable emptyTexts(nullptr, 2, 0);
    struct Case {
        void* table;
        int32_t expected;
    };
    const Case cases[] = {
        {uninitialised.get(), 7},
        {emptyInts.get(), 9},
        {emptyFloats.get(), 9},
        {emptyTexts.get(), 9},
    };
    for (const Case& c : cases) {
        const bool texts = c.table == emptyTexts.get();
        const bool floats = c.table == emptyFloats.get();
        SCOPED_TRACE(c.expected);
        KyTextArgument text(u"text");
        EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueAtString(c.table, 3, text.record()), c.expected);
        EXPECT_EQ(
            RazevExports::KyPrimitiveTableLoadValueAtStringAll(c.table, 3, text.record(), text.record(), text.record()),
            c.expected);
        tString read = u"untouched";
        EXPECT_EQ(TextAt(c.table, 3, 2, read), c.expected);
        EXPECT_EQ(read, u"");
        if (texts)
            continue;
        if (!floats) {
            EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueAtInt(c.table, 3, 5), c.expected);
            int32_t value = 5;
            EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueAtIntV21(c.table, 3, &value), c.expected);
            EXPECT_EQ(value, 0);
            uint16_t index = 5;
            EXPECT_EQ(RazevExports::KyPrimitiveTableGetIndexForValueIntV21(c.table, 5, &index), c.expected);
            EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInterpolatedInt(c.table, 0, 5), c.expected);
        } else {
            EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueAtFloatV21(c.table, 3, 5.0f, 2), c.expected);
            float value = 5;
            EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueAtFloatV21(c.table, 3, &value), c.expected);
            EXPECT_EQ(value, 0.0f);
            uint16_t index = 5;
            EXPECT_EQ(RazevExports::KyPrimitiveTableGetIndexForValueFloatV21(c.table, 5.0f, &index), c.expected);
            EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInterpolatedFloatV21(c.table, 0, 5, 2), c.expected);
        }
    }
}

TEST(TableExports, EntryTexts)
{
    ClientTable texts(nullptr, 2, 3);
    KyTextArgument letters(u"ABCDEFGHIJ");
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueAtString(texts.get(), 0, letters.record()), 0);
    KyTextArgument shortText(u"s"), medium(u"medium"), full(u"the full text");
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueAtStringAll(texts.get(), 9, shortText.record(), medium.record(),
                                                                 full.record()),
              0)
        << "an index past the end loads the last entry";
    EXPECT_EQ(AllTexts(texts.get(), 3), (std::vector<tString>{u"ABCD", u"ABCDEFGH", u"ABCDEFGHIJ", u"", u"", u"", u"s",
                                                              u"medium", u"the full text"}));
    uint16_t index = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetIndexForValueIntV21(texts.get(), 1, &index), 10)
        << "a number lookup on a text table";

    ClientTable floats(nullptr, 1, 2);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueAtFloatV21(floats.get(), 1, 1.5f, 2), 0);
    tString text;
    EXPECT_EQ(TextAt(floats.get(), 1, 2, text), 0);
    EXPECT_EQ(text, u"1.50");
    ClientTable ints(nullptr, 0, 2);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueAtInt(ints.get(), 0, -12), 0);
    EXPECT_EQ(TextAt(ints.get(), 0, 0, text), 0);
    EXPECT_EQ(text, u"-12");
}

TEST(TableExports, EveryTextListFormGivesTheSameTable)
{
    const std::vector<tString> words{u"Volume", u"Pan.Left.Right", u"Mute"};
    std::vector<std::unique_ptr<KyTextArgument>> arguments;
    std::vector<KyStringBuffer> records;
    std::vector<void*> pointers;
    for (const tString& word : words) {
        arguments.push_back(std::make_unique<KyTextArgument>(word));
        records.push_back(*arguments.back()->record());
        pointers.push_back(arguments.back()->record());
    }
    ClientTable v21(nullptr, 2, 3), v25(nullptr, 2, 3), vector(nullptr, 2, 3), byOne(nullptr, 2, 3);
    RecordArray recordArray(records);
    KyListArgument pointerArray(pointers);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableStringV21(v21.get(), recordArray.record()), 0);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableStringV25(v25.get(), pointerArray.record()), 0);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableString(vector.get(), &records), 0);
    for (uint16_t i = 0; i < 3; ++i)
        ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueAtString(byOne.get(), i, arguments[i]->record()), 0);
    const std::vector<tString> expected = AllTexts(byOne.get(), 3);
    EXPECT_EQ(expected[4], u"Pan.Left") << "medium form";
    EXPECT_EQ(expected[3], u"Pan.L") << "short form: four units other than '.'";
    EXPECT_EQ(AllTexts(v21.get(), 3), expected);
    EXPECT_EQ(AllTexts(v25.get(), 3), expected);
    EXPECT_EQ(AllTexts(vector.get(), 3), expected);

    // A count other than the table's size, or an array that is no whole
    // number of records, loads nothing.
    ClientTable two(nullptr, 2, 2);
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableStringV21(two.get(), recordArray.record()), 9);
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableStringV25(two.get(), pointerArray.record()), 9);
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableString(two.get(), &records), 9);
    KyStringBuffer cut = *recordArray.record();
    cut.header.size -= 8;
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableStringV21(v21.get(), &cut), 9);
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableString(two.get(), nullptr), 6);
    EXPECT_EQ(AllTexts(two.get(), 2), std::vector<tString>(6));
}

TEST(TableExports, NumberListLoadsAndLookups)
{
    ClientTable ints(nullptr, 0, 4);
    LibraryTest::ValueArray values(std::vector<int32_t>{-5, 0, 10, 20});
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInt(ints.get(), values.record()), 0);
    struct Case {
        int32_t value;
        uint16_t index;
    };
    for (const Case& c : {Case{10, 2}, Case{15, 3}, Case{30, 3}, Case{-9, 0}}) {
        uint16_t index = 99;
        EXPECT_EQ(RazevExports::KyPrimitiveTableGetIndexForValueIntV21(ints.get(), c.value, &index), 0);
        EXPECT_EQ(index, c.index) << c.value;
    }
    LibraryTest::ValueArray three(std::vector<int32_t>{1, 2, 3});
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInt(ints.get(), three.record()), 9);
    KyStringBuffer cut = *values.record();
    cut.header.size = 6;
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInt(ints.get(), &cut), 9);
    int32_t value = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueAtIntV21(ints.get(), 9, &value), 0);
    EXPECT_EQ(value, 20) << "the refused loads changed nothing; past the end reads the last entry";

    const std::vector<float> numbers{0.5f, 1.5f, 2.5f};
    ClientTable v21(nullptr, 1, 3), vector(nullptr, 1, 3);
    LibraryTest::ValueArray floats(numbers);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableFloatV21(v21.get(), floats.record(), 1), 0);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableFloat(vector.get(), &numbers, 1), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveTableLoadValueTableFloat(vector.get(), nullptr, 1), 6);
    for (uint16_t i = 0; i < 3; ++i) {
        float a = -1, b = -1;
        EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueAtFloatV21(v21.get(), i, &a), 0);
        EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueAtFloatV21(vector.get(), i, &b), 0);
        EXPECT_EQ(a, numbers[i]);
        EXPECT_EQ(b, numbers[i]);
    }
    uint16_t index = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetIndexForValueFloatV21(v21.get(), 1.0f, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(RazevExports::KyPrimitiveTableGetValueAtIntV21(v21.get(), 0, &value), 10) << "a float table";
}

TEST(TableExports, TheTUIDIsMadeOnceAndIsTheTablesOwn)
{
    ClientTable a, b;
    const tString first = TUIDOf(a.get());
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(TUIDOf(a.get()), first);
    EXPECT_NE(TUIDOf(b.get()), first);
}

// The client's destruction gives back only its own use: a registered table
// lives on in the registry and ends when the registry lets it go (a second
// delete shows under the address sanitizer, a table never deleted under the
// leak sanitizer).
TEST(TableExports, ADestroyedTableLivesOnWhileRegistered)
{
    int wrapper = 0;
    void* table = RazevExports::KyPrimitiveTableConstructor(&wrapper);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(RazevExports::KyPrimitiveTableInitializeV21(table, 0, 3), 0);
    ASSERT_EQ(Add(u"kept by the registry", table), 0);
    RazevExports::KyPrimitiveTableDestructor(table);
    const Found found = ByName(u"kept by the registry");
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.wrapper, &wrapper);
    Remove(u"kept by the registry");
    EXPECT_EQ(ByName(u"kept by the registry").status, 20);
    RazevExports::KyPrimitiveTableDestructor(nullptr);
}

// A table used by a primitive: the client's destruction, the registry's
// removal and the primitive's detach or end each give back one use, and the
// table ends with the last, once.
TEST(TableExports, ATableAttachedDetachedRemovedAndDestroyedEndsOnce)
{
    int wrapper = 0;
    void* table = RazevExports::KyPrimitiveTableConstructor(&wrapper);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(RazevExports::KyPrimitiveTableInitializeV21(table, 0, 4), 0);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInterpolatedInt(table, 0, 30), 0);
    ASSERT_EQ(Add(u"attached", table), 0);
    void* slider = RazevExports::KyPrimitiveSliderConstructor(nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(RazevExports::KyPrimitiveControlSetAlternateTable(slider, table), 0);
    int32_t value = -1;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueAtInt32V21(slider, 3, &value), 0);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(RazevExports::KyPrimitiveControlDetachFromAlternateTable(slider), 0);
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsUsingAlternateTable(slider));
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsInitializedByProcessorModeler(slider));
    Remove(u"attached");
    RazevExports::KyPrimitiveTableDestructor(table);
    RazevExports::KyPrimitiveSliderDestructor(slider);
}

TEST(TableExports, ATableDestroyedWhileAttachedEndsWithItsPrimitive)
{
    void* table = RazevExports::KyPrimitiveTableConstructor(nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(RazevExports::KyPrimitiveTableInitializeV21(table, 0, 4), 0);
    ASSERT_EQ(RazevExports::KyPrimitiveTableLoadValueTableInterpolatedInt(table, 0, 30), 0);
    void* slider = RazevExports::KyPrimitiveSliderConstructor(nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(RazevExports::KyPrimitiveControlSetAlternateTable(slider, table), 0);
    RazevExports::KyPrimitiveTableDestructor(table);
    // The primitive's use keeps the table: it still reads through it.
    int32_t value = -1;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueAtInt32V21(slider, 2, &value), 0);
    EXPECT_EQ(value, 20);
    RazevExports::KyPrimitiveSliderDestructor(slider);
}
