// The generated bodies called in process, as a client calls them: texts in
// and out of the caller's records, out-parameters that may be null, the
// result of a second name, and an exception that never leaves an export.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/api/exports/RazevExportBodies.h"
#include "protocol/api/tests/CallerRecord.h"
#include "protocol/core/KyStatus.h"

namespace {

// A common object without an attribute store whose text and number
// accessors answer from their keys; the key "throw" throws.
class ScriptedObject : public KyCommonLegacy {
public:
    ScriptedObject() : KyCommonLegacy(4) {}
    int32_t GetAttribute(const tString& key, tString& value) override
    {
        if (key == u"throw")
            throw std::runtime_error("store gone");
        value = u"value of " + key;
        return 0;
    }
    int32_t GetAttribute(uint32_t key, int32_t& value) override
    {
        value = int32_t(key) * 2;
        return key == 99 ? 20 : 0;
    }
    int32_t GetSimpleFriendlyName(tString&) override { throw std::bad_alloc(); }
    using KyCommonLegacy::GetAttribute;
};

using Record = CallerRecord;

class ExportBodiesTest : public ::testing::Test {
protected:
    ScriptedObject object_;
    void* handle_ = KyApiHandle(&object_);
};

TEST_F(ExportBodiesTest, ATextGoesInAndComesBackInTheCallersRecord)
{
    Record key(u"Fader 1"), value(u"old");
    EXPECT_EQ(KyCommonGetAttributeStrStr(handle_, &key, &value), 0);
    EXPECT_EQ(value.Text(), u"value of Fader 1");
    EXPECT_EQ(value.Bytes(), 2 * (16 + 1u));
    Record second(u"old");
    EXPECT_EQ(KyCommonGetAttributeStringString(handle_, &key, &second), 0);
    EXPECT_EQ(second.Text(), u"value of Fader 1");
}

TEST_F(ExportBodiesTest, ATextResultIsRewrittenEmptyWhenTheAccessorFails)
{
    Record value(u"old");
    EXPECT_EQ(KyCommonGetAttributeUintStr(handle_, 7, &value), KyStatus::kNoObject);
    EXPECT_EQ(value.Text(), u"");
    EXPECT_EQ(value.Bytes(), 2u);
}

TEST_F(ExportBodiesTest, AnOutValueIsWrittenWhenGivenAndSkippedWhenNull)
{
    int32_t value = -1;
    EXPECT_EQ(KyCommonGetAttributeUintInt(handle_, 21, &value), 0);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(KyCommonGetAttributeUint32Int32V21(handle_, 99, &value), 20);
    EXPECT_EQ(value, 198);
    EXPECT_EQ(KyCommonGetAttributeUintInt(handle_, 21, nullptr), 0);
}

TEST_F(ExportBodiesTest, AnExceptionAnswersTwentyEightAndLeavesTheRecords)
{
    Record key(u"throw"), value(u"kept");
    EXPECT_EQ(KyCommonGetAttributeStrStr(handle_, &key, &value), 28);
    EXPECT_EQ(value.Text(), u"kept");
    Record name(u"kept");
    EXPECT_EQ(KyCommonGetSimpleFriendlyName(handle_, &name), 28);
    EXPECT_EQ(name.Text(), u"kept");
}

TEST_F(ExportBodiesTest, TheUserPointerByItsThreeRoads)
{
    int mine = 0;
    KyCommonSetUserPointer(handle_, &mine);
    void* out = nullptr;
    EXPECT_EQ(KyCommonGetUserPointerByRefV21(handle_, &out), &mine);
    EXPECT_EQ(out, &mine);
    EXPECT_EQ(KyCommonGetUserPointerV21(handle_), &mine);
    EXPECT_EQ(KyCommonGetUserPointerByRef(handle_, nullptr), &mine);
    KyCommonClearUserPointer(handle_);
    EXPECT_EQ(KyCommonGetUserPointerByRef(handle_, &out), nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST(ExportBodiesHeap, HeapInfoFillsTheCallersRecordAndRefusesNull)
{
    uint64_t counters[11];
    counters[10] = 0x5A5A;
    EXPECT_EQ(RazevMemoryAllocatorRazevMallocInfo(counters), counters);
    EXPECT_EQ(counters[10], 0x5A5Au) << "wrote past the 80 bytes";
    EXPECT_EQ(RazevMemoryAllocatorRazevMallocInfo(nullptr), nullptr);
}

}  // namespace
