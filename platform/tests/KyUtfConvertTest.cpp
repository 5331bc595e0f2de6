/*
 * Checks the converters between UTF-8, UTF-16 and UTF-32 and the KyText string functions. The
 * low-level converters advance a source and a target pointer and return a result code; the From
 * helpers turn that into the result, the units consumed and the text written, which the tables
 * compare. On a stop, both pointers must stand before the character that failed, so a caller can
 * resume there. The KyText tests cover the layer above: its buffer limit, its failure flag, null
 * and empty input, and conversions of whole strings.
 */
#include "platform/KyText.h"
#include "platform/KyUtfConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Outcome8to16 {
    tKyUtfResult result;
    // Counted in source units, here bytes; it is where a caller would go on after a stop.
    size_t consumed;
    std::u16string out;
};

// Gives the converter a target of exactly room units. What it consumed and wrote is read from how
// far the two pointers moved, so unused room does not show up in out.
Outcome8to16 From8(const std::string& in, int flags, size_t room = 64)
{
    std::u16string buffer(room, u'\0');
    const char* src = in.data();
    char16_t* dst = buffer.data();
    const tKyUtfResult r = ConvertUTF8toUTF16(&src, in.data() + in.size(), &dst, buffer.data() + room, flags);
    return {r, static_cast<size_t>(src - in.data()), buffer.substr(0, static_cast<size_t>(dst - buffer.data()))};
}

struct Outcome16to8 {
    tKyUtfResult result;
    size_t consumed;
    std::string out;
};

// Here consumed counts 16-bit units and room counts bytes, so a surrogate pair adds 2 to consumed
// and needs 4 of room.
Outcome16to8 From16(const std::u16string& in, int flags, size_t room = 64)
{
    std::string buffer(room, '\0');
    const char16_t* src = in.data();
    char* dst = buffer.data();
    const tKyUtfResult r = ConvertUTF16toUTF8(&src, in.data() + in.size(), &dst, buffer.data() + room, flags);
    return {r, static_cast<size_t>(src - in.data()), buffer.substr(0, static_cast<size_t>(dst - buffer.data()))};
}

struct Outcome32to16 {
    tKyUtfResult result;
    size_t consumed;
    std::u16string out;
};

// One source unit is a whole code point, yet it may need two units of room.
Outcome32to16 From32(const std::u32string& in, int flags, size_t room = 64)
{
    std::u16string buffer(room, u'\0');
    const char32_t* src = in.data();
    char16_t* dst = buffer.data();
    const tKyUtfResult r = ConvertUTF32toUTF16(&src, in.data() + in.size(), &dst, buffer.data() + room, flags);
    return {r, static_cast<size_t>(src - in.data()), buffer.substr(0, static_cast<size_t>(dst - buffer.data()))};
}

}  // namespace

TEST(ConvertUTF8toUTF16, TableOfWellAndIllFormedInput)
{
    struct Case {
        const char* what;
        std::string in;
        int flags;
        tKyUtfResult result;
        size_t consumed;
        std::u16string out;
    };
    // C3 A9 gives (3 << 6) + 0x29 = 0xE9. A sequence that merely ends too early is a cut source,
    // but E2 41 is ill-formed at once, because 41 cannot continue it. F4 90 80 80 would be
    // 0x110000, one past the highest code point. Lenient mode lets encoded surrogates through, ED
    // A0 80 becoming D800; overlong forms, stray continuations and values out of range fail in
    // that mode too.
    const Case cases[] = {
        {"ascii", "abc", kUTF_Strict, kUTF_Complete, 3, u"abc"},
        {"e acute", "\xC3\xA9", kUTF_Strict, kUTF_Complete, 2, u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", kUTF_Strict, kUTF_Complete, 3, u"\u20AC"},
        {"pair", "a\xF0\x9F\x8E\xB9", kUTF_Strict, kUTF_Complete, 5, u"a\U0001F3B9"},
        {"highest", "\xF4\x8F\xBF\xBF", kUTF_Strict, kUTF_Complete, 4, u"\U0010FFFF"},
        {"cut 2 of 4", "a\xF0\x9F", kUTF_Strict, kUTF_SourceCut, 1, u"a"},
        {"cut 1 of 2", "ab\xC3", kUTF_Lenient, kUTF_SourceCut, 2, u"ab"},
        {"cut with bad byte", "a\xE2\x41", kUTF_Lenient, kUTF_IllFormed, 1, u"a"},
        {"stray continuation", "a\x80z", kUTF_Lenient, kUTF_IllFormed, 1, u"a"},
        {"overlong 2", "\xC0\xAF", kUTF_Lenient, kUTF_IllFormed, 0, u""},
        {"overlong 3", "\xE0\x80\xAF", kUTF_Lenient, kUTF_IllFormed, 0, u""},
        {"overlong 4", "\xF0\x80\x80\xAF", kUTF_Lenient, kUTF_IllFormed, 0, u""},
        {"above 10FFFF", "\xF4\x90\x80\x80", kUTF_Lenient, kUTF_IllFormed, 0, u""},
        {"lead F5", "\xF5\x80\x80\x80", kUTF_Lenient, kUTF_IllFormed, 0, u""},
        {"encoded surrogate strict", "x\xED\xA0\x80", kUTF_Strict, kUTF_IllFormed, 1, u"x"},
        {"encoded surrogate lenient", "x\xED\xA0\x80y", kUTF_Lenient, kUTF_Complete, 5, u"x\xD800y"},
        {"empty", "", kUTF_Strict, kUTF_Complete, 0, u""},
    };
    for (const Case& c : cases) {
        const Outcome8to16 o = From8(c.in, c.flags);
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.consumed, c.consumed) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
    }
}

