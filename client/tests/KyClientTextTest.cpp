/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32 and the buffer records that carry texts
 * and pointer lists between client and library. A record's owner points at the live header, which
 * is either the record's own or a separate heap block, and that header's functions allocate and
 * free the data. The two helpers for the library's side write through a view of a client record or
 * hand over a heap header. Where ownership matters, CountingHeap counts the calls; its counters
 * are shared, so a test resets them before it starts.
 */
#include "client/KyClientText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tests/KyCountingHeap.h"

namespace {

using CountingHeap = KyCountingHeap;

// The bytes of a record's live data.
std::vector<uint8_t> Bytes(const KyStringBuffer& record)
{
    // Reads through owner, because the record's own header is empty when the data hangs on a heap
    // header; size is in bytes and includes a text's terminator.
    const KyStringBufferHeader& live = *record.owner;
    const auto* data = static_cast<const uint8_t*>(live.data);
    return data != nullptr ? std::vector<uint8_t>(data, data + live.size) : std::vector<uint8_t>();
}

// What the library does with a client's result record: writes the text
// through a view, so the data lands in the client's heap.
void LibraryWritesText(KyStringBuffer* clientRecord, const tString& text)
{
    KyStringBuffer view;
    // With false the view only borrows the client's header; with true, as in the receiver test
    // below, releasing it would free the header as well.
    KyStringBufferShare(&view, clientRecord->owner, false);
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(KyStringFromWString(&view, text));
    KyStringBufferRelease(&view);  // a view frees nothing
}

// A string the library makes and hands over: a heap header of its own heap.
KyStringBufferHeader* LibraryMadeString(const tString& text)
{
    KyStringBuffer record;
    CountingHeap::InitRecord(&record, kKyBufferHeapHeader);
    EXPECT_TRUE(KyStringFromWString(&record, text));
    // The local record is left unreleased on purpose of the handover: the heap header outlives it,
    // and whoever receives the pointer has to free it.
    return record.owner;
}

}  // namespace

