// The value table record: interpolation, lookups, entry texts, refusals,
// empty and text tables, and the value-table chunk format.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyPrimitiveTableRecord.h"

using Bytes = std::vector<uint8_t>;
using Record = KyPrimitiveTableRecord;

namespace {

std::vector<int32_t> IntCells(const Record& table)
{
    uint16_t size = 0;
    table.GetValueTableSize(size);
    std::vector<int32_t> cells;
    for (uint16_t i = 0; i < size; ++i) {
        int32_t value = 0;
        table.GetValueAt(i, value);
        cells.push_back(value);
    }
    return cells;
}

std::vector<tString> Texts(const Record& table, int32_t length)
{
    uint16_t size = 0;
    table.GetValueTableSize(size);
    std::vector<tString> texts;
    for (uint16_t i = 0; i < size; ++i) {
        tString text;
        table.GetValueAt(i, text, length);
        texts.push_back(text);
    }
    return texts;
}

Bytes Write(const Record& table)
{
    CIFFHelper::CStreamCalcSize sizing;
    {
        CIFFHelper helper(sizing);
        table.WriteTable(helper);
    }
    Bytes bytes(static_cast<size_t>(sizing.HighWaterMark()));
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    table.WriteTable(helper);
    return bytes;
}

bool Read(Record& table, Bytes bytes)
{
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    return table.ReadTable(helper);
}

}  // namespace

