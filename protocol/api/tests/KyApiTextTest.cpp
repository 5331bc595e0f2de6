// The texts of an export's caller: read from and written into the caller's
// own record, through the heap functions stored in its header only.
#include "protocol/api/KyApiText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/tests/KyCountingHeap.h"

namespace {

// The caller's heap: counts what the library takes from it.
using CallerHeap = KyCountingHeap;

class KyApiTextTest : public ::testing::Test {
protected:
    void SetUp() override { CallerHeap::Reset(); }
};

// A bare 48-byte header on the caller's heap, as a caller may pass it: the
// library must not read past it (the sanitizer sees a read of an owner link).
KyStringBufferHeader* BareHeader()
{
    auto* header = static_cast<KyStringBufferHeader*>(std::malloc(sizeof(KyStringBufferHeader)));
    *header = {kKyStringBufferTag, nullptr, 0, &CallerHeap::Allocate, &CallerHeap::Reallocate, &CallerHeap::Free};
    return header;
}

TEST_F(KyApiTextTest, ReadsNoFurtherThanTheSizeAndStopsAtTheFirstZero)
{
    const char16_t units[] = {u'a', u'b', u'c', 0, u'x'};
    KyStringBufferHeader header{kKyStringBufferTag, const_cast<char16_t*>(units), 4, nullptr, nullptr, nullptr};
    EXPECT_EQ(KyApiTextIn(reinterpret_cast<KyStringBuffer*>(&header)), u"ab");
    header.size = sizeof(units);
    EXPECT_EQ(KyApiTextIn(reinterpret_cast<KyStringBuffer*>(&header)), u"abc");
    header.size = 3;  // an odd size reads the whole units only
    EXPECT_EQ(KyApiTextIn(reinterpret_cast<KyStringBuffer*>(&header)), u"a");
    EXPECT_EQ(KyApiTextIn(nullptr), u"");
    header.data = nullptr;
    EXPECT_EQ(KyApiTextIn(reinterpret_cast<KyStringBuffer*>(&header)), u"");
}

TEST_F(KyApiTextTest, WritesWithTheCallersFunctionsAndATerminator)
{
    KyStringBufferHeader* header = BareHeader();
    auto* record = reinterpret_cast<KyStringBuffer*>(header);
    KyApiTextOut(record, u"Razev");
    EXPECT_EQ(CallerHeap::allocations, 1);
    ASSERT_EQ(header->size, 12u);
    EXPECT_EQ(std::memcmp(header->data, u"Razev", 12), 0);
    EXPECT_EQ(KyApiTextIn(record), u"Razev");

    // A second text resizes the caller's block through its own reallocate.
    KyApiTextOut(record, u"Razev 3.0.0");
    EXPECT_EQ(CallerHeap::reallocations, 1);
    EXPECT_EQ(header->size, 24u);
    EXPECT_EQ(KyApiTextIn(record), u"Razev 3.0.0");
    header->free(header->data);
    std::free(header);
}

TEST_F(KyApiTextTest, AnEmptyTextCrossesAsItsTerminator)
{
    KyStringBufferHeader* header = BareHeader();
    KyApiTextOut(reinterpret_cast<KyStringBuffer*>(header), u"");
    ASSERT_EQ(header->size, 2u);
    EXPECT_EQ(static_cast<const char16_t*>(header->data)[0], u'\0');
    header->free(header->data);
    std::free(header);
}

TEST_F(KyApiTextTest, ARecordWithoutFunctionsOrNoRecordIsLeftAlone)
{
    KyApiTextOut(nullptr, u"text");
    KyStringBufferHeader header{kKyStringBufferTag, nullptr, 0, nullptr, nullptr, nullptr};
    KyApiTextOut(reinterpret_cast<KyStringBuffer*>(&header), u"text");
    EXPECT_EQ(header.data, nullptr);
    EXPECT_EQ(header.size, 0u);
}

TEST_F(KyApiTextTest, AWholeLongTextCrosses)
{
    const tString text(5000, u'r');
    KyStringBuffer record;
    KyStringBufferInitWithAllocator(&record, 0, nullptr, 0, &CallerHeap::Allocate, &CallerHeap::Reallocate,
                                    &CallerHeap::Free);
    KyApiTextOut(&record, text);
    EXPECT_EQ(record.header.size, 2 * 5001u);
    EXPECT_EQ(KyApiTextIn(&record), text);
    KyStringBufferRelease(&record);
}

}  // namespace
