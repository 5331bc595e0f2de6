// The boundary buffer record: its bytes field by field, sharing, adopting,
// copying and (re)allocating through the functions stored with the data,
// and the builders between UTF-8 and UTF-16.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "platform/KyStringBuilders.h"

namespace {

// The functions of "another module": they count what they do.
struct HeapLog {
    std::vector<uint64_t> allocated;
    std::vector<void*> freed;
    int reallocations = 0;
    bool failing = false;
};
HeapLog heapLog;

void* CountingAllocate(uint64_t size)
{
    heapLog.allocated.push_back(size);
    return heapLog.failing ? nullptr : std::malloc(size);
}

void* CountingReallocate(void* block, uint64_t size)
{
    ++heapLog.reallocations;
    if (size == 0) {
        heapLog.freed.push_back(block);
        std::free(block);
        return nullptr;
    }
    return heapLog.failing ? nullptr : std::realloc(block, size);
}

void CountingFree(void* block)
{
    heapLog.freed.push_back(block);
    std::free(block);
}

class KyStringBufferTest : public ::testing::Test {
protected:
    void SetUp() override { heapLog = HeapLog{}; }
};

// The seven 8-byte words of a buffer as they stand in memory.
std::vector<uint64_t> Words(const KyStringBuffer& buffer)
{
    std::vector<uint64_t> words(7);
    std::memcpy(words.data(), &buffer, sizeof buffer);
    return words;
}

uint64_t Address(const void* pointer)
{
    return reinterpret_cast<uint64_t>(pointer);
}

template <typename F>
uint64_t FunctionAddress(F* function)
{
    return reinterpret_cast<uint64_t>(function);
}

}  // namespace

TEST_F(KyStringBufferTest, TheRecordIsSevenWordsInTheirOrder)
{
    KyStringBuffer buffer;
    KyStringBufferInit(&buffer);
    EXPECT_EQ(Words(buffer), (std::vector<uint64_t>{6, 0, 0, FunctionAddress(&KyBufferModuleAllocate),
                                                    FunctionAddress(&KyBufferModuleReallocate),
                                                    FunctionAddress(&KyBufferModuleFree), Address(&buffer)}));
    ASSERT_NE(KyStringBufferText(&buffer), nullptr);
    EXPECT_EQ(KyStringBufferText(&buffer)[0], 0) << "an empty buffer reads as the empty text";

    ASSERT_TRUE(KyStringFromWString(&buffer, u"ab"));
    const std::vector<uint64_t> words = Words(buffer);
    EXPECT_EQ(words[2], 6u) << "two units and a 0 unit";
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(words[1]), u"ab", 6), 0);
    EXPECT_EQ(KyStringBufferWString(&buffer), u"ab");
    KyStringBufferRelease(&buffer);
    EXPECT_EQ(Words(buffer)[1], 0u);
    EXPECT_EQ(Words(buffer)[2], 0u);

    ASSERT_TRUE(KyStringFromWString(&buffer, u""));
    EXPECT_EQ(buffer.header.size, 2u);
    EXPECT_EQ(static_cast<const char16_t*>(buffer.header.data)[0], 0);
    KyStringBufferRelease(&buffer);
}

TEST_F(KyStringBufferTest, AShareWorksOnTheOtherHeaderAndNeverFrees)
{
    KyStringBuffer caller;
    KyStringBufferInitWithAllocator(&caller, 0, nullptr, 0, &CountingAllocate, &CountingReallocate, &CountingFree);
    KyStringBuffer library;
    KyStringBufferInit(&library);
    KyStringBufferShare(&library, &caller.header, false);
    ASSERT_TRUE(KyStringFromWString(&library, u"text"));
    EXPECT_EQ(heapLog.allocated, (std::vector<uint64_t>{10})) << "taken from the caller's heap";
    EXPECT_EQ(library.header.data, nullptr) << "the share's own header stays unused";
    KyStringBufferRelease(&library);
    EXPECT_TRUE(heapLog.freed.empty());
    EXPECT_EQ(KyStringBufferWString(&caller), u"text");
    EXPECT_EQ(KyStringBufferToNarrow(&library), "text");
    KyStringBufferRelease(&caller);
    EXPECT_EQ(heapLog.freed.size(), 1u);
}

TEST_F(KyStringBufferTest, AdoptingAHeapHeaderFreesTheHeaderThroughItsOwnFunction)
{
    KyStringBuffer maker;
    ASSERT_TRUE(KyStringBufferInitWithAllocator(&maker, 0, nullptr, kKyBufferHeapHeader, &CountingAllocate,
                                                &CountingReallocate, &CountingFree));
    ASSERT_TRUE(KyStringFromWString(&maker, u"entry"));
    KyStringBufferHeader* heapHeader = maker.owner;
    ASSERT_NE(heapHeader, &maker.header);
    void* text = heapHeader->data;
    EXPECT_EQ(heapLog.allocated, (std::vector<uint64_t>{48, 12}));
    KyStringBufferRelease(&maker);
    EXPECT_TRUE(heapLog.freed.empty()) << "a buffer whose owner is a heap header frees nothing";

    KyStringBuffer adopter;
    KyStringBufferShare(&adopter, heapHeader, true);
    EXPECT_EQ(heapLog.freed, (std::vector<void*>{heapHeader}));
    EXPECT_EQ(adopter.owner, &adopter.header);
    EXPECT_EQ(adopter.header.free, &CountingFree);
    EXPECT_EQ(KyStringBufferWString(&adopter), u"entry");
    KyStringBufferRelease(&adopter);
    EXPECT_EQ(heapLog.freed, (std::vector<void*>{heapHeader, text}));
}

