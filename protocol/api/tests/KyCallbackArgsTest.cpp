/*
 * Pins the byte layout of the callback argument record and the ownership of the texts in it. A
 * builder writes a payload into a record, in most layout tests one filled with stale bytes, and
 * the result is compared with an image of the expected slots. Slots that hold addresses of
 * temporaries are taken over from the record by SameAt and followed by ExpectBlock instead. The
 * read-back tests change the record as a client would and check what the library takes from it. A
 * builder has to outlive the use of its record, which merely points at the builder's temporaries.
 */
#include "protocol/api/KyCallbackArgs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/api/public/tests/KyCallbackArgImage.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/nodes/KyNodeClient.h"
#include "protocol/nodes/KyVisibilityRecord.h"

namespace {

using Bytes = KyCallbackArgBytes;

using Image = KyCallbackArgImage;

// A record full of stale bytes, as a dispatcher's frame might hold.
tKyCallbackArg Stale()
{
    tKyCallbackArg arg;
    // A slot the builder forgets keeps 0xCD bytes and fails the comparison, where a zeroed record
    // would hide it.
    std::memset(&arg, 0xCD, sizeof arg);
    return arg;
}

// The offset counts bytes from the start of the record. The kind takes the first 8, so slots[n]
// lies at 8 + 8 * n: the text in slots[4] is at offset 40.
const KyStringBufferHeader* HeaderAt(const tKyCallbackArg& arg, size_t offset)
{
    uint64_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&arg) + offset, 8);
    return reinterpret_cast<const KyStringBufferHeader*>(static_cast<uintptr_t>(value));
}

// The slot names a temporary of the C runtime's functions holding exactly
// the given bytes.
void ExpectBlock(const tKyCallbackArg& arg, size_t offset, const std::vector<uint8_t>& expected)
{
    SCOPED_TRACE(offset);
    const KyStringBufferHeader* header = HeaderAt(arg, offset);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->tag, kKyStringBufferTag);
    // The functions are compared by address, because whoever receives the header frees or resizes
    // the block through them.
    EXPECT_EQ(header->allocate, &KyBufferModuleAllocate);
    EXPECT_EQ(header->reallocate, &KyBufferModuleReallocate);
    EXPECT_EQ(header->free, &KyBufferModuleFree);
    // The record's owner link is the record itself.
    EXPECT_EQ(reinterpret_cast<const KyStringBuffer*>(header)->owner, header);
    ASSERT_EQ(header->size, expected.size());
    // An array without entries has a header but no data. An empty text does not come this way,
    // since it still holds its 2-byte terminator.
    if (expected.empty()) {
        EXPECT_EQ(header->data, nullptr);
        return;
    }
    ASSERT_NE(header->data, nullptr);
    EXPECT_EQ(0, std::memcmp(header->data, expected.data(), expected.size()));
}

