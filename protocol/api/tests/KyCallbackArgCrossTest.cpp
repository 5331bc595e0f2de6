// The library's records read through the client forms, answered by a
// handler and written back, then read back by the library: both sides of the
// boundary agree on every slot, and every text each side made is freed once
// (ASan and LSan check the latter).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/KyCallbackArgForms.h"
#include "protocol/api/KyCallbackArgs.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/nodes/KyNodeClient.h"
#include "protocol/nodes/KyVisibilityRecord.h"

namespace {

TEST(KyCallbackArgCrossTest, AlgorithmicRequestAnsweredByTheClient)
{
    KyAlgorithmicRequest request;
    request.valueType = 11;
    request.intValue = 0;
    request.floatValue = 0.25F;
    request.timeStamp = 1234;
    request.shortText = u"a";
    request.mediumText = u"";
    request.longText = u"unchanged";
    request.index = 17;
    request.algorithmId = 4;

    KyCallbackArgBuilder builder;
    // Left uninitialised on purpose of the builder: it fills the record before anything reads it.
    tKyCallbackArg arg;
    builder.Algorithmic(arg, request);

    KyCallbackArgForm form;
    ASSERT_TRUE(ReadCallbackArg(arg, form));
    // A reference into the form, so the handler's changes below land in what WriteBackCallbackArg
    // later reads.
    auto& value = *static_cast<KyAlgorithmicValueForm*>(form.HandlerArgument());
    EXPECT_EQ(value.values[0], 11);
    EXPECT_EQ(value.values[3], 1234);
    EXPECT_EQ(value.texts[2], u"unchanged");
    EXPECT_EQ(value.first16, 17);
    EXPECT_EQ(value.byte, 4);
    EXPECT_EQ(value.last, 0);
    // The handler answers.
    value.values[1] = -48;
    // The first two texts are replaced and the third is left alone, so the read-back has to deal
    // with the client's texts and the library's own in one record.
    value.texts[0] = u"-48 dB";
    value.texts[1] = u"-48";
    value.last = 1;
    ASSERT_TRUE(WriteBackCallbackArg(form, arg));

    // Must be the builder that made the record: it knows its own texts and so can tell them from
    // those the client put in, which it takes over and frees.
    builder.ReadBackAlgorithmic(arg, request);
    EXPECT_TRUE(request.answered);
    EXPECT_EQ(request.intValue, -48);
    EXPECT_FLOAT_EQ(request.floatValue, 0.25F);
    EXPECT_EQ(request.timeStamp, 1234U);
    EXPECT_EQ(request.shortText, u"-48 dB");
    EXPECT_EQ(request.mediumText, u"-48");
    EXPECT_EQ(request.longText, u"unchanged");
    EXPECT_EQ(request.index, 17);
    EXPECT_EQ(request.algorithmId, 4);
}

TEST(KyCallbackArgCrossTest, DataRequestAndEngageAnsweredByTheClient)
{
    KyCallbackArgBuilder builder;
    // The request goes out with a code but no size and no bytes; the handler supplies both.
    KyNodeDataBlock block{21, 0, nullptr};
    tKyCallbackArg arg;
    builder.FromNodePayload(arg, {kPayloadDataBlock, &block}, nullptr);

    std::vector<uint8_t> clientBlock{5, 6, 7, 8};
    KyCallbackArgForm form;
    ASSERT_TRUE(ReadCallbackArg(arg, form));
    auto& transfer = std::get<KyDataTransferForm>(form.data);
    EXPECT_EQ(transfer.first, 21);
    transfer.second = 4;
    transfer.value = reinterpret_cast<uintptr_t>(clientBlock.data());
    ASSERT_TRUE(WriteBackCallbackArg(form, arg));

    std::vector<uint8_t> copy;
    // The copy is what block.bytes points to afterwards. Without it the block would name the
    // client's memory, which the next line overwrites with zeros.
    ASSERT_TRUE(KyReadBackDataTransfer(arg, block, copy));
    clientBlock.assign(4, 0);  // the client keeps and reuses its block
    EXPECT_EQ(block.code, 21);
    EXPECT_EQ(block.size, 4);
    EXPECT_EQ(std::vector<uint8_t>(block.bytes, block.bytes + block.size), (std::vector<uint8_t>{5, 6, 7, 8}));

    ASSERT_TRUE(builder.Ints(arg, kKyArgTwoIntsAnswered, {12, 35}));
    ASSERT_TRUE(ReadCallbackArg(arg, form));
    // The record goes out with 35 as the second value and comes back with 0, so a slot that was
    // not written back would show.
    std::get<KyIntValuesForm>(form.data).values[1] = 0;
    ASSERT_TRUE(WriteBackCallbackArg(form, arg));
    int32_t member = 0;
    int32_t status = 0;
    KyReadBackTwoInts(arg, member, status);
    EXPECT_EQ(member, 12);
    EXPECT_EQ(status, 0);
}

TEST(KyCallbackArgCrossTest, AttributeChangeAndVisibilityReachTheClientForms)
{
    int wrapper = 0;
    KyCommonLegacy object(4);
    // The client knows the object by this pointer. The record carries it in place of the library
    // object's address, which the check on seen.object confirms.
    object.SetClientWrapper(&wrapper);
    AttributeChangeData change;
    change.changeKind = 1;
    change.objectType = 4;
    change.keyIsString = 1;
    change.valueIsString = 1;
    change.keyText = u"Name";
    change.intKey = 8;
    change.valueText = u"Fader 1";
    change.intValue = 0;
    change.notify = 1;

    KyCallbackArgBuilder builder;
    tKyCallbackArg arg;
    builder.FromNodePayload(arg, {kPayloadAttributeChange, &change}, &object);
    KyCallbackArgForm form;
    ASSERT_TRUE(ReadCallbackArg(arg, form));
    const auto& seen = std::get<KyAttributeChangeForm>(form.data);
    EXPECT_EQ(seen.event, 1);
    EXPECT_EQ(seen.secondWord, 4);
    EXPECT_EQ(seen.object, &wrapper);
    EXPECT_EQ(seen.keyText, u"Name");
    EXPECT_EQ(seen.key, 8);
    EXPECT_EQ(seen.valueText, u"Fader 1");
    EXPECT_EQ(seen.lastWord, 1);

    std::vector<KyVisibilityRecord> entries(3);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The addresses serve as distinct values to compare; the test does not read through them.
        entries[i].control = &entries[i];
        entries[i].visibility = static_cast<int32_t>(i) - 1;
        entries[i].format = 10 + static_cast<int32_t>(i);
        // 200 to 202 fit into a byte but not into a signed one, so a leg widened with its sign
        // would come back negative.
        entries[i].legs[9] = static_cast<int32_t>(200 + i);
        entries[i].clientValue = static_cast<int32_t>(i) * 3;
        // Bits above the lower 32: entry 1 carries 1 << 40, which would come back as 0 if the
        // value were cut to 32 bits.
        entries[i].clientValue64 = static_cast<int64_t>(i) << 40;
    }
    builder.VisibilityLists(arg, entries);
    ASSERT_TRUE(ReadCallbackArg(arg, form));
    const auto& list = std::get<KyControlInfoList>(form.data);
    ASSERT_EQ(list.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].control, reinterpret_cast<uintptr_t>(&entries[i]));
        EXPECT_EQ(list[i].one, 1);
        EXPECT_EQ(list[i].visibility, entries[i].visibility);
        EXPECT_EQ(list[i].format, entries[i].format);
        EXPECT_EQ(list[i].legs[9], entries[i].legs[9]);
        EXPECT_EQ(list[i].clientValue, entries[i].clientValue);
        EXPECT_EQ(list[i].clientValue64, static_cast<uint64_t>(entries[i].clientValue64));
    }
}

}  // namespace
