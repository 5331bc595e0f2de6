/*
 * Builds callback records byte by byte, turns them into typed forms and, for the kinds that carry
 * an answer, writes changed forms back. An image holds the kind in its first word and the
 * arguments in 8-byte slots from byte 8 on; ReadCallbackArg picks the form by the kind, and
 * HandlerArgument() is the pointer a handler would get. Slots hold addresses of buffers owned by
 * the helper structs, so those helpers have to outlive the read. The write-back tests read first,
 * alter the form as a handler would, call WriteBackCallbackArg on the record and compare its
 * bytes.
 */
#include "client/KyCallbackArgForms.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "protocol/api/public/tests/KyCallbackArgImage.h"

namespace {

using Image = KyCallbackArgImage;

// A text record as the library would hand one over; freed with the test.
struct LibraryText {
    KyStringBuffer buffer;
    // A constructor cannot use gtest's ASSERT macros, which return from the function, so a failed
    // allocation is only reported and the test runs on.
    explicit LibraryText(const std::u16string& text) { EXPECT_TRUE(KyStringFromWStringAlloc(&buffer, text, false)); }
    ~LibraryText() { KyStringBufferRelease(&buffer); }
};

// An array record holding the given bytes.
struct LibraryArray {
    // Image slots store this member's address, so the object must not move or be copied while an
    // image refers to it.
    KyStringBuffer buffer;
    LibraryArray(const void* data, size_t size)
    {
        KyStringBufferInit(&buffer);
        EXPECT_TRUE(KyStringBufferAssignBytes(&buffer, size, data));
    }
    ~LibraryArray() { KyStringBufferRelease(&buffer); }
};

// What the library does with a heap header a client wrote into a record:
// frees its data and the header through the header's own function.
std::u16string TakeOver(uint64_t slot)
{
    auto* header = reinterpret_cast<KyStringBufferHeader*>(static_cast<uintptr_t>(slot));
    KyStringBuffer taken;
    // Adopting makes the local record responsible for the header, so a slot may be taken over only
    // once; its address is dead afterwards.
    KyStringBufferAttach(&taken, header, kKyBufferAdopt);
    // The text is copied out before the release, which frees the characters it is read from.
    std::u16string text = KyStringBufferWString(&taken);
    KyStringBufferRelease(&taken);
    return text;
}

struct IntCase {
    // The length of values also tells the test how many slots to fill and how many integers to
    // compare.
    int64_t kind;
    std::vector<int32_t> values;
};

TEST(KyCallbackArgFormsTest, IntKindsReadTheLowHalfOfEachSlot)
{
    const IntCase cases[] = {
        {10, {7, -2}}, {11, {1, 2, 3}}, {12, {-1, 2, -3, 4, -5, 6}}, {13, {10, 20, 30, 40}}, {14, {41, -35}},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.kind);
        Image image(c.kind);
        // Value i lies at byte 8 + 8 * i, so the fourth value of kind 13, 40, lies at byte 32.
        for (size_t i = 0; i < c.values.size(); ++i) {
            // This has to come before the I32 call: it writes all eight bytes of the slot and
            // would otherwise wipe the value.
            image.Set(8 + 8 * i, 0xA5A5A5A5'00000000ULL, 8);  // the upper half is not part of the value
            image.I32(8 + 8 * i, c.values[i]);
        }
        KyCallbackArgForm form;
        ASSERT_TRUE(ReadCallbackArg(image.Record(), form));
        EXPECT_EQ(form.kind, c.kind);
        // The handler sees the values packed as int32_t, so ints[1] is the value that came from
        // byte 16 of the record.
        const auto* ints = static_cast<const int32_t*>(form.HandlerArgument());
        ASSERT_NE(ints, nullptr);
        EXPECT_EQ(std::vector<int32_t>(ints, ints + c.values.size()), c.values);
    }
}

TEST(KyCallbackArgFormsTest, KindsWithoutFormHandTheEightByteValueOn)
{
    int32_t target = 5;
    for (int64_t kind : {4LL, 5LL, 19LL, 3LL, 77LL}) {
        SCOPED_TRACE(kind);
        KyCallbackArgForm form;
        // The slot's value itself becomes the handler's argument, so the check below is on the
        // address of target and not on a copy of its content.
        ASSERT_TRUE(ReadCallbackArg(Image(kind).Ptr(8, &target).Record(), form));
        EXPECT_EQ(form.kind, kind);
        EXPECT_EQ(form.HandlerArgument(), &target);
    }
    // Kind 4: the handler writes through the library's pointer.
    KyCallbackArgForm form;
    ASSERT_TRUE(ReadCallbackArg(Image(4).Ptr(8, &target).Record(), form));
    *static_cast<int32_t*>(form.HandlerArgument()) = 9;
    EXPECT_EQ(target, 9);
}

TEST(KyCallbackArgFormsTest, KindIsTheLowHalfOfTheFirstWordAndKindZeroHasNoArgument)
{
    KyCallbackArgForm form;
    // The first word is 7 in the upper half and 0x0A in the lower, so the kind is 10; taken whole
    // it would be 30064771082 and match no form.
    ASSERT_TRUE(ReadCallbackArg(Image(0x7'0000000AL).I32(8, 3).I32(16, 4).Record(), form));
    EXPECT_EQ(form.kind, 10);
    EXPECT_EQ(static_cast<const int32_t*>(form.HandlerArgument())[1], 4);
    // The form still holds the integers of kind 10 here, and the slot holds a 3; kind 0 must yield
    // a null argument in spite of both.
    ASSERT_TRUE(ReadCallbackArg(Image(0).I32(8, 3).Record(), form));
    EXPECT_EQ(form.kind, 0);
    EXPECT_EQ(form.HandlerArgument(), nullptr);
}

TEST(KyCallbackArgFormsTest, DataTransferAndTwoTextsAreCopiedWhole)
{
    KyCallbackArgForm form;
    // Two 32-bit values sit at bytes 8 and 16 and one 64-bit value at byte 24, whose halves differ
    // so that a cut or swapped half would show.
    ASSERT_TRUE(ReadCallbackArg(Image(15).I32(8, 12).I32(16, -1).Set(24, 0x0123456789ABCDEFULL, 8).Record(), form));
    const auto& transfer = *static_cast<const KyDataTransferForm*>(form.HandlerArgument());
    EXPECT_EQ(transfer.first, 12);
    EXPECT_EQ(transfer.second, -1);
    EXPECT_EQ(transfer.value, 0x0123456789ABCDEFULL);

    const char first[] = "alpha";
    const char second[] = "beta";
    // Only the two pointers are copied into the form, not the characters, so first and second have
    // to live as long as the form is used.
    const Image image = Image(16).Ptr(8, first).Ptr(16, second);
    ASSERT_TRUE(ReadCallbackArg(image.Record(), form));
    const auto& texts = std::get<KyTwoTextsForm>(form.data);
    EXPECT_EQ(0, std::memcmp(texts.bytes.data(), image.bytes.data() + 8, 16));
    const char* pointers[2];
    // The form keeps the pointers as plain bytes; memcpy takes them out without reading a byte
    // array through a pointer of another type.
    std::memcpy(pointers, form.HandlerArgument(), sizeof pointers);
    EXPECT_STREQ(pointers[0], "alpha");
    EXPECT_STREQ(pointers[1], "beta");
}

TEST(KyCallbackArgFormsTest, TextKindsCopyTheLibrarysTexts)
{
    LibraryText text(u"Pan \u00e9");
    KyCallbackArgForm form;
    // The slot points at the buffer record, not at the characters; the form gets a string of its
    // own.
    ASSERT_TRUE(ReadCallbackArg(Image(7).Ptr(8, &text.buffer).Record(), form));
    EXPECT_EQ(*static_cast<const std::u16string*>(form.HandlerArgument()), u"Pan \u00e9");
    // The library keeps its text.
    EXPECT_EQ(KyStringBufferWString(&text.buffer), u"Pan \u00e9");

    // No text is set in the slot this time: the read still succeeds, and the empty result replaces
    // the text left by the read before.
    ASSERT_TRUE(ReadCallbackArg(Image(7).Record(), form));
    EXPECT_EQ(std::get<std::u16string>(form.data), u"");

    LibraryText a(u"SetA");
    LibraryText b(u"");
    Image image(17);
    image.Ptr(8, &a.buffer).Ptr(16, &b.buffer);
    // The seven numbers go to bytes 24 to 72; the first three (100 to 102) end up in numbers and
    // the other four (103 to 106) in more.
    for (int i = 0; i < 7; ++i)
        image.I32(24 + 8 * i, 100 + i);
    ASSERT_TRUE(ReadCallbackArg(image.Record(), form));
    const auto& record = std::get<KyTextsAndNumbersForm>(form.data);
    EXPECT_EQ(record.first, u"SetA");
    EXPECT_EQ(record.second, u"");
    EXPECT_EQ(record.numbers, (std::array<int32_t, 3>{100, 101, 102}));
    EXPECT_EQ(record.more, (std::array<int32_t, 4>{103, 104, 105, 106}));
}

TEST(KyCallbackArgFormsTest, AttributeChangeWithEmptyKeyHeaderAndNoObject)
{
    KyStringBuffer emptyKey;  // a header that holds no data
    KyStringBufferInit(&emptyKey);
    LibraryText value(u"-6 dB");
    // Text and number are both read whatever the two flags at bytes 32 and 40 say: the key gives
    // an empty text and 300, the value gives "-6 dB" and -7.
    const Image image = Image(8)
                            .I32(8, 2)
                            .I32(16, 5)
                            .Ptr(24, nullptr)
                            .I32(32, 0)
                            .I32(40, 1)
                            .Ptr(48, &emptyKey)
                            .I32(56, 300)
                            .Ptr(64, &value.buffer)
                            .I32(72, -7)
                            .I32(80, 1);
    KyCallbackArgForm form;
    ASSERT_TRUE(ReadCallbackArg(image.Record(), form));
    const auto& change = *static_cast<const KyAttributeChangeForm*>(form.HandlerArgument());
    EXPECT_EQ(change.event, 2);
    EXPECT_EQ(change.secondWord, 5);
    EXPECT_EQ(change.object, nullptr);
    EXPECT_EQ(change.keyIsText, 0);
    EXPECT_EQ(change.valueIsText, 1);
    EXPECT_EQ(change.keyText, u"");
    EXPECT_EQ(change.key, 300);
    EXPECT_EQ(change.valueText, u"-6 dB");
    EXPECT_EQ(change.value, -7);
    EXPECT_EQ(change.lastWord, 1);
}

// Two visibility entries spread over the seven arrays.
struct VisibilityArrays {
    // Entry i is made from element i of each array, except legs, which gives ten bytes per entry.
    std::array<uint64_t, 2> controls{0x1111, 0x2222};
    std::array<int32_t, 2> ones{1, 1};
    std::array<int32_t, 2> visibilities{3, -1};
    std::array<int32_t, 2> clientValues{70, 71};
    std::array<uint64_t, 2> clientValues64{0x8000000000000001ULL, 5};
    std::array<int32_t, 2> formats{2, 0};
    // Entry 1 starts at index 10, the 200. The 200 and the 255 lie above 127 and would turn
    // negative if the bytes were read as signed.
    std::array<uint8_t, 20> legs{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 200, 11, 12, 13, 14, 15, 16, 17, 18, 255};
    std::vector<std::unique_ptr<LibraryArray>> arrays;

    // The image returned points into arrays, so it is good only until the next call or the end of
    // this object; legBytes can cut the last array short.
    Image Record(int32_t count, size_t legBytes = 20)
    {
        arrays.clear();
        const std::pair<const void*, size_t> data[] = {
            {controls.data(), 16},       {ones.data(), 8},    {visibilities.data(), 8}, {clientValues.data(), 8},
            {clientValues64.data(), 16}, {formats.data(), 8}, {legs.data(), legBytes}};
        Image image(18);
        image.I32(8, count);
        for (size_t i = 0; i < 7; ++i) {
            // Each buffer sits behind a unique_ptr, so its address, already stored in a slot,
            // stays the same when the vector grows.
            arrays.push_back(std::make_unique<LibraryArray>(data[i].first, data[i].second));
            image.Ptr(16 + 8 * i, &arrays.back()->buffer);
        }
        return image;
    }
};

TEST(KyCallbackArgFormsTest, VisibilityListsBecomeOneEntryPerControl)
{
    VisibilityArrays arrays;
    KyCallbackArgForm form;
    ASSERT_TRUE(ReadCallbackArg(arrays.Record(2).Record(), form));
    const auto& list = *static_cast<const KyControlInfoList*>(form.HandlerArgument());
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].control, 0x1111U);
    EXPECT_EQ(list[1].control, 0x2222U);
    EXPECT_EQ(list[0].one, 1);
    EXPECT_EQ(list[0].visibility, 3);
    EXPECT_EQ(list[1].visibility, -1);
    EXPECT_EQ(list[0].format, 2);
    EXPECT_EQ(list[0].legs, (std::array<int32_t, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(list[1].legs, (std::array<int32_t, 10>{200, 11, 12, 13, 14, 15, 16, 17, 18, 255}));
    EXPECT_EQ(list[0].clientValue, 70);
    EXPECT_EQ(list[1].clientValue, 71);
    EXPECT_EQ(list[0].clientValue64, 0x8000000000000001ULL);
    EXPECT_EQ(list[1].clientValue64, 5U);
}

TEST(KyCallbackArgFormsTest, VisibilityListsAreCheckedAgainstTheirArrays)
{
    VisibilityArrays arrays;
    KyCallbackArgForm form;
    // n = 0: an empty list, whatever the arrays hold.
    ASSERT_TRUE(ReadCallbackArg(arrays.Record(0).Record(), form));
    EXPECT_EQ(form.kind, 18);
    // The arrays hold data for two entries, so the empty list follows from the count alone.
    EXPECT_TRUE(std::get<KyControlInfoList>(form.data).empty());
    ASSERT_TRUE(ReadCallbackArg(Image(18).Record(), form));
    EXPECT_TRUE(std::get<KyControlInfoList>(form.data).empty());

    // More entries than the arrays hold, a short byte array, a negative
    // count and a missing array are refused.
    EXPECT_FALSE(ReadCallbackArg(arrays.Record(3).Record(), form));
    // The form held an empty list from the read before; a refused read leaves no argument for a
    // handler.
    EXPECT_EQ(form.HandlerArgument(), nullptr);
    // Two entries need 2 * 10 leg bytes, and 19 is one too few.
    EXPECT_FALSE(ReadCallbackArg(arrays.Record(2, 19).Record(), form));
    EXPECT_FALSE(ReadCallbackArg(arrays.Record(-1).Record(), form));
    // Byte 48 is 16 + 8 * 4, the slot of the fifth array, clientValues64.
    EXPECT_FALSE(ReadCallbackArg(arrays.Record(2).Ptr(48, nullptr).Record(), form));
}

TEST(KyCallbackArgFormsTest, WriteBackOfAnsweredKindsTouchesOnlyTheirValues)
{
    struct Case {
        Image before;
        // The answer stands for the handler; the lambdas capture nothing, so they convert to this
        // plain function pointer.
        void (*answer)(KyCallbackArgForm&);
        Image after;
    };
    const Case cases[] = {
        {Image(14).Set(8, 0xFFFFFFFF'00000003ULL, 8).I32(16, 35),
         [](KyCallbackArgForm& f) {
             auto& ints = std::get<KyIntValuesForm>(f.data);
             // In 32 bits -4 is 0xFFFFFFFC; it replaces the 3 in the low half of the slot, and the
             // upper half keeps its ones.
             ints.values[0] = -4;
             ints.values[1] = 0;
         },
         Image(14).Set(8, 0xFFFFFFFF'FFFFFFFCULL, 8).I32(16, 0)},
        {Image(15).I32(8, 4).I32(16, 0).Set(24, 0, 8).Set(88, 0xEE, 1),
         [](KyCallbackArgForm& f) {
             auto& transfer = std::get<KyDataTransferForm>(f.data);
             // The first value stays 4, and the 0xEE at byte 88, which is not one of this kind's
             // values, must survive.
             transfer.second = 288;
             transfer.value = 0x00007F0012345678ULL;
         },
         Image(15).I32(8, 4).I32(16, 288).Set(24, 0x00007F0012345678ULL, 8).Set(88, 0xEE, 1)},
        // Kinds that carry no answer stay as they were.
        {Image(10).I32(8, 1).I32(16, 2), [](KyCallbackArgForm& f) { std::get<KyIntValuesForm>(f.data).values[0] = 99; },
         Image(10).I32(8, 1).I32(16, 2)},
        {Image(13).I32(8, 1), [](KyCallbackArgForm& f) { std::get<KyIntValuesForm>(f.data).values[0] = 99; },
         Image(13).I32(8, 1)},
    };
    for (const Case& c : cases) {
        // The first byte is enough to name the kind, as the kinds used here are below 256; the
        // cast prints it as a number.
        SCOPED_TRACE(static_cast<int>(c.before.bytes[0]));
        tKyCallbackArg record = c.before.Record();
        KyCallbackArgForm form;
        ASSERT_TRUE(ReadCallbackArg(record, form));
        c.answer(form);
        // Kinds without an answer also report success; only the bytes show that nothing was
        // written.
        EXPECT_TRUE(WriteBackCallbackArg(form, record));
        EXPECT_EQ(BytesOf(record), c.after.bytes);
    }
}

TEST(KyCallbackArgFormsTest, WriteBackIsRefusedForAFormOfAnotherKind)
{
    tKyCallbackArg record = Image(14).I32(8, 1).I32(16, 2).Record();
    KyCallbackArgForm form;
    ASSERT_TRUE(ReadCallbackArg(Image(15).I32(8, 7).Record(), form));
    // The test looks at the record alone: its kind 14 does not match the form's 15, so the 7 must
    // not reach it.
    WriteBackCallbackArg(form, record);
    EXPECT_EQ(BytesOf(record), Image(14).I32(8, 1).I32(16, 2).bytes);
}

class AlgorithmicWriteBack : public ::testing::TestWithParam<bool> {};

// Runs with the second text changed and unchanged, since unchanged texts go back in new headers
// too.
TEST_P(AlgorithmicWriteBack, TextsGoBackAsNewHeadersOfThisModule)
{
    const bool changeSecond = GetParam();
    LibraryText shortText(u"Lo");
    LibraryText mediumText(u"Low");
    LibraryText longText(u"Low cut");
    const Image image = Image(9)
                            .I32(8, 3)
                            .I32(16, -20)
                            .I32(24, 0x3F800000)
                            .I32(32, 77)
                            .Ptr(40, &shortText.buffer)
                            .Ptr(48, &mediumText.buffer)
                            .Ptr(56, &longText.buffer)
                            .Set(64, 0xBEEF, 2)
                            .Set(72, 0x0102, 2)
                            .Set(80, 0xAB, 1)
                            .I32(88, 0);
    tKyCallbackArg record = image.Record();
    KyCallbackArgForm form;
    ASSERT_TRUE(ReadCallbackArg(record, form));
    auto& value = std::get<KyAlgorithmicValueForm>(form.data);
    EXPECT_EQ(value.values, (std::array<int32_t, 4>{3, -20, 0x3F800000, 77}));
    EXPECT_EQ(value.texts, (std::array<std::u16string, 3>{u"Lo", u"Low", u"Low cut"}));
    EXPECT_EQ(value.first16, 0xBEEF);
    EXPECT_EQ(value.second16, 0x0102);
    EXPECT_EQ(value.byte, 0xAB);
    value.values[1] = 12;
    value.last = 1;
    if (changeSecond)
        value.texts[1] = u"Twelve";

    ASSERT_TRUE(WriteBackCallbackArg(form, record));
    Image expected = image;
    expected.I32(16, 12).I32(88, 1);
    // The addresses of the new headers cannot be known beforehand, so the text slots are taken
    // from the result here and checked one by one below.
    const KyCallbackArgBytes bytes = BytesOf(record);
    // Every byte but the three text slots is as expected.
    for (size_t offset : {40, 48, 56})
        std::memcpy(expected.bytes.data() + offset, bytes.data() + offset, 8);
    EXPECT_EQ(bytes, expected.bytes);

    // Each text slot names a new heap header with this module's functions.
    const KyStringBuffer* originals[] = {&shortText.buffer, &mediumText.buffer, &longText.buffer};
    std::u16string texts[3];
    for (size_t i = 0; i < 3; ++i) {
        // Slot 0 starts at byte 8, so the text at byte 40 is slot (40 - 8) / 8 = 4.
        auto* header = reinterpret_cast<KyStringBufferHeader*>(static_cast<uintptr_t>(record.slots[4 + i]));
        ASSERT_NE(header, nullptr);
        EXPECT_NE(static_cast<const void*>(header), static_cast<const void*>(originals[i]));
        EXPECT_EQ(header->tag, kKyStringBufferTag);
        // The receiver frees through this function, so it has to belong to the module that
        // allocated the header.
        EXPECT_EQ(header->free, &KyBufferModuleFree);
        // This frees the header, so it comes after the checks that read it; without it the three
        // headers would leak.
        texts[i] = TakeOver(record.slots[4 + i]);
    }
    EXPECT_EQ(texts[0], u"Lo");
    EXPECT_EQ(texts[1], changeSecond ? u"Twelve" : u"Low");
    EXPECT_EQ(texts[2], u"Low cut");
    // The library's own texts are untouched.
    EXPECT_EQ(KyStringBufferWString(&mediumText.buffer), u"Low");
}

INSTANTIATE_TEST_SUITE_P(SecondTextChanged, AlgorithmicWriteBack, ::testing::Bool());

}  // namespace
