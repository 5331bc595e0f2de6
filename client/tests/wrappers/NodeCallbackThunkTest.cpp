// The node callback as the library calls it: records built by hand as the
// library builds them, handed to NodeCallbackThunk with a node wrapper.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "client/KyCallbackArgForms.h"
#include "client/KyNode.h"
#include "platform/KyStringBuffer.h"

namespace {

// A node that records what its handler received and answers through it.
class RecordingNode : public KyNode {
public:
    void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result) override
    {
        ++calls_;
        event_ = event;
        resultSeen_ = result;
        if (onFirst_)
            onFirst_(first);
        if (onAll_)
            onAll_(first, second, third);
        result = answer_;
        if (throwAfterAnswering_)
            throw std::runtime_error("handler failed");
    }

    int calls_ = 0;
    tEVT event_ = kEVT_Sync;
    int32_t resultSeen_ = 0;
    int32_t answer_ = 0;
    bool throwAfterAnswering_ = false;
    std::function<void(void*)> onFirst_;
    // The forms live only for the call: a check of them runs inside it.
    std::function<void(void*, void*, void*)> onAll_;
};

// A text the record names by its header, held by the test as the library
// holds its own.
class LibraryText {
public:
    explicit LibraryText(const tString& text) { EXPECT_TRUE(KyStringFromWStringAlloc(&buffer_, text, false)); }
    ~LibraryText() { KyStringBufferRelease(&buffer_); }
    LibraryText(const LibraryText&) = delete;
    LibraryText& operator=(const LibraryText&) = delete;

    uint64_t Address() { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer_.owner)); }

private:
    KyStringBuffer buffer_{};
};

tKyCallbackArg Record(int64_t kind)
{
    tKyCallbackArg record{};
    record.kind = kind;
    return record;
}

bool SameBytes(const tKyCallbackArg& a, const tKyCallbackArg& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

class NodeCallbackThunkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(node_.Handle(), nullptr); }

    // Calls the thunk as the library does, with empty second and third records.
    void Deliver(tKyCallbackArg& first, int32_t& result)
    {
        tKyCallbackArg second = Record(0);
        tKyCallbackArg third = Record(0);
        NodeCallbackThunk(static_cast<void*>(static_cast<KyNode*>(&node_)), kEVT_NODE_SurfaceID, &first, &second,
                          &third, &result);
    }

    RecordingNode node_;
};

// One record kind in the first place: what the handler receives, and whether
// the record comes back as it went in (only kind 15 is answered in place).
struct FirstRecordCase {
    const char* name;
    std::function<void(tKyCallbackArg& record)> build;
    // Checks (and for kind 15 changes) what the handler received.
    std::function<void(void* first)> handle;
    std::function<void(const tKyCallbackArg& before, const tKyCallbackArg& after)> check;
};

TEST_F(NodeCallbackThunkTest, FirstRecordReachesTheHandlerInItsFormAndOnlyKind15IsWrittenBack)
{
    LibraryText name(u"Main Mix");
    LibraryText first(u"one");
    LibraryText second(u"two");
    LibraryText third(u"three");
    int32_t target = 0;
    const auto unchanged = [](const tKyCallbackArg& before, const tKyCallbackArg& after) {
        EXPECT_TRUE(SameBytes(before, after));
    };

    const FirstRecordCase cases[] = {
        {"empty record", [](tKyCallbackArg& r) { r = Record(0); }, [](void* p) { EXPECT_EQ(p, nullptr); }, unchanged},
        {"kind 7 text",
         [&](tKyCallbackArg& r) {
             r = Record(7);
             r.slots[0] = name.Address();
         },
         [](void* p) {
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(*static_cast<tString*>(p), u"Main Mix");
         },
         unchanged},
        {"kind 9 passes its payload and is not answered",
         [&](tKyCallbackArg& r) {
             r = Record(9);
             r.slots[0] = 11;
             r.slots[4] = first.Address();
             r.slots[5] = second.Address();
             r.slots[6] = third.Address();
         },
         [](void* p) { EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 11U); }, unchanged},
        {"kind 14 passes its payload and is not answered",
         [](tKyCallbackArg& r) {
             r = Record(14);
             r.slots[0] = 5;
             r.slots[1] = 6;
         },
         [](void* p) { EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 5U); }, unchanged},
        {"kind 15 is answered in place",
         [](tKyCallbackArg& r) {
             r = Record(15);
             r.slots[0] = 3;
             r.slots[1] = 4;
             r.slots[2] = 0x1122334455667788ULL;
         },
         [](void* p) {
             ASSERT_NE(p, nullptr);
             auto* transfer = static_cast<KyDataTransferForm*>(p);
             EXPECT_EQ(transfer->first, 3);
             EXPECT_EQ(transfer->second, 4);
             EXPECT_EQ(transfer->value, 0x1122334455667788ULL);
             transfer->first = 30;
             transfer->value = 99;
         },
         [](const tKyCallbackArg& before, const tKyCallbackArg& after) {
             EXPECT_EQ(static_cast<int32_t>(after.slots[0]), 30);
             EXPECT_EQ(static_cast<int32_t>(after.slots[1]), 4);
             EXPECT_EQ(after.slots[2], 99U);
             EXPECT_EQ(after.kind, before.kind);
         }},
        {"kind 4 hands a pointer the handler writes through",
         [&](tKyCallbackArg& r) {
             r = Record(4);
             r.slots[0] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&target));
         },
         [](void* p) {
             ASSERT_NE(p, nullptr);
             *static_cast<int32_t*>(p) = 1234;
         },
         unchanged},
        {"kind 18 without entries is an empty list", [](tKyCallbackArg& r) { r = Record(18); },
         [](void* p) {
             ASSERT_NE(p, nullptr);
             EXPECT_TRUE(static_cast<KyControlInfoList*>(p)->empty());
         },
         unchanged},
        {"kind 8 attribute change",
         [&](tKyCallbackArg& r) {
             r = Record(8);
             r.slots[0] = 1;
             r.slots[3] = 1;
             r.slots[5] = name.Address();
             r.slots[8] = 42;
         },
         [](void* p) {
             ASSERT_NE(p, nullptr);
             const auto* change = static_cast<KyAttributeChangeForm*>(p);
             EXPECT_EQ(change->event, 1);
             EXPECT_EQ(change->keyIsText, 1);
             EXPECT_EQ(change->keyText, u"Main Mix");
             EXPECT_EQ(change->value, 42);
         },
         unchanged},
    };
    for (const FirstRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        tKyCallbackArg record{};
        c.build(record);
        const tKyCallbackArg before = record;
        node_.calls_ = 0;
        node_.onFirst_ = c.handle;
        int32_t result = 0;
        Deliver(record, result);
        EXPECT_EQ(node_.calls_, 1);
        EXPECT_EQ(node_.event_, kEVT_NODE_SurfaceID);
        c.check(before, record);
    }
    EXPECT_EQ(target, 1234);
}