TEST(ConvertUTF8toUTF16, PairThatDoesNotFitStopsBeforeTheCharacter)
{
    // After "ab" one of the three units is left, and the pair needs two. Half a pair must not be
    // written, so the source stays at byte 2.
    const Outcome8to16 o = From8("ab\xF0\x9F\x8E\xB9", kUTF_Strict, 3);
    EXPECT_EQ(o.result, kUTF_TargetFull);
    EXPECT_EQ(o.consumed, 2u);
    EXPECT_EQ(o.out, u"ab");
}

TEST(ConvertUTF16toUTF8, TableOfPairsAndLoneSurrogates)
{
    struct Case {
        const char* what;
        std::u16string in;
        int flags;
        tKyUtfResult result;
        size_t consumed;
        std::string out;
    };
    // A high surrogate at the very end counts as a cut source in both modes, as its low half may
    // follow in the next piece. Before a letter it is ill-formed in strict mode, while lenient
    // mode encodes it alone: D83C becomes ED A0 BC. In the reversed pair the low half is written
    // and the high one then waits at the end, so one unit is consumed. The literals are split
    // before "b" because the hex escape would otherwise take it as a digit.
    const Case cases[] = {
        {"ascii", u"abc", kUTF_Strict, kUTF_Complete, 3, "abc"},
        {"e acute", u"\u00E9", kUTF_Strict, kUTF_Complete, 1, "\xC3\xA9"},
        {"pair", u"\U0001F3B9z", kUTF_Strict, kUTF_Complete, 3, "\xF0\x9F\x8E\xB9z"},
        {"highest pair", u"\U0010FFFF", kUTF_Strict, kUTF_Complete, 2, "\xF4\x8F\xBF\xBF"},
        {"high at end strict", u"a\xD83C", kUTF_Strict, kUTF_SourceCut, 1, "a"},
        {"high at end lenient", u"a\xD83C", kUTF_Lenient, kUTF_SourceCut, 1, "a"},
        {"high then letter strict",
         u"a\xD83C"
         u"b",
         kUTF_Strict, kUTF_IllFormed, 1, "a"},
        {"high then letter lenient",
         u"a\xD83C"
         u"b",
         kUTF_Lenient, kUTF_Complete, 3,
         "a\xED\xA0\xBC"
         "b"},
        {"lone low strict", u"\xDC00x", kUTF_Strict, kUTF_IllFormed, 0, ""},
        {"lone low lenient", u"\xDC00x", kUTF_Lenient, kUTF_Complete, 2, "\xED\xB0\x80x"},
        {"reversed pair lenient", u"\xDF79\xD83C", kUTF_Lenient, kUTF_SourceCut, 1, "\xED\xBD\xB9"},
        {"empty", u"", kUTF_Strict, kUTF_Complete, 0, ""},
    };
    for (const Case& c : cases) {
        const Outcome16to8 o = From16(c.in, c.flags);
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.consumed, c.consumed) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
    }
}

TEST(ConvertUTF16toUTF8, CharacterThatDoesNotFitStopsBeforeIt)
{
    // The letter uses one of three bytes and U+20AC needs three, so two free bytes are not enough.
    const Outcome16to8 o = From16(u"a\u20AC", kUTF_Strict, 3);
    EXPECT_EQ(o.result, kUTF_TargetFull);
    EXPECT_EQ(o.consumed, 1u);
    EXPECT_EQ(o.out, "a");
}