TEST(KyPrimitiveTableRecordTest, IntegerInterpolationFallsEvenlyEitherWay)
{
    struct Case {
        int32_t start;
        int32_t end;
        uint16_t size;
        int32_t result;
        std::vector<int32_t> cells;
    };
    const Case cases[] = {
        {0, 100, 11, 0, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {0, 10, 4, 0, {0, 3, 7, 10}},
        {100, 0, 11, 0, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
        {10, 0, 4, 0, {10, 7, 3, 0}},
        {-5, 5, 3, 0, {-5, 0, 5}},
        {5, 5, 3, 19, {0, 0, 0}},
        {5, 6, 1, 42, {0}},
        {5, 5, 1, 0, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " over " << c.size);
        Record table;
        ASSERT_EQ(table.Initialize(kTYP_Integer, c.size), 0);
        EXPECT_EQ(table.LoadValueTableInterpolated(c.start, c.end), c.result);
        EXPECT_EQ(IntCells(table), c.cells);
    }
    Record table;
    table.Initialize(kTYP_Integer, 11);
    table.LoadValueTableInterpolated(100, 0);
    EXPECT_EQ(Texts(table, kSTRLEN_Full)[1], u"90") << "texts follow the cells";
}

TEST(KyPrimitiveTableRecordTest, FloatInterpolationWritesTextsWithItsDecimals)
{
    Record table;
    table.Initialize(kTYP_Float, 5);
    ASSERT_EQ(table.LoadValueTableInterpolated(0.0f, 1.0f, 2), 0);
    const std::vector<tString> expected{u"0.00", u"0.25", u"0.50", u"0.75", u"1.00"};
    EXPECT_EQ(Texts(table, kSTRLEN_Full), expected);
    EXPECT_EQ(Texts(table, kSTRLEN_Medium), expected);
    EXPECT_EQ(Texts(table, kSTRLEN_Short), expected);
    float value = 0;
    table.GetValueAt(3, value);
    EXPECT_EQ(value, 0.75f);
    table.Reset();
    table.Initialize(kTYP_Float, 3);
    table.LoadValueTableInterpolated(1.0f, -1.0f, 1);
    EXPECT_EQ(Texts(table, kSTRLEN_Full), (std::vector<tString>{u"1.0", u"0.0", u"-1.0"}));
    bool defined = false;
    int32_t intStart = 9, intEnd = 9, decimals = 0;
    float floatStart = 9, floatEnd = 9;
    table.SetFlag(Record::kRangeDefined, true);
    table.GetCalculationRange(defined, intStart, intEnd, floatStart, floatEnd, decimals);
    EXPECT_TRUE(defined);
    EXPECT_EQ(floatStart, 1.0f);
    EXPECT_EQ(floatEnd, -1.0f);
    EXPECT_EQ(decimals, 1);
    EXPECT_EQ(intStart + intEnd, 0);
}

// An interpolated table formats an entry's texts only when they are asked
// for: they, and the written table, are those of the same entries loaded one
// by one with their texts made at once.
TEST(KyPrimitiveTableRecordTest, InterpolatedTextsAreThoseOfEntriesLoadedOneByOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int32_t type;
        uint16_t size;
        float start, end;  // integers for integer tables
        int32_t decimals;
    };
    const Case cases[] = {
        {kTYP_Integer, 5, 0, 40, 0},
        {kTYP_Integer, 2, -7, 7, 0},
        {kTYP_Integer, 7, 100, 0, 0},
        {kTYP_Integer, 1000, -3, 3, 0},
        {kTYP_Integer, 65535, -2147483648.0f, 2147483520.0f, 0},
        {kTYP_Float, 5, 0, 1, 2},
        {kTYP_Float, 1001, -1, 2, 3},
        {kTYP_Float, 300, 1e30f, -1e30f, 0},  // "%f", held at 39 characters
        {kTYP_Float, 65535, 0, 1, 7},
        {kTYP_Float, 9, -0.5f, 0.5f, 258},  // decimals taken as a byte
        {kTYP_Float, 3, 0, nan, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.size << " entries from " << c.start << " to "
                                        << c.end << ", " << c.decimals << " decimals");
        Record lazy;
        Record eager;
        ASSERT_EQ(lazy.Initialize(c.type, c.size), 0);
        ASSERT_EQ(eager.Initialize(c.type, c.size), 0);
        if (c.type == kTYP_Integer) {
            ASSERT_EQ(lazy.LoadValueTableInterpolated(static_cast<int32_t>(c.start), static_cast<int32_t>(c.end)), 0);
            const std::vector<int32_t> cells = IntCells(lazy);
            for (uint16_t i = 0; i < c.size; ++i)
                eager.LoadValueAt(i, cells[i], true);
        } else {
            ASSERT_EQ(lazy.LoadValueTableInterpolated(c.start, c.end, c.decimals), 0);
            for (uint16_t i = 0; i < c.size; ++i) {
                float value = 0;
                lazy.GetValueAt(i, value);
                eager.LoadValueAt(i, value, c.decimals, true);
            }
        }
        for (int32_t length : {kSTRLEN_Short, kSTRLEN_Medium, kSTRLEN_Full})
            EXPECT_EQ(Texts(lazy, length), Texts(eager, length)) << "length " << length;
        EXPECT_EQ(Write(lazy), Write(eager));
    }
}

// Changing one entry of an interpolated table keeps the texts of the others;
// a value loaded without its text keeps the interpolated one.
TEST(KyPrimitiveTableRecordTest, AnInterpolatedTableChangesEntryByEntry)
{
    Record table;
    table.Initialize(kTYP_Integer, 5);
    table.LoadValueTableInterpolated(0, 40);
    table.LoadValueAt(1, 11, false);
    table.LoadValueAt(2, u"two");
    table.LoadValueAt(3, 33, true);
    EXPECT_EQ(IntCells(table), (std::vector<int32_t>{0, 11, 20, 33, 40}));
    EXPECT_EQ(Texts(table, kSTRLEN_Full), (std::vector<tString>{u"0", u"10", u"two", u"33", u"40"}));
    // Without its texts made, a new interpolation leaves the texts as they were.
    table.SetFlag(Record::kMakeTexts, false);
    table.LoadValueTableInterpolated(40, 0);
    EXPECT_EQ(IntCells(table), (std::vector<int32_t>{40, 30, 20, 10, 0}));
    EXPECT_EQ(Texts(table, kSTRLEN_Full), (std::vector<tString>{u"0", u"10", u"two", u"33", u"40"}));
    table.SetFlag(Record::kMakeTexts, true);
    table.LoadValueTableInterpolated(-4, 4);
    table.SetFlag(Record::kMakeTexts, false);
    table.LoadValueTableInterpolated(0, 8);
    table.LoadValueAt(0, u"zero");
    EXPECT_EQ(Texts(table, kSTRLEN_Full), (std::vector<tString>{u"zero", u"-2", u"0", u"2", u"4"}));
    table.Reset();
    table.Initialize(kTYP_Integer, 3);
    EXPECT_EQ(Texts(table, kSTRLEN_Full), (std::vector<tString>{u"", u"", u""}));
}

TEST(KyPrimitiveTableRecordTest, EntryTextsDeriveFromTheFullText)
{
    struct Case {
        tString full;
        tString medium;
        tString shortText;
    };
    for (const Case& c : {Case{u"123456789", u"12345678", u"1234"}, Case{u"12.345", u"12.345", u"12.34"},
                          Case{u"1.2.3.4.5", u"1.2.3.4.", u"1.2.3.4"}, Case{u"ab", u"ab", u"ab"}}) {
        const Record::TextEntry entry = KyTableTexts(c.full);
        EXPECT_EQ(entry.fullText, c.full);
        EXPECT_EQ(entry.mediumText, c.medium);
        EXPECT_EQ(entry.shortText, c.shortText);
    }
    Record table;
    table.Initialize(kTYP_Integer, 2);
    table.LoadValueAt(1, 123456789, true);
    EXPECT_EQ(Texts(table, kSTRLEN_Short)[1], u"1234");
    EXPECT_EQ(Texts(table, kSTRLEN_Medium)[1], u"12345678");
    EXPECT_EQ(Texts(table, 7)[1], u"123456789");
    table.LoadValueAt(0, 12.345f, 3, true);
    EXPECT_EQ(Texts(table, kSTRLEN_Short)[0], u"12.34");
    EXPECT_EQ(KyTableFloatText(2.5f, 0), u"2.500000");
    EXPECT_EQ(KyTableFloatText(3e38f, 2).size(), 39u) << "cut at 39 characters";
    EXPECT_EQ(KyTableIntegerText(-42), u"-42");
}

TEST(KyPrimitiveTableRecordTest, LookupsSearchTheCells)
{
    Record table;
    table.Initialize(kTYP_Integer, 4);
    ASSERT_EQ(table.LoadValueTable(std::vector<int32_t>{0, 10, 20, 30}), 0);
    struct Case {
        int32_t value;
        int32_t result;
        uint16_t index;
        int32_t exactResult;
        uint16_t exactIndex;
    };
    for (const Case& c : {Case{25, 0, 3, 20, 0}, Case{-5, 0, 0, 20, 0}, Case{99, 0, 3, 20, 0}, Case{20, 0, 2, 0, 2},
                          Case{0, 0, 0, 0, 0}}) {
        uint16_t index = 77;
        EXPECT_EQ(table.GetIndexForValue(c.value, index), c.result) << c.value;
        EXPECT_EQ(index, c.index) << c.value;
        EXPECT_EQ(table.FindExactIndex(c.value, index), c.exactResult) << c.value;
        EXPECT_EQ(index, c.exactIndex) << c.value;
    }
    uint16_t index = 0;
    EXPECT_EQ(table.GetIndexForValue(1.0f, index), 10) << "the float form asks a float table";
    int32_t value = 0;
    EXPECT_EQ(table.GetValueAt(200, value), 0);
    EXPECT_EQ(value, 30) << "an index past the end reads the last cell";
    float floatValue = 0;
    EXPECT_EQ(table.GetValueAt(0, floatValue), 10);

    Record texts;
    texts.Initialize(kTYP_Text, 3);
    texts.LoadValueTable(std::vector<tString>{u"Off", u"Low", u"High"});
    EXPECT_EQ(texts.GetIndexForValue(u"High", index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(texts.GetIndexForValue(u"high", index), 20);
}

TEST(KyPrimitiveTableRecordTest, RefusalsChangeNothing)
{
    Record table;
    uint16_t size = 0;
    EXPECT_EQ(table.GetValueTableSize(size), 7);
    EXPECT_EQ(size, 0xFFFF);
    EXPECT_EQ(table.LoadValueAt(0, 5, true), 7);
    EXPECT_EQ(table.Initialize(6, 10), 9);
    EXPECT_EQ(table.Initialize(kTYP_Integer, 3), 0);
    EXPECT_EQ(table.Initialize(kTYP_Integer, 3), 8);
    EXPECT_EQ(table.LoadValueTable(std::vector<int32_t>{1, 2}), 9);
    EXPECT_EQ(table.LoadValueTable(std::vector<int32_t>{1, 2, 3}), 0);

    table.SetFlag(Record::kShared, true);
    EXPECT_EQ(table.LoadValueAt(0, 9, true), 34);
    EXPECT_EQ(table.LoadValueTableInterpolated(0, 9), 34);
    EXPECT_EQ(table.Reset(), 34);
    EXPECT_EQ(IntCells(table), (std::vector<int32_t>{1, 2, 3}));
    table.SetFlag(Record::kShared, false);

    table.SetFlag(Record::kPermanent, true);
    EXPECT_EQ(table.Reset(), 0);
    EXPECT_EQ(IntCells(table), (std::vector<int32_t>{1, 2, 3})) << "a permanent table ignores a reset";
    table.SetFlag(Record::kPermanent, false);
    table.Reset();
    EXPECT_EQ(table.Flags(), Record::kMakeTexts);

    Record algorithmic;
    algorithmic.Initialize(kTYP_AlgorithmicInteger, 500);
    algorithmic.GetValueTableSize(size);
    EXPECT_EQ(size, 1);
    algorithmic.GetVirtualValueTableSize(size);
    EXPECT_EQ(size, 500);
    EXPECT_EQ(algorithmic.LoadValueTableInterpolated(0, 9), 37);
    EXPECT_EQ(algorithmic.LoadValueAt(40, 8, false), 0);
    int32_t value = 0;
    algorithmic.GetValueAt(300, value);
    EXPECT_EQ(value, 8);
    algorithmic.SetValueIsCalculatedByTable(true);
    algorithmic.GetValueAt(300, value);
    EXPECT_EQ(value, 0);
}

TEST(KyPrimitiveTableRecordTest, EmptyAndTextTablesNeverTouchACell)
{
    Record empty;
    ASSERT_EQ(empty.Initialize(kTYP_Integer, 0), 0);
    int32_t value = 5;
    uint16_t index = 5;
    tString text;
    EXPECT_EQ(empty.LoadValueAt(0, 1, true), 9);
    EXPECT_EQ(empty.LoadValueAt(0, u"x"), 9);
    EXPECT_EQ(empty.GetValueAt(0, value), 9);
    EXPECT_EQ(empty.GetValueAt(0, text, kSTRLEN_Full), 9);
    EXPECT_EQ(empty.LoadValueTableInterpolated(0, 10), 9);
    EXPECT_EQ(empty.GetIndexForValue(3, index), 9);
    EXPECT_EQ(empty.FindExactIndex(3, index), 9);
    EXPECT_EQ(empty.LoadValueTable(std::vector<int32_t>{}), 9);

    Record texts;
    ASSERT_EQ(texts.Initialize(kTYP_Text, 2), 0);
    EXPECT_EQ(texts.LoadValueAt(1, 7, true), 10);
    EXPECT_EQ(texts.LoadValueAt(1, 7.0f, 2, true), 10);
    EXPECT_EQ(texts.LoadValueTable(std::vector<int32_t>{1, 2}), 10);
    EXPECT_EQ(texts.LoadValueTableInterpolated(0, 5), 10);
    EXPECT_EQ(texts.LoadValueAt(1, u"Solo"), 0);
    EXPECT_EQ(Texts(texts, kSTRLEN_Full), (std::vector<tString>{u"", u"Solo"}));
}

TEST(KyPrimitiveTableRecordTest, UseCountsCountOnlyOnceSharingIsActive)
{
    if (Record::SharingActive())
        GTEST_SKIP() << "sharing was made active earlier in this process";
    Record table;
    EXPECT_EQ(table.AddRef(), 1);
    EXPECT_EQ(table.Release(), 0);
    EXPECT_EQ(table.UseCount(), 1) << "before any surface registered, a release changes nothing";
}

TEST(KyPrimitiveTableRecordTest, WrittenTablesAreTheHandComputedBytes)
{
    Record integers;
    integers.DropTexts();
    integers.Initialize(kTYP_Integer, 2);
    integers.LoadValueTable(std::vector<int32_t>{5, -1});
    integers.SetTableTUID(u"T");
    const Bytes expectedIntegers{
        0x54, 0x53, 0x49, 0x4C, 0x38, 0, 0,    0,    0x6C, 0x62, 0x74, 0x76,  // list, 56, "lbtv"
        0x68, 0x62, 0x74, 0x76, 0x18, 0, 0,    0,                             // "hbtv", 24
        1,    0,    0,    0,    2,    0, 0xFF, 0xFF,           // initialized, type 0, size 2, no virtual size
        0,    0,    0,    0,    0,    0, 1,    0,    0,    0,  // flags 08 10 20 40, algorithm id
        1,    0,    0,    0,    0x54, 0,                       // tuid "T"
        5,    0,    0,    0,    2,    2, 2,    2,              // entry 0
        0xFF, 0xFF, 0xFF, 0xFF, 2,    2, 2,    2,              // entry 1
        1,    1,    1,    1};                                  // end mark
    EXPECT_EQ(Write(integers), expectedIntegers);

    Record texts;
    texts.Initialize(kTYP_Text, 1);
    texts.LoadValueAt(0, u"ab");
    const Bytes expectedTexts{0x54, 0x53, 0x49, 0x4C, 0x42, 0, 0,    0,    0x6C, 0x62, 0x74, 0x76,  // list, 66, "lbtv"
                              0x68, 0x62, 0x74, 0x76, 0x16, 0, 0,    0,                             // "hbtv", 22
                              1,    0,    2,    0,    1,    0, 0xFF, 0xFF,           // initialized, type 2, size 1
                              0,    0,    1,    0,    0,    0, 0,    0,    0,    0,  // make texts set
                              0,    0,    0,    0,                                   // no tuid
                              2,    0,    0,    0,    0x61, 0, 0x62, 0,              // full
                              2,    0,    0,    0,    0x61, 0, 0x62, 0,              // medium
                              2,    0,    0,    0,    0x61, 0, 0x62, 0,              // short
                              2,    2,    2,    2,    1,    1, 1,    1};
    EXPECT_EQ(Write(texts), expectedTexts);

    Record range;
    range.DropTexts();
    range.SetFlag(Record::kRangeDefined, true);
    range.Initialize(kTYP_Integer, 4);
    range.LoadValueTableInterpolated(0, 3);
    range.SetTableTUID(u"");
    const Bytes expectedRange{0x54, 0x53, 0x49, 0x4C, 0x2E, 0, 0,    0,    0x6C, 0x62, 0x74, 0x76,  // list, 46, "lbtv"
                              0x68, 0x62, 0x74, 0x76, 0x16, 0, 0,    0,                             // "hbtv", 22
                              1,    0,    0,    0,    4,    0, 0xFF, 0xFF,           // initialized, type 0, size 4
                              0,    0,    0,    0,    1,    0, 1,    0,    0,    0,  // range defined, no texts
                              0,    0,    0,    0,                                   // empty tuid
                              0,    0,    0,    0,    3,    0, 0,    0,              // the two ends
                              1,    1,    1,    1};
    EXPECT_EQ(Write(range), expectedRange) << "a range table travels as its two ends";
}

TEST(KyPrimitiveTableRecordTest, EveryValueTypeComesBackUnchanged)
{
    struct Case {
        const char* name;
        std::function<void(Record&)> build;
    };
    const Case cases[] = {
        {"integers",
         [](Record& t) {
             t.Initialize(kTYP_Integer, 3);
             t.LoadValueTable(std::vector<int32_t>{-7, 0, 1 << 30});
             t.LoadValueAt(1, u"s", u"medium", u"full text");
         }},
        {"floats",
         [](Record& t) {
             t.Initialize(kTYP_Float, 4);
             t.LoadValueTableInterpolated(-1.0f, 2.0f, 3);
             t.SetAlgorithmId(9);
         }},
        {"texts",
         [](Record& t) {
             t.Initialize(kTYP_Text, 2);
             t.LoadValueTable(std::vector<tString>{u"Left", u"Right \U0001F600"});
         }},
        {"algorithmic integer",
         [](Record& t) {
             t.Initialize(kTYP_AlgorithmicInteger, 1000);
             t.LoadValueAt(0, 44, true);
             t.SetValueIsCalculatedByTable(true);
         }},
        {"algorithmic float",
         [](Record& t) {
             t.Initialize(kTYP_AlgorithmicFloat, 20);
             t.LoadValueAt(0, 0.5f, 2, true);
         }},
        {"algorithmic text",
         [](Record& t) {
             t.Initialize(kTYP_AlgorithmicText, 7);
             t.LoadValueAt(0, u"dB");
         }},
        {"integers without texts",
         [](Record& t) {
             t.DropTexts();
             t.Initialize(kTYP_Integer, 2);
             t.LoadValueTable(std::vector<int32_t>{3, 4});
         }},
        {"not initialized", [](Record&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record original;
        c.build(original);
        tString tuid;
        if (original.Flags() & Record::kInitialized) {
            original.GetTableTUID(tuid);
        }
        const Bytes bytes = Write(original);
        Record read;
        ASSERT_TRUE(Read(read, bytes));
        EXPECT_EQ(Write(read), bytes);
        EXPECT_EQ(read.Flags(), original.Flags());
        int32_t type = -1;
        int32_t readType = -2;
        EXPECT_EQ(read.GetValueType(readType), original.GetValueType(type));
        EXPECT_EQ(readType, type);
        uint16_t size = 0, readSize = 1;
        original.GetVirtualValueTableSize(size);
        read.GetVirtualValueTableSize(readSize);
        EXPECT_EQ(readSize, size);
        EXPECT_EQ(read.GetAlgorithmId(), original.GetAlgorithmId());
        EXPECT_EQ(IntCells(read), IntCells(original));
        for (int32_t length : {0, 1, 2})
            EXPECT_EQ(Texts(read, length), Texts(original, length));
        tString readTuid;
        read.GetTableTUID(readTuid);
        if (original.Flags() & Record::kInitialized) {
            EXPECT_EQ(readTuid, tuid);
        }
    }
}

TEST(KyPrimitiveTableRecordTest, ARangeTableReadBackRebuildsItsEntries)
{
    Record led;
    led.DropTexts();
    led.SetFlag(Record::kRangeDefined, true);
    led.Initialize(kTYP_Integer, 4);
    led.LoadValueTableInterpolated(0, 3);
    Record read;
    ASSERT_TRUE(Read(read, Write(led)));
    EXPECT_EQ(IntCells(read), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(read.Flags() & Record::kRangeDefined);

    Record floats;
    floats.SetFlag(Record::kRangeDefined, true);
    floats.Initialize(kTYP_Float, 5);
    floats.LoadValueTableInterpolated(0.0f, 1.0f, 2);
    Record readFloats;
    ASSERT_TRUE(Read(readFloats, Write(floats)));
    float value = 0;
    readFloats.GetValueAt(2, value);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(Texts(readFloats, kSTRLEN_Full), Texts(floats, kSTRLEN_Full));
}

TEST(KyPrimitiveTableRecordTest, ATableCutAtAnyByteIsReported)
{
    Record table;
    table.Initialize(kTYP_Integer, 3);
    table.LoadValueTableInterpolated(0, 9);
    const Bytes whole = Write(table);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Record read;
        EXPECT_FALSE(Read(read, Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)))) << cut;
    }
}

// Checking a table answers as reading it does and leaves the stream at the
// same byte, whole or cut anywhere, for every kind of table; a checked range
// table of the largest size is not rebuilt into its cells.
TEST(KyPrimitiveTableRecordTest, CheckingATableAnswersAndReadsAsReadingIt)
{
    Record range;
    range.SetFlag(Record::kRangeDefined, true);
    range.Initialize(kTYP_Integer, 65535);
    range.LoadValueTableInterpolated(-7, 70000);
    Record floatRange;
    floatRange.SetFlag(Record::kRangeDefined, true);
    floatRange.Initialize(kTYP_Float, 9);
    floatRange.LoadValueTableInterpolated(1.0f, -1.0f, 3);
    Record plain;
    plain.Initialize(kTYP_Integer, 3);
    plain.LoadValueTableInterpolated(0, 9);
    Record texts;
    texts.Initialize(kTYP_Text, 2);
    texts.LoadValueTable(std::vector<tString>{u"one", u"two"});
    Record empty;
    for (const Record* table : {&range, &floatRange, &plain, &texts, &empty}) {
        Bytes whole = Write(*table);
        whole.push_back(0x5A);  // a byte that follows the table
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
            Bytes bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
            CIFFHelper::CStreamMem readStream(bytes.data(), static_cast<int32_t>(bytes.size()));
            CIFFHelper reader(readStream);
            Record read;
            const bool readOk = read.ReadTable(reader);
            CIFFHelper::CStreamMem checkStream(bytes.data(), static_cast<int32_t>(bytes.size()));
            CIFFHelper checker(checkStream);
            Record checked;
            EXPECT_EQ(checked.CheckTable(checker), readOk) << cut;
            EXPECT_EQ(checker.Tell(), reader.Tell()) << cut;
            EXPECT_EQ(checker.Failed(), reader.Failed()) << cut;
        }
    }
    Bytes bytes = Write(range);
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    Record checked;
    ASSERT_TRUE(checked.CheckTable(helper));
    uint16_t size = 1;
    checked.GetValueTableSize(size);
    EXPECT_EQ(size, 0);
}

// An entry's texts are made when the entry is first written: those never
// written read, search and travel as empty texts, whatever the table's size.
TEST(KyPrimitiveTableRecordTest, EntriesNeverWrittenHoldEmptyTexts)
{
    struct Case {
        uint16_t size;
        std::vector<uint32_t> written;  // each gets the text "T<index % 10>"
        uint16_t firstEmpty;            // what a search for "" finds; size when none
    };
    for (const Case& c : std::vector<Case>{{3, {}, 0},
                                           {3, {0}, 1},
                                           {3, {0, 1}, 2},
                                           {3, {0, 1, 2}, 3},
                                           {3, {2}, 0},
                                           {0xFFFE, {0xFFFD}, 0},
                                           {0xFFFE, {0, 1}, 2}}) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", " + std::to_string(c.written.size()) + " written");
        Record table;
        ASSERT_EQ(table.Initialize(kTYP_Text, c.size), 0);
        std::vector<tString> expected(c.size);
        for (uint32_t index : c.written) {
            expected[index] = tString(u"T") + static_cast<char16_t>(u'0' + index % 10);
            ASSERT_EQ(table.LoadValueAt(index, expected[index]), 0);
        }
        EXPECT_EQ(Texts(table, kSTRLEN_Full), expected);
        uint16_t found = 0;
        EXPECT_EQ(table.GetIndexForValue(tString(), found), c.firstEmpty < c.size ? 0 : 20);
        if (c.firstEmpty < c.size) {
            EXPECT_EQ(found, c.firstEmpty);
        }
        for (uint32_t index : c.written) {
            EXPECT_EQ(table.GetIndexForValue(expected[index], found), 0);
            EXPECT_EQ(expected[found], expected[index]);
        }
        Record copy;
        ASSERT_TRUE(Read(copy, Write(table)));
        EXPECT_EQ(Texts(copy, kSTRLEN_Full), expected);
        EXPECT_EQ(Write(copy), Write(table));
    }
}