TEST_F(KyStringBufferTest, AllocationFollowsTheStoredFunctions)
{
    KyStringBuffer buffer;
    KyStringBufferInitWithAllocator(&buffer, 0, nullptr, 0, &CountingAllocate, &CountingReallocate, &CountingFree);
    EXPECT_TRUE(KyStringBufferAssignBytes(&buffer, 0, nullptr));
    EXPECT_TRUE(heapLog.allocated.empty()) << "nothing to store, nothing taken";
    EXPECT_EQ(buffer.header.size, 0u);

    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(KyStringBufferAssignBytes(&buffer, 5, bytes));
    ASSERT_TRUE(KyStringBufferReserve(&buffer, 16));
    EXPECT_EQ(heapLog.reallocations, 1);
    EXPECT_EQ(std::memcmp(buffer.header.data, bytes, 5), 0) << "a reserve keeps the content";

    KyStringBuffer copy;
    ASSERT_TRUE(KyStringBufferCopyConstruct(&copy, &buffer));
    EXPECT_NE(copy.header.data, buffer.header.data);
    EXPECT_EQ(copy.header.size, 16u);
    EXPECT_EQ(copy.header.allocate, &CountingAllocate) << "the copy keeps the other's functions";
    EXPECT_EQ(std::memcmp(copy.header.data, bytes, 5), 0);

    heapLog.failing = true;
    EXPECT_FALSE(KyStringBufferReserve(&buffer, 1000));
    EXPECT_EQ(buffer.header.size, 16u) << "a failed reallocation keeps the old block";
    EXPECT_FALSE(KyStringBufferCopyFrom(&copy, &buffer));
    EXPECT_EQ(copy.header.data, nullptr);
    EXPECT_EQ(copy.header.size, 0u);
    heapLog.failing = false;

    EXPECT_TRUE(KyStringBufferAssignBytes(&buffer, 0, nullptr));
    EXPECT_EQ(buffer.header.data, nullptr) << "n = 0 empties the buffer";
    EXPECT_EQ(heapLog.freed.size(), 2u) << "the copy's block and the emptied one";

    KyStringBuffer failed;
    heapLog.failing = true;
    EXPECT_FALSE(KyStringBufferInitWithAllocator(&failed, 0, nullptr, kKyBufferHeapHeader, &CountingAllocate,
                                                 &CountingReallocate, &CountingFree));
    EXPECT_EQ(failed.owner, &failed.header);
    EXPECT_EQ(KyStringBufferText(&failed)[0], 0);
}

TEST(KyStringBuildersTest, UTF8IsConvertedWholeAndEndsAtAnIllFormedSequence)
{
    struct Case {
        const char* name;
        std::string in;
        tString out;
    };
    const Case cases[] = {
        {"ascii", "Fader", u"Fader"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
        {"above U+10FFFF", "a\xF4\x90\x80\x80z", u"a"},
        {"overlong", "a\xC0\x80z", u"a"},
        {"encoded surrogate", "a\xED\xA0\x80z", u"a"},
        {"cut sequence", "ab\xE2\x82", u"ab"},
        {"stray continuation", "\x80z", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KyWStringFromNarrow(c.in.c_str()), c.out) << c.name;
        tString target = u"old";
        KyWStringFromNarrow(target, c.in.c_str());
        EXPECT_EQ(target, c.out) << c.name;
    }
    EXPECT_EQ(KyWStringFromNarrow(nullptr), u"");

    std::string fourByteText;
    for (int i = 0; i < 3000; ++i)
        fourByteText += "\xF0\x9F\x98\x80";
    EXPECT_EQ(KyWStringFromNarrow(fourByteText.c_str()).size(), 6000u) << "no cut at 4095 units";
}

TEST(KyStringBuildersTest, UTF16IsConvertedWhole)
{
    EXPECT_EQ(KyNarrowFromWString(tString(5000, u'x')).size(), 5000u) << "no cut at 4095 bytes";
    EXPECT_EQ(KyNarrowFromWText(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(KyNarrowFromWString(u"a\xD83C"), "a") << "a high surrogate at the end is cut off";
    EXPECT_EQ(KyNarrowFromWString(u"\xDC00x"), "\xED\xB0\x80x") << "a lone low surrogate as its own form";
    EXPECT_EQ(KyNarrowFromWText(nullptr), "");
    EXPECT_EQ(KyWStringFromCString(u"ab\0cd"), u"ab");
    EXPECT_EQ(KyWStringFromCString(nullptr), u"");
}