TEST(ConvertUTF, LenientLoneSurrogatesSurviveARoundTrip)
{
    // Each lone surrogate becomes three bytes and the pair four, 13 bytes in all. The high one has
    // a letter after it, since at the end it would be reported as a cut source.
    const std::u16string original = u"x\xD800y\xDFFFz\U0001F600";
    const Outcome16to8 narrow = From16(original, kUTF_Lenient);
    ASSERT_EQ(narrow.result, kUTF_Complete);
    const Outcome8to16 back = From8(narrow.out, kUTF_Lenient);
    ASSERT_EQ(back.result, kUTF_Complete);
    EXPECT_EQ(back.out, original);
}

TEST(KyText, EAcuteBecomesItsTwoUtf8Bytes)
{
    std::string narrow;
    // These functions return true on failure, so false means the whole text was converted.
    EXPECT_FALSE(KyWideToNarrow(u"caf\u00E9", narrow));
    EXPECT_EQ(narrow, "caf\xC3\xA9");
    std::u16string wide;
    EXPECT_FALSE(KyNarrowToWide(narrow.c_str(), wide));
    EXPECT_EQ(wide, u"caf\u00E9");
}

TEST(KyText, EmptyAndNullConvertToEmptyWithoutFailure)
{
    // The old content shows that the target is replaced, and that empty or null input still clears
    // it.
    std::u16string wide = u"old";
    EXPECT_FALSE(KyNarrowToWide("", wide));
    EXPECT_TRUE(wide.empty());
    wide = u"old";
    EXPECT_FALSE(KyNarrowToWide(nullptr, wide));
    EXPECT_TRUE(wide.empty());
    std::string narrow = "old";
    EXPECT_FALSE(KyWideToNarrow(u"", narrow));
    EXPECT_TRUE(narrow.empty());
}

TEST(KyText, BufferLimitOf4095UnitsCutsAndReportsFailure)
{
    struct Case {
        size_t length;
        bool failed;
        size_t kept;
    };
    // Exactly 4095 units still succeed; from 4096 on the first 4095 are kept and the call reports
    // failure.
    for (const Case& c :
         {Case{4094, false, 4094}, Case{4095, false, 4095}, Case{4096, true, 4095}, Case{5000, true, 4095}}) {
        const std::string text(c.length, 'q');
        std::u16string wide;
        EXPECT_EQ(KyNarrowToWide(text.c_str(), wide), c.failed) << c.length;
        EXPECT_EQ(wide.size(), c.kept) << c.length;
        std::string narrow;
        EXPECT_EQ(KyWideToNarrow(std::u16string(c.length, u'q').c_str(), narrow), c.failed) << c.length;
        EXPECT_EQ(narrow.size(), c.kept) << c.length;
    }
    // A two-byte character that would straddle byte 4095 is left out whole.
    std::u16string straddling(4094, u'q');
    // 4094 bytes plus 2 make 4096, one more than fits, so the result ends at 4094 and not at the
    // limit.
    straddling += u'\u00E9';
    std::string narrow;
    EXPECT_TRUE(KyWideToNarrow(straddling.c_str(), narrow));
    EXPECT_EQ(narrow, std::string(4094, 'q'));
}

TEST(KyText, WideToNarrowTableOfPairsLoneSurrogatesAndTheBufferEdge)
{
    struct Case {
        const char* what;
        std::u16string in;
        std::string out;
    };
    // A surrogate without its partner is kept as three bytes, and DBFF before a proper pair must
    // not swallow the pair's first half. A high surrogate at the end is dropped as a cut text. Of
    // the 2000 three-byte characters 1365 fit, as 1365 * 3 = 4095 fills the buffer exactly.
    const Case cases[] = {
        {"empty", u"", ""},
        {"pair", u"A\xD83D\xDE00", "\x41\xF0\x9F\x98\x80"},
        {"high surrogate before a letter", u"\xD800x", "\xED\xA0\x80x"},
        {"high surrogate before a high one", u"\xDBFF\xD83D\xDE00", "\xED\xAF\xBF\xF0\x9F\x98\x80"},
        {"lone low surrogate", u"\xDC00", "\xED\xB0\x80"},
        {"high surrogate last", u"ab\xD800", "ab"},
        {"three-byte units up to the buffer", std::u16string(2000, u'\u4e2d'),
         [] {
             std::string text;
             for (int i = 0; i < 1365; ++i)
                 text += "\xE4\xB8\xAD";
             return text;
         }()},
    };
    for (const Case& c : cases) {
        std::string narrow;
        // The return value is not compared, because the table mixes complete conversions with cut
        // ones.
        KyWideToNarrow(c.in.c_str(), narrow);
        EXPECT_EQ(narrow, c.out) << c.what;
    }
}