// UTF-16 units with the terminator, as bytes.
std::vector<uint8_t> TextBytes(const std::u16string& text)
{
    std::vector<uint8_t> out;
    for (char16_t unit : text) {
        // Low byte first, as the units lie in memory: 0x00E9 becomes E9 00.
        out.push_back(static_cast<uint8_t>(unit));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// A heap header as a client module writes one into a kind-9 record.
uint64_t ClientHeapText(const std::u16string& text)
{
    KyStringBuffer buffer;
    EXPECT_TRUE(KyStringFromWStringAlloc(&buffer, text, true));
    // The record on the stack ends here, but the header it links to is on the heap and lives on.
    // The test must hand the result to a read-back that takes it over, or it leaks.
    return reinterpret_cast<uintptr_t>(buffer.owner);
}

// One row of the layout table: a name for the trace, the call that fills the record, and the bytes
// that must come out.
struct FixedCase {
    const char* name;
    std::function<void(KyCallbackArgBuilder&, tKyCallbackArg&)> build;
    Image expected;
};

// These have static storage because the lambdas in the table capture nothing, yet call and
// expected image must name the same addresses. The number arrays in the test are static for the
// same reason.
int32_t g_intTarget = 0;
const uint8_t g_block[3] = {1, 2, 3};
const char g_first[] = "first";
const char g_second[] = "second";

TEST(KyCallbackArgsTest, KindsWithoutTextsAreLaidOutSlotBySlot)
{
    static const int32_t kTwo[] = {7, -2};
    static const int32_t kThree[] = {1, 2, 3};
    static const int32_t kSix[] = {-1, 2, -3, 4, -5, 6};
    static const int32_t kFour[] = {10, 20, 30, 40};
    static const int32_t kAnswered[] = {3, 35};
    // Three groups of rows need care. A refused Ints call, with a wrong count or a kind that takes
    // no ints, still overwrites the stale record with kind 0. Payload kinds from a node are not
    // record kinds: 5 given to Raw stays 5, while 5 from a node becomes 19 with the bare pointer.
    // A node kind that would be converted but comes without data also ends as 19, with a null
    // pointer, so nothing is read through it.
    const FixedCase cases[] = {
        {"none", [](auto& b, auto& a) { b.None(a); }, Image(0)},
        {"int reference", [](auto& b, auto& a) { b.IntReference(a, &g_intTarget); }, Image(4).Ptr(8, &g_intTarget)},
        {"raw", [](auto& b, auto& a) { b.Raw(a, 5, g_block); }, Image(5).Ptr(8, g_block)},
        {"processor keeps the kind", [](auto& b, auto& a) { b.Raw(a, 33, g_block); }, Image(33).Ptr(8, g_block)},
        {"two ints", [](auto& b, auto& a) { b.Ints(a, 10, kTwo); }, Image(10).I32(8, 7).I32(16, -2)},
        {"three ints", [](auto& b, auto& a) { b.Ints(a, 11, kThree); }, Image(11).I32(8, 1).I32(16, 2).I32(24, 3)},
        {"six ints", [](auto& b, auto& a) { b.Ints(a, 12, kSix); },
         Image(12).I32(8, -1).I32(16, 2).I32(24, -3).I32(32, 4).I32(40, -5).I32(48, 6)},
        {"four ints", [](auto& b, auto& a) { b.Ints(a, 13, kFour); },
         Image(13).I32(8, 10).I32(16, 20).I32(24, 30).I32(32, 40)},
        {"two ints answered", [](auto& b, auto& a) { b.Ints(a, 14, kAnswered); }, Image(14).I32(8, 3).I32(16, 35)},
        {"wrong count", [](auto& b, auto& a) { EXPECT_FALSE(b.Ints(a, 12, kFour)); }, Image(0)},
        {"not an int kind", [](auto& b, auto& a) { EXPECT_FALSE(b.Ints(a, 9, kTwo)); }, Image(0)},
        {"data transfer",
         [](auto& b, auto& a) {
             b.DataTransfer(a, KyNodeDataBlock{21, 3, g_block});
         },
         Image(15).I32(8, 21).I32(16, 3).Ptr(24, g_block)},
        {"narrow texts",
         [](auto& b, auto& a) {
             b.NarrowTexts(a, KyNodeNarrowTexts{g_first, g_second});
         },
         Image(16).Ptr(8, g_first).Ptr(16, g_second)},
        {"node: int",
         [](auto& b, auto& a) {
             b.FromNodePayload(a, {kPayloadInt, &g_intTarget}, nullptr);
         },
         Image(4).Ptr(8, &g_intTarget)},
        {"node: none",
         [](auto& b, auto& a) {
             b.FromNodePayload(a, {kPayloadNone, &g_intTarget}, nullptr);
         },
         Image(0)},
        {"node: kind 5 is not converted",
         [](auto& b, auto& a) {
             b.FromNodePayload(a, {5, const_cast<uint8_t*>(g_block)}, nullptr);
         },
         Image(19).Ptr(8, g_block)},
        {"node: unknown kind",
         [](auto& b, auto& a) {
             b.FromNodePayload(a, {42, const_cast<uint8_t*>(g_block)}, nullptr);
         },
         Image(19).Ptr(8, g_block)},
        {"node: converted kind without data",
         [](auto& b, auto& a) {
             b.FromNodePayload(a, {kPayloadWideText, nullptr}, nullptr);
         },
         Image(19)},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.name);
        KyCallbackArgBuilder builder;
        tKyCallbackArg arg = Stale();
        c.build(builder, arg);
        // Compares the whole record, so the unused halves of the slots and the slots after the
        // last value must be zero too.
        EXPECT_EQ(BytesOf(arg), c.expected.bytes);
        // None of these kinds needs a temporary; their pointers lead straight to the caller's
        // data.
        EXPECT_EQ(builder.TemporaryCount(), 0U);
    }
}

TEST(KyCallbackArgsTest, TextsAreTemporariesWithTheirTerminator)
{
    // The second text has a character outside the basic plane, which takes two units: 5 + 1 + 2
    // units and the terminator make 18 bytes.
    for (const std::u16string& text : {std::u16string(), std::u16string(u"Gain \u00e9\U0001F3B5")}) {
        KyCallbackArgBuilder builder;
        tKyCallbackArg arg = Stale();
        const tString value = text;
        builder.FromNodePayload(arg, {kPayloadWideText, const_cast<tString*>(&value)}, nullptr);
        // SameAt takes the address at offset 8 from the record itself, since it cannot be known
        // beforehand; the block behind it is checked next.
        EXPECT_EQ(BytesOf(arg), Image(7).SameAt(arg, {8}).bytes);
        ExpectBlock(arg, 8, TextBytes(text));
        EXPECT_EQ(builder.TemporaryCount(), 1U);
    }
    // An empty text crosses as the terminator alone: 2 bytes.
    KyCallbackArgBuilder builder;
    tKyCallbackArg arg;
    builder.Text(arg, tString());
    EXPECT_EQ(HeaderAt(arg, 8)->size, 2U);
}

TEST(KyCallbackArgsTest, AttributeChangeCarriesTheObjectsClientWrapper)
{
    AttributeChangeData change;
    change.changeKind = 2;
    change.objectType = 5;
    change.keyIsString = 1;
    change.valueIsString = 0;
    change.keyText = u"Mode";
    // The top bit is set to show that the unsigned key crosses with its bit pattern kept, though
    // the slot is written as a signed number.
    change.intKey = 0x80000001U;
    change.valueText = u"";
    change.intValue = -9;
    change.notify = 1;

    int wrapper = 0;
    KyCommonLegacy object(4);
    object.SetClientWrapper(&wrapper);
    // Runs with and without a source object; without one the wrapper's slot must be null.
    for (const KyCommonLegacy* source :
         {static_cast<const KyCommonLegacy*>(&object), static_cast<const KyCommonLegacy*>(nullptr)}) {
        KyCallbackArgBuilder builder;
        tKyCallbackArg arg = Stale();
        builder.FromNodePayload(arg, {kPayloadAttributeChange, &change}, source);
        const Image expected = Image(8)
                                   .I32(8, 2)
                                   .I32(16, 5)
                                   .Ptr(24, source != nullptr ? &wrapper : nullptr)
                                   .I32(32, 1)
                                   .I32(40, 0)
                                   .I32(56, static_cast<int32_t>(0x80000001U))
                                   .I32(72, -9)
                                   .I32(80, 1);
        EXPECT_EQ(BytesOf(arg), Image(expected).SameAt(arg, {48, 64}).bytes);
        ExpectBlock(arg, 48, TextBytes(u"Mode"));
        // The value is marked as a number, yet its text crosses as well: both texts are made
        // whatever the two flags say.
        ExpectBlock(arg, 64, TextBytes(u""));
    }
}

KyAlgorithmicRequest SampleRequest()
{
    KyAlgorithmicRequest request;
    request.valueType = 11;
    request.intValue = -3;
    request.floatValue = 1.5F;
    // This value, the index and the algorithm id have their top bits set, so a slot filled with
    // sign extension would differ from the image.
    request.timeStamp = 0xFEDCBA98U;
    request.shortText = u"Lo";
    request.mediumText = u"";
    request.longText = u"Low shelf";
    request.index = 0xBEEF;
    request.algorithmId = 0xAB;
    request.answered = false;
    return request;
}

TEST(KyCallbackArgsTest, AlgorithmicRequestLayout)
{
    KyCallbackArgBuilder builder;
    tKyCallbackArg arg = Stale();
    builder.Algorithmic(arg, SampleRequest());
    // The third argument of Set is the width in bytes. The index fills 2 of its slot's 8 bytes and
    // the algorithm id 1; the rest has to be zero, not stale.
    const Image expected = Image(9)
                               .I32(8, 11)
                               .I32(16, -3)
                               .I32(24, 0x3FC00000)  // 1.5F
                               .Set(32, 0xFEDCBA98U, 4)
                               .Set(64, 0xBEEF, 2)
                               .Set(72, 0, 2)
                               .Set(80, 0xAB, 1)
                               .I32(88, 0);
    EXPECT_EQ(BytesOf(arg), Image(expected).SameAt(arg, {40, 48, 56}).bytes);
    ExpectBlock(arg, 40, TextBytes(u"Lo"));
    ExpectBlock(arg, 48, TextBytes(u""));
    ExpectBlock(arg, 56, TextBytes(u"Low shelf"));
    EXPECT_EQ(builder.TemporaryCount(), 3U);
}

TEST(KyCallbackArgsTest, AlgorithmicReadBackTakesNumbersAndUntouchedTexts)
{
    KyCallbackArgBuilder builder;
    tKyCallbackArg arg;
    builder.Algorithmic(arg, SampleRequest());
    Image answer(9);
    // Starts from the record as built, so the text slots keep the builder's addresses and just the
    // numbers change, as with a client that answers without touching the texts.
    answer.bytes = BytesOf(arg);
    answer.I32(8, 12).I32(16, 440).I32(24, 0x40490FDB).Set(32, 5, 4).Set(64, 7, 2).Set(80, 3, 1).I32(88, 1);
    std::memcpy(&arg, answer.bytes.data(), sizeof arg);

    // A fresh request, so the texts found in it afterwards must have been read from the record.
    KyAlgorithmicRequest request;
    builder.ReadBackAlgorithmic(arg, request);
    EXPECT_EQ(request.valueType, 12);
    EXPECT_EQ(request.intValue, 440);
    EXPECT_FLOAT_EQ(request.floatValue, 3.14159274F);
    EXPECT_EQ(request.timeStamp, 5U);
    EXPECT_EQ(request.shortText, u"Lo");
    EXPECT_EQ(request.mediumText, u"");
    EXPECT_EQ(request.longText, u"Low shelf");
    EXPECT_EQ(request.index, 7);
    EXPECT_EQ(request.algorithmId, 3);
    EXPECT_TRUE(request.answered);
    // The builder's own texts stay in the record and in its list.
    EXPECT_EQ(BytesOf(arg), answer.bytes);
    EXPECT_EQ(builder.TemporaryCount(), 3U);
}

TEST(KyCallbackArgsTest, AlgorithmicReadBackTakesOverTheClientsHeaders)
{
    KyCallbackArgBuilder builder;
    tKyCallbackArg arg;
    builder.Algorithmic(arg, SampleRequest());
    // Remembered to show below that the slot the client left alone still names the builder's text.
    const uint64_t ownMedium = arg.slots[5];
    // The client replaced the first and third texts with its own headers and
    // left the second.
    arg.slots[4] = ClientHeapText(u"High");
    // An empty text from the client is an answer too: it replaces "Low shelf", unlike a slot
    // without a header, which keeps the old text.
    arg.slots[6] = ClientHeapText(u"");

    KyAlgorithmicRequest request = SampleRequest();
    builder.ReadBackAlgorithmic(arg, request);
    EXPECT_EQ(request.shortText, u"High");
    EXPECT_EQ(request.mediumText, u"");
    EXPECT_EQ(request.longText, u"");
    // Taken over and freed (LSan reports a header left behind); the
    // builder's own text stays for the builder to free.
    EXPECT_EQ(arg.slots[4], 0U);
    EXPECT_EQ(arg.slots[6], 0U);
    EXPECT_EQ(arg.slots[5], ownMedium);
    EXPECT_EQ(builder.TemporaryCount(), 3U);
}

TEST(KyCallbackArgsTest, AlgorithmicReadBackTakesOverAHeaderNamedTwiceOnce)
{
    KyCallbackArgBuilder builder;
    tKyCallbackArg arg;
    builder.Algorithmic(arg, SampleRequest());
    // One header in two slots. Both texts must be read before it is freed, and it must be freed
    // once; freeing it slot by slot would release it twice.
    arg.slots[4] = arg.slots[6] = ClientHeapText(u"Both");
    KyAlgorithmicRequest request = SampleRequest();
    builder.ReadBackAlgorithmic(arg, request);
    EXPECT_EQ(request.shortText, u"Both");
    EXPECT_EQ(request.mediumText, u"");
    EXPECT_EQ(request.longText, u"Both");
    EXPECT_EQ(arg.slots[4], 0U);
    EXPECT_EQ(arg.slots[6], 0U);
}

TEST(KyCallbackArgsTest, AlgorithmicReadBackLeavesHeadersThatAreNoTexts)
{
    KyCallbackArgBuilder builder;
    tKyCallbackArg arg;
    builder.Algorithmic(arg, SampleRequest());
    // Both headers lie on the stack, so an attempt to free them would fail loudly. This one has
    // the wrong tag, the next one the right tag and a size of 8 but no data.
    KyStringBufferHeader foreign{};
    foreign.tag = 5;
    foreign.size = 4;  // and no data
    arg.slots[4] = reinterpret_cast<uintptr_t>(&foreign);
    KyStringBufferHeader noData{};
    noData.tag = kKyStringBufferTag;
    noData.size = 8;
    noData.free = &KyBufferModuleFree;
    arg.slots[6] = reinterpret_cast<uintptr_t>(&noData);
    arg.slots[5] = 0;  // no header: no text

    // Starts with the sample texts, so that "Lo" and "Low shelf" afterwards mean the request was
    // left as it was.
    KyAlgorithmicRequest request = SampleRequest();
    builder.ReadBackAlgorithmic(arg, request);
    EXPECT_EQ(request.shortText, u"Lo");
    EXPECT_EQ(request.mediumText, u"");
    EXPECT_EQ(request.longText, u"Low shelf");
    // What is not accepted as a text is not taken over either: the slots still name the headers,
    // which stay with whoever put them there.
    EXPECT_EQ(arg.slots[4], reinterpret_cast<uintptr_t>(&foreign));
    EXPECT_EQ(arg.slots[6], reinterpret_cast<uintptr_t>(&noData));
}

TEST(KyCallbackArgsTest, TemporariesAreFreedFromTheBuildersOwnList)
{
    // A client that puts its own record into a text slot does not make the
    // builder free that record, nor lose the builder's own.
    KyStringBuffer clientRecord;
    // Initialised so that it is a valid record with its owner link set; the checks after the block
    // look for exactly that state.
    KyStringBufferInit(&clientRecord);
    {
        KyCallbackArgBuilder builder;
        tKyCallbackArg arg;
        builder.Text(arg, u"library text");
        // Overwrites the text slot at offset 8. The builder must free by its own list, for freeing
        // by the slot would release the client's record and leak "library text".
        arg.slots[0] = reinterpret_cast<uintptr_t>(&clientRecord);
        EXPECT_EQ(builder.TemporaryCount(), 1U);
    }
    // Looked at after the builder's destructor has run, which is when a wrong release would have
    // happened.
    EXPECT_EQ(clientRecord.owner, &clientRecord.header);
    EXPECT_EQ(clientRecord.header.tag, kKyStringBufferTag);
}

TEST(KyCallbackArgsTest, TextsAndNumbers)
{
    KyKnobMapEventRecord record;
    record.firstKey = u"Set";
    record.secondKey = u"";
    // Seven numbers follow the two texts, one to a slot from offset 24 to 72. The slot at 80 has
    // no value here and is expected to be zero.
    record.values = {1, 2, -1, 4, 5, 6, 0};
    KyCallbackArgBuilder builder;
    tKyCallbackArg arg = Stale();
    builder.FromNodePayload(arg, {kPayloadTextsAndInts, &record}, nullptr);
    const Image expected =
        Image(17).I32(24, 1).I32(32, 2).I32(40, -1).I32(48, 4).I32(56, 5).I32(64, 6).I32(72, 0).Set(80, 0, 8);
    EXPECT_EQ(BytesOf(arg), Image(expected).SameAt(arg, {8, 16}).bytes);
    ExpectBlock(arg, 8, TextBytes(u"Set"));
    ExpectBlock(arg, 16, TextBytes(u""));
}

TEST(KyCallbackArgsTest, VisibilityListsSpreadEachEntryOverSevenArrays)
{
    std::vector<KyVisibilityRecord> entries(2);
    // The bytes all differ, so a swapped or shortened pointer would show in the block at offset
    // 16.
    entries[0].control = reinterpret_cast<void*>(uintptr_t{0x1122334455667788});
    entries[0].one = 1;
    entries[0].visibility = 3;
    entries[0].format = 0x0A0B0C0D;
    // Each leg crosses as one byte: 0x1FF is cut to its low byte and appears as 0xFF in the last
    // block.
    entries[0].legs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0x1FF};
    entries[0].clientValue = -2;
    entries[0].clientValue64 = 0x0102030405060708;
    // Entry 1 leaves some members at their defaults, which the blocks below confirm: one is 1,
    // format and clientValue are 0.
    entries[1].control = nullptr;
    entries[1].visibility = -1;
    entries[1].legs = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    entries[1].clientValue64 = -1;

    KyCallbackArgBuilder builder;
    tKyCallbackArg arg = Stale();
    builder.FromNodePayload(arg, {kPayloadVisibilityList, &entries}, nullptr);
    EXPECT_EQ(BytesOf(arg), Image(18).I32(8, 2).SameAt(arg, {16, 24, 32, 40, 48, 56, 64}).bytes);
    // Each array holds one member of the entries in list order. Two entries give 16 bytes for the
    // pointers and the 64-bit values and 8 bytes for the 32-bit ones.
    ExpectBlock(arg, 16, {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0});
    ExpectBlock(arg, 24, {1, 0, 0, 0, 1, 0, 0, 0});
    ExpectBlock(arg, 32, {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    ExpectBlock(arg, 40, {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    ExpectBlock(arg, 48, {8, 7, 6, 5, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ExpectBlock(arg, 56, {0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0, 0});
    // Ten legs per entry, one entry after the other without padding, so entry n begins at byte 10
    // * n and two entries take 20.
    ExpectBlock(arg, 64, {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(builder.TemporaryCount(), 7U);
}

TEST(KyCallbackArgsTest, EmptyVisibilityListHasSevenEmptyArrays)
{
    const std::vector<KyVisibilityRecord> none;
    KyCallbackArgBuilder builder;
    tKyCallbackArg arg = Stale();
    builder.VisibilityLists(arg, none);
    EXPECT_EQ(BytesOf(arg), Image(18).I32(8, 0).SameAt(arg, {16, 24, 32, 40, 48, 56, 64}).bytes);
    // The seven headers exist even for no entries, so a client can look at each size without first
    // checking for null.
    for (size_t offset = 16; offset <= 64; offset += 8)
        ExpectBlock(arg, offset, {});
}

TEST(KyCallbackArgsTest, TwoIntsAreReadBack)
{
    tKyCallbackArg arg;
    // The upper half of the first slot is filled with ones, as a client might leave it. The value
    // is the lower 32 bits, hence 9 and not a 64-bit number.
    std::memcpy(&arg, Image(14).Set(8, 0xFFFFFFFF'00000009ULL, 8).I32(16, -35).bytes.data(), sizeof arg);
    int32_t first = 0;
    int32_t second = 0;
    KyReadBackTwoInts(arg, first, second);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, -35);
}

TEST(KyCallbackArgsTest, DataTransferReadBackCopiesExactlyTheCount)
{
    const uint8_t clientBlock[5] = {10, 20, 30, 40, 50};
    struct Case {
        int32_t size;
        const uint8_t* bytes;
        bool ok;
        std::vector<uint8_t> copied;
    };
    // Size 0 is accepted with or without a pointer. A negative size, and a size above 0 without
    // bytes, are refused and must give an empty block.
    const Case cases[] = {
        {3, clientBlock, true, {10, 20, 30}}, {0, clientBlock, true, {}}, {0, nullptr, true, {}},
        {-1, clientBlock, false, {}},         {2, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        tKyCallbackArg arg;
        std::memcpy(&arg, Image(15).I32(8, 19).I32(16, c.size).Ptr(24, c.bytes).bytes.data(), sizeof arg);
        KyNodeDataBlock block{0, 99, clientBlock};
        // The block and the copy start with old content, so a refused or empty transfer has to
        // clear them and not just leave them alone.
        std::vector<uint8_t> copy{1, 2};
        EXPECT_EQ(KyReadBackDataTransfer(arg, block, copy), c.ok);
        // The code is taken over even when the size or the pointer is refused.
        EXPECT_EQ(block.code, 19);
        EXPECT_EQ(copy, c.copied);
        EXPECT_EQ(block.size, static_cast<int32_t>(c.copied.size()));
        // With nothing copied the block's pointer must be null, not whatever data() of an empty
        // vector gives.
        EXPECT_EQ(block.bytes, c.copied.empty() ? nullptr : copy.data());

        // Without a copy the block names the client's bytes.
        KyNodeDataBlock plain{0, 99, clientBlock};
        EXPECT_EQ(KyReadBackDataTransfer(arg, plain), c.ok);
        EXPECT_EQ(plain.code, 19);
        EXPECT_EQ(plain.size, block.size);
        // Here the block borrows, so the client's bytes must stay valid as long as it is used;
        // with size 0 the pointer is dropped even if the client gave one.
        EXPECT_EQ(plain.bytes, c.copied.empty() ? nullptr : c.bytes);
    }
}

}  // namespace