TEST(KyClientText, WideFromUtf8ConvertsWholeTextsAndStopsAtIllFormedInput)
{
    struct Case {
        const char* what;
        std::string in;
        tString out;
    };
    // In the third case the two-byte character takes bytes 4094 and 4095, so a cut after 4095
    // bytes would split it. For U+1F600, subtracting 0x10000 leaves 0xF600; its upper ten bits,
    // 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    const Case cases[] = {
        {"empty", "", u""},
        {"5000 ascii, whole", std::string(5000, 'a'), tString(5000, u'a')},
        {"past 4095 around a two-byte character", std::string(4094, 'a') + "\xC3\xA9" + std::string(3000, 'b'),
         tString(4094, u'a') + u"\u00E9" + tString(3000, u'b')},
        {"encoded surrogate stops, text before kept", "ok\xED\xA0\x80rest", u"ok"},
        {"stray byte stops", "ok\xFFrest", u"ok"},
        {"cut at the end is dropped", "ab\xF0\x9F", u"ab"},
        {"U+1F600 as a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideFromUtf8(c.in.c_str()), c.out) << c.what;
    EXPECT_EQ(WideFromUtf8(nullptr), u"");
}

TEST(KyClientText, Utf8FromWideEncodesLoneSurrogatesAndWholeTexts)
{
    struct Case {
        const char* what;
        tString in;
        std::string out;
    };
    // A lone surrogate becomes three bytes, but a high one at the very end is dropped. The way
    // back is not symmetric: WideFromUtf8 stops at the bytes ED A0 80 written here for 0xD800.
    const Case cases[] = {
        {"empty", u"", ""},
        {"lone low surrogate", u"\xDC00", "\xED\xB0\x80"},
        {"lone high surrogate before a letter",
         u"\xD800"
         u"a",
         "\xED\xA0\x80"
         "a"},
        {"high surrogate at the end is dropped", u"ok\xD800", "ok"},
        {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"5000 three-byte characters, whole", tString(5000, u'\u20AC'),
         [] {
             std::string s;
             for (int i = 0; i < 5000; ++i)
                 s += "\xE2\x82\xAC";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        // The pointer and the string overload must give the same result.
        EXPECT_EQ(Utf8FromWide(c.in.c_str()), c.out) << c.what;
        EXPECT_EQ(Utf8FromWide(c.in), c.out) << c.what;
    }
    // The cast selects the pointer overload; a bare nullptr could also be taken for a string
    // argument.
    EXPECT_EQ(Utf8FromWide(static_cast<const char16_t*>(nullptr)), "");
    // The round trip of a character outside the basic plane gives its four bytes back.
    EXPECT_EQ(Utf8FromWide(WideFromUtf8("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
}

TEST(KyClientText, WideFromUtf32PairsAndReplacesIllFormedValues)
{
    struct Case {
        const char* what;
        std::u32string in;
        tString out;
    };
    // An ill-formed value turns into one U+FFFD and the conversion goes on, whereas the UTF-8
    // reader stops. The two bad strings are built from numbers because a literal cannot name such
    // characters.
    const Case cases[] = {
        {"empty", U"", u""},
        {"basic plane", U"a\u00E9\uFFFF", u"a\u00E9\uFFFF"},
        {"U+1F600 as a pair", U"\U0001F600", u"\xD83D\xDE00"},
        {"surrogate value", std::u32string{U'a', 0xDC00, U'b'}, u"a\uFFFDb"},
        {"above U+10FFFF", std::u32string{U'a', 0x110000, U'b'}, u"a\uFFFDb"},
        {"5000 pairs, whole", std::u32string(5000, U'\U0001F600'),
         [] {
             tString s;
             for (int i = 0; i < 5000; ++i)
                 s += u"\xD83D\xDE00";
             return s;
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideFromUtf32(c.in.c_str()), c.out) << c.what;
    EXPECT_EQ(WideFromUtf32(nullptr), u"");
}

TEST(KyClientText, KyStringFromUtf8StoresTheTextWithItsTerminator)
{
    struct Case {
        const char* what;
        const char* in;
        tString text;
    };
    // Kept in a named variable because the case below stores only its c_str() pointer.
    const std::string long5000(5000, 'x');
    const Case cases[] = {
        {"null", nullptr, u""},
        {"empty", "", u""},
        {"two-byte character", "h\xC3\xA9", u"h\u00E9"},
        {"5000 characters", long5000.c_str(), tString(5000, u'x')},
    };
    for (const Case& c : cases) {
        KyStringBuffer record;
        ASSERT_TRUE(KyStringFromUtf8(&record, c.in, false)) << c.what;
        EXPECT_EQ(record.owner, &record.header) << c.what;
        EXPECT_EQ(record.header.tag, kKyStringBufferTag) << c.what;
        ASSERT_EQ(record.header.size, 2 * (c.text.size() + 1)) << c.what;
        // Starts as zeros, so after the text is copied in, the last two bytes already stand for
        // the terminator.
        std::vector<uint8_t> expected(record.header.size, 0);
        std::memcpy(expected.data(), c.text.data(), 2 * c.text.size());
        EXPECT_EQ(Bytes(record), expected) << c.what;
        EXPECT_EQ(KyStringToWide(&record), c.text) << c.what;
        // A null input reads back as an empty text, and a std::string cannot be compared with a
        // null pointer.
        EXPECT_EQ(KyStringToUtf8String(&record), c.in != nullptr ? c.in : "") << c.what;
        KyStringBufferRelease(&record);
    }

    KyStringBuffer fromObject;
    ASSERT_TRUE(KyStringFromUtf8String(&fromObject, std::string("caf\xC3\xA9"), false));
    EXPECT_EQ(KyStringToWide(&fromObject), u"caf\u00E9");
    KyStringBufferRelease(&fromObject);
}

TEST(KyClientText, KyStringFromUtf8OnTheHeapMakesAHeaderTheReceiverTakesOver)
{
    KyStringBuffer record;
    ASSERT_TRUE(KyStringFromUtf8(&record, "abc", true));
    ASSERT_NE(record.owner, &record.header);
    // Three characters and the terminator, two bytes each.
    EXPECT_EQ(record.owner->size, 8u);
    EXPECT_EQ(record.header.data, nullptr) << "the record itself holds nothing";

    // The receiver takes the heap header over; the header block and then the
    // data are freed through the functions the header carries (ASan checks).
    KyStringBuffer receiver;
    KyStringBufferShare(&receiver, record.owner, true);
    EXPECT_EQ(KyStringToWide(&receiver), u"abc");
    // The header that record.owner points at is gone after this, so record must not be released or
    // read again.
    KyStringBufferRelease(&receiver);
}

TEST(KyClientText, KyStringToWideOfAnEmptyRecordIsEmpty)
{
    KyStringBuffer record;
    KyStringBufferInit(&record);
    EXPECT_EQ(KyStringToWide(&record), u"");
    EXPECT_EQ(KyStringToUtf8String(&record), "");
}

TEST(KyClientText, TextArgumentOfNoCharactersCrossesAsTwoBytes)
{
    const tString texts[] = {u"", u"abc", tString(5000, u'z')};
    for (const tString& text : texts) {
        KyTextArgument argument(text);
        KyStringBuffer* record = argument.record();
        EXPECT_EQ(record->owner, &record->header);
        // An empty text still carries its terminator, so the size is 2 and not 0.
        ASSERT_EQ(record->header.size, 2 * (text.size() + 1));
        EXPECT_EQ(KyStringBufferText(record)[text.size()], 0);
        EXPECT_EQ(KyStringToWide(record), text);
    }
    KyTextArgument null(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(null.record()->header.size, 2u);
}

TEST(KyClientText, TextResultReplacesTheCallersStringWhateverTheStatus)
{
    struct Case {
        const char* what;
        bool writes;
        int32_t status;
        tString expected;
    };
    // The status does not decide what is delivered: 9 still brings the text, and with nothing
    // written the caller's old text is cleared.
    const Case cases[] = {
        {"text and success", true, 0, u"new \u00E9 text"},
        {"text and a failure status", true, 9, u"new \u00E9 text"},
        {"no text and a failure status", false, 20, u""},
    };
    for (const Case& c : cases) {
        tString target = u"the caller's old text";
        KyTextResult result;
        if (c.writes)
            LibraryWritesText(result.record(), u"new \u00E9 text");
        EXPECT_EQ(result.Deliver(c.status, target), c.status) << c.what;
        EXPECT_EQ(target, c.expected) << c.what;
    }
}

TEST(KyClientText, ListsConvertThroughTheArraysOwnFunctions)
{
    int values[3];
    const std::vector<void*> list = {&values[0], nullptr, &values[2]};

    CountingHeap::Reset();
    KyStringBuffer array;
    CountingHeap::InitRecord(&array, 0);
    ASSERT_TRUE(KyArrayFromList(&array, list));
    EXPECT_EQ(CountingHeap::allocations, 1) << "sized through the array's own functions";
    EXPECT_EQ(array.header.size, 24u);
    EXPECT_EQ(KyArrayToList(&array), list);

    // Refilled with fewer values: resized, not appended.
    ASSERT_TRUE(KyArrayFromList(&array, std::vector<void*>{&values[1]}));
    // Going from 24 to 8 bytes resizes the block the array already has.
    EXPECT_EQ(CountingHeap::reallocations, 1);
    EXPECT_EQ(KyArrayToList(&array), std::vector<void*>{&values[1]});
    ASSERT_TRUE(KyArrayFromList(&array, std::vector<void*>{}));
    EXPECT_TRUE(KyArrayToList(&array).empty());
    KyStringBufferRelease(&array);
    // Emptying the array and releasing it add up to one free for the single block.
    EXPECT_EQ(CountingHeap::frees, 1);

    KyListArgument argument(list);
    EXPECT_EQ(argument.record()->header.size, 24u);
    EXPECT_EQ(KyArrayToList(argument.record()), list);
}

TEST(KyClientText, ListReadersTakeWholeElementsOnly)
{
    KyStringBuffer array;
    KyStringBufferInit(&array);
    EXPECT_TRUE(KyArrayToList(&array).empty());
    EXPECT_TRUE(KyArrayToInts(&array).empty());

    const uint32_t ints[5] = {1, 2, 3, 0xFFFFFFFF, 5};
    ASSERT_TRUE(KyStringBufferAssignBytes(&array, 20, ints));
    EXPECT_EQ(KyArrayToInts(&array), (std::vector<uint32_t>{1, 2, 3, 0xFFFFFFFF, 5}));
    const std::vector<void*> pointers = KyArrayToList(&array);
    ASSERT_EQ(pointers.size(), 2u) << "20 bytes hold two whole 8-byte values";
    // On a little-endian machine the third and fourth integers, 3 and 0xFFFFFFFF, join into this
    // value; the last four bytes make no whole pointer and are left out.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointers[1]), uintptr_t{0xFFFFFFFF00000003});
    KyStringBufferRelease(&array);
}

TEST(KyClientText, ZeroFilledArraysAreSizedAndCleared)
{
    KyStringBuffer array;
    KyStringBufferInit(&array);
    // Filled with non-zero bytes so that the zeros found later must have been written by the calls
    // under test.
    const std::vector<uint8_t> junk(40, 0xAB);
    ASSERT_TRUE(KyStringBufferAssignBytes(&array, junk.size(), junk.data()));

    ASSERT_TRUE(KyArrayZeroBytes(&array, 5));
    EXPECT_EQ(Bytes(array), std::vector<uint8_t>(5, 0));
    // The count is in integers here, so 7 means 28 bytes; the call above counts bytes.
    ASSERT_TRUE(KyArrayZeroInts(&array, 7));
    EXPECT_EQ(Bytes(array), std::vector<uint8_t>(28, 0));
    EXPECT_EQ(KyArrayToInts(&array), std::vector<uint32_t>(7, 0));
    ASSERT_TRUE(KyArrayZeroInts(&array, 0));
    EXPECT_EQ(array.header.size, 0u);
    // Four times 2^63 is 2^65, which wraps to 0 in 64 bits and would pass for an empty array.
    EXPECT_FALSE(KyArrayZeroInts(&array, uint64_t{1} << 63)) << "a size that overflows is refused";
    KyStringBufferRelease(&array);
}

TEST(KyClientText, TakenOverStringsAreCopiedAndFreedThroughTheLibrarysHeap)
{
    CountingHeap::Reset();
    KyListResult result;
    {
        // The null entry has to come out as an empty text, so that later texts keep their
        // positions.
        const std::vector<void*> headers = {LibraryMadeString(u"first"), nullptr, LibraryMadeString(u""),
                                            LibraryMadeString(u"th\u00EErd \xD83D\xDE00")};
        ASSERT_TRUE(KyArrayFromList(result.record(), headers));
    }
    // The empty text counts as well, since its terminator needs a block.
    ASSERT_EQ(CountingHeap::allocations, 6) << "three headers and three texts on the library's heap";

    // Taking over frees the headers the array points at, so the texts returned are copies that no
    // longer depend on the library's heap.
    const std::vector<tString> texts = result.TakeOverTexts();
    EXPECT_EQ(texts, (std::vector<tString>{u"first", u"", u"", u"th\u00EErd \xD83D\xDE00"}));
    EXPECT_EQ(CountingHeap::frees, 6) << "every header block and every text went back to the library's heap";
}