TEST_F(NodeCallbackThunkTest, TheAnswerGoesBackBehindTheResult)
{
    tKyCallbackArg first = Record(0);
    int32_t result = 7;
    node_.answer_ = 44;
    Deliver(first, result);
    EXPECT_EQ(node_.resultSeen_, 7);
    EXPECT_EQ(result, 44);
}

TEST_F(NodeCallbackThunkTest, SecondAndThirdRecordsGiveAListOrTheirPayload)
{
    LibraryText text(u"not converted");
    struct Case {
        const char* name;
        tKyCallbackArg second;
        tKyCallbackArg third;
        std::function<void(void* second, void* third)> check;  // runs inside the handler
    };
    tKyCallbackArg textRecord = Record(7);
    textRecord.slots[0] = text.Address();
    tKyCallbackArg number = Record(3);
    number.slots[0] = 77;
    const Case cases[] = {
        {"both empty", Record(0), Record(0),
         [](void* s, void* t) {
             EXPECT_EQ(s, nullptr);
             EXPECT_EQ(t, nullptr);
         }},
        {"a list second", Record(18), number,
         [](void* s, void* t) {
             ASSERT_NE(s, nullptr);
             EXPECT_TRUE(static_cast<KyControlInfoList*>(s)->empty());
             EXPECT_EQ(reinterpret_cast<uintptr_t>(t), 77U);
         }},
        // Only the first record's text is converted.
        {"a text second and third", textRecord, textRecord,
         [&](void* s, void* t) {
             EXPECT_EQ(reinterpret_cast<uintptr_t>(s), text.Address());
             EXPECT_EQ(reinterpret_cast<uintptr_t>(t), text.Address());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tKyCallbackArg first = Record(0);
        tKyCallbackArg second = c.second;
        tKyCallbackArg third = c.third;
        int32_t result = 0;
        node_.calls_ = 0;
        node_.onAll_ = [&](void*, void* s, void* t) { c.check(s, t); };
        NodeCallbackThunk(static_cast<void*>(static_cast<KyNode*>(&node_)), kEVT_Frozen, &first, &second, &third,
                          &result);
        EXPECT_EQ(node_.calls_, 1);
        EXPECT_EQ(node_.event_, kEVT_Frozen);
    }
}

TEST_F(NodeCallbackThunkTest, NullClientWrapperDoesNothing)
{
    tKyCallbackArg first = Record(15);
    first.slots[2] = 5;
    const tKyCallbackArg before = first;
    tKyCallbackArg second = Record(0);
    tKyCallbackArg third = Record(0);
    int32_t result = 9;
    NodeCallbackThunk(nullptr, kEVT_NODE_SurfaceID, &first, &second, &third, &result);
    EXPECT_EQ(result, 9);
    EXPECT_TRUE(SameBytes(before, first));
    EXPECT_EQ(node_.calls_, 0);
}

TEST_F(NodeCallbackThunkTest, AThrowingHandlerLeavesThePresetAnswerAndDoesNotUnwindIntoTheLibrary)
{
    tKyCallbackArg first = Record(15);
    first.slots[2] = 5;
    int32_t result = 9;
    node_.answer_ = 44;
    node_.throwAfterAnswering_ = true;
    node_.onFirst_ = [](void* p) { static_cast<KyDataTransferForm*>(p)->value = 6; };
    EXPECT_NO_THROW(Deliver(first, result));
    EXPECT_EQ(result, 9);
    EXPECT_EQ(first.slots[2], 5U);
}

}  // namespace