TEST(KyText, IllFormedInputKeepsWhatCameBeforeAndFails)
{
    std::u16string wide;
    // The byte FF never occurs in UTF-8; conversion stops there and the rest is not picked up
    // again.
    EXPECT_TRUE(KyNarrowToWide("ok\xFFrest", wide));
    EXPECT_EQ(wide, u"ok");
    std::string narrow;
    EXPECT_TRUE(KyWideToNarrow(u"ok\xD800", narrow)) << "a high surrogate at the end is a cut text";
    EXPECT_EQ(narrow, "ok");
}

TEST(KyText, WholeStringConversionsAreNotCutAtTheBuffer)
{
    // The accented letter sits at index 5000, past the 4095 units of the buffer. Its two bytes
    // become one unit, so 10002 bytes give 10001 units.
    const std::string text = std::string(5000, 'a') + "\xC3\xA9" + std::string(5000, 'b');
    const std::u16string wide = KyWideString(text);
    EXPECT_EQ(wide.size(), 10001u);
    EXPECT_EQ(wide[5000], u'\u00E9');
    EXPECT_EQ(KyWideString(text.c_str()), wide);
    EXPECT_EQ(KyNarrowString(wide), text);
    // The cast selects the overload for C strings, which must treat null as empty text.
    EXPECT_TRUE(KyWideString(static_cast<const char*>(nullptr)).empty());
}

TEST(KyText, AssignWide)
{
    std::u16string wide = u"old";
    KyAssignWide(wide, u"n\u00E9w");
    EXPECT_EQ(wide, u"n\u00E9w");
    KyAssignWide(wide, nullptr);
    EXPECT_TRUE(wide.empty());
}

TEST(ConvertUTF32toUTF16, TableOfPairsSurrogatesAndOutOfRangeValues)
{
    struct Case {
        const char* what;
        std::u32string in;
        int flags;
        tKyUtfResult result;
        size_t consumed;
        std::u16string out;
    };
    // U+1F600 less 0x10000 is F600; its upper ten bits 3D give D83D and its lower ten bits 200
    // give DE00. Lenient mode differs from the other converters here: a surrogate or a value above
    // 10FFFF is replaced by U+FFFD instead of being kept. Such values are written as numbers
    // because a character escape for them is not allowed in a literal.
    const Case cases[] = {
        {"ascii", U"abc", kUTF_Strict, kUTF_Complete, 3, u"abc"},
        {"last of the basic plane", U"\uFFFF", kUTF_Strict, kUTF_Complete, 1, u"\uFFFF"},
        {"first pair", U"\U00010000", kUTF_Strict, kUTF_Complete, 1, u"\xD800\xDC00"},
        {"emoji", U"a\U0001F600b", kUTF_Strict, kUTF_Complete, 3,
         u"a\xD83D\xDE00"
         u"b"},
        {"highest", U"\U0010FFFF", kUTF_Strict, kUTF_Complete, 1, u"\xDBFF\xDFFF"},
        {"high surrogate strict", std::u32string{U'x', 0xD800, U'y'}, kUTF_Strict, kUTF_IllFormed, 1, u"x"},
        {"high surrogate lenient", std::u32string{U'x', 0xD800, U'y'}, kUTF_Lenient, kUTF_Complete, 3, u"x\uFFFDy"},
        {"low surrogate lenient", std::u32string{0xDFFF}, kUTF_Lenient, kUTF_Complete, 1, u"\uFFFD"},
        {"above 10FFFF strict", std::u32string{U'x', 0x110000, U'y'}, kUTF_Strict, kUTF_IllFormed, 1, u"x"},
        {"above 10FFFF lenient", std::u32string{0x110000, 0xFFFFFFFF}, kUTF_Lenient, kUTF_Complete, 2, u"\uFFFD\uFFFD"},
        {"empty", U"", kUTF_Strict, kUTF_Complete, 0, u""},
    };
    for (const Case& c : cases) {
        const Outcome32to16 o = From32(c.in, c.flags);
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.consumed, c.consumed) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
    }
}

TEST(ConvertUTF32toUTF16, FullTargetStopsBeforeTheValue)
{
    // A pair needs both units: one free unit is not enough.
    const Outcome32to16 pair = From32(U"ab\U0001F600", kUTF_Strict, 3);
    EXPECT_EQ(pair.result, kUTF_TargetFull);
    EXPECT_EQ(pair.consumed, 2u);
    EXPECT_EQ(pair.out, u"ab");

    // Filling the target exactly is not yet an error; the result comes from the third letter,
    // which finds no room and stays unread.
    const Outcome32to16 single = From32(U"abc", kUTF_Strict, 2);
    EXPECT_EQ(single.result, kUTF_TargetFull);
    EXPECT_EQ(single.consumed, 2u);
    EXPECT_EQ(single.out, u"ab");
}
