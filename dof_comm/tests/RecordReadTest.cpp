// Reading records from damaged or unusual input: missing sequence markers,
// counts larger than the data, texts with odd or zero byte counts, and
// targets that already hold values.
#include <gtest/gtest.h>

#include <functional>

#include "dof_comm/tests/RecordTestSupport.h"

using namespace DOF_RAZEV_Types;
using namespace RecordTest;

namespace {

const std::string kEmptySeq = " 00534551 00000000 ";

// A backdoor payload whose integer list lacks its marker: the list reads as
// empty and the float list is read from the four bytes after the supposed
// marker; the fault is named and the reader marked failed.
TEST(RecordRead, MissingMarkerReadsEmptyAndGoesOn)
{
    const Bytes bytes = FromHex(Zeros(16) + kEmptySeq + "00000000" + "00534551 00000001 3F800000" + kEmptySeq);
    ReportCapture reports;
    BackdoorSendData out;
    out.integers = {5, 6};
    const Decoded decoded = Decode(bytes, out);
    EXPECT_EQ(decoded.status, tRecordRead::kMissingMarker);
    EXPECT_EQ(decoded.errorText, "BackdoorSendData: sequence marker missing (found 0)");
    EXPECT_TRUE(decoded.readerFailed);
    EXPECT_EQ(decoded.left, 0u);
    EXPECT_TRUE(out.integers.empty());
    EXPECT_EQ(out.floats, std::vector<float>{1.0f});
    EXPECT_TRUE(out.flags.empty());
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{decoded.errorText});
}

TEST(RecordRead, MissingMarkerConsumesExactlyFourBytes)
{
    std::vector<int32_t> out{9, 9, 9};
    const Decoded decoded = Decode(FromHex("12345678 00000005"), out);
    EXPECT_EQ(decoded.status, tRecordRead::kMissingMarker);
    EXPECT_EQ(decoded.left, 4u);  // the count is not read
    EXPECT_TRUE(out.empty());
}

TEST(RecordRead, ReadReplacesWhatTheContainerHeld)
{
    std::vector<int32_t> out{9, 9, 9};
    ASSERT_EQ(Decode(FromHex("00534551 00000001 00000007"), out).status, tRecordRead::kOK);
    EXPECT_EQ(out, std::vector<int32_t>{7});
}

// The innermost record is named in the fault, also inside sequences.
TEST(RecordRead, FaultNamesTheRecordItIsIn)
{
    std::vector<AllAttributesForOneObjectW> objects;
    const Decoded nested = Decode(FromHex("00534551 00000001 00000003 11111111 00000000"), objects);
    EXPECT_EQ(nested.errorText.rfind("AllAttributesForOneObjectW: sequence marker missing", 0), 0u) << nested.errorText;

    tProcAssignReply reply;
    const Decoded shortReply = Decode(FromHex("00000001 00000002 00000003" + Zeros(16) + "00000010 0041"), reply);
    EXPECT_EQ(shortReply.status, tRecordRead::kTruncated);
    EXPECT_EQ(shortReply.errorText, "tProcAssignReply: data ends inside the record (text needs 16 bytes, 2 left)");
}

// A count is checked against the bytes left before anything is reserved.
TEST(RecordRead, CountBeyondTheDataIsRefusedBeforeReserving)
{
    struct Row {
        const char* what;
        std::string hex;
        std::function<Decoded(const Bytes&, std::size_t&)> read;  // also gives the capacity afterwards
    };
    auto of = [](auto empty) {
        return [empty](const Bytes& bytes, std::size_t& capacity) {
            auto out = empty;
            const Decoded decoded = Decode(bytes, out);
            capacity = out.capacity();
            return decoded;
        };
    };
    const Row rows[] = {
        {"records", "00534551 7FFFFFFF" + Zeros(16), of(std::vector<OneMeterInfo>{})},
        {"records, one too many", "00534551 00000003" + Zeros(32), of(std::vector<OneMeterInfo>{})},
        {"bytes", "00534551 00000005 01 02 03 04", of(std::vector<uint8_t>{})},
        {"bools", "00534551 FFFFFFFF 31", of(std::vector<bool>{})},
        {"texts", "00534551 00000002 00000000", of(std::vector<tString>{})},
        {"handles", "00534551 00000001" + Zeros(27), of(std::vector<tRemoteHandleSpec>{})},
    };
    for (const Row& row : rows) {
        ReportCapture reports;
        std::size_t capacity = 1;
        const Decoded decoded = row.read(FromHex(row.hex), capacity);
        EXPECT_EQ(decoded.status, tRecordRead::kCountTooLarge) << row.what;
        EXPECT_TRUE(decoded.readerFailed) << row.what;
        EXPECT_EQ(capacity, 0u) << row.what;
        EXPECT_EQ(reports.Messages().size(), 1u) << row.what;
    }
    // A count that exactly fits is read.
    std::vector<OneMeterInfo> meters;
    EXPECT_EQ(Decode(FromHex("00534551 00000002" + Zeros(32)), meters).status, tRecordRead::kOK);
    EXPECT_EQ(meters.size(), 2u);
}

// A huge count inside a nested sequence is refused without reserving either.
TEST(RecordRead, CountInsideANestedRecordIsBounded)
{
    std::vector<AllAttributesForOneObjectW> objects;
    const Decoded decoded = Decode(FromHex("00534551 00000001 00000000 00534551 40000000 00000000"), objects);
    EXPECT_EQ(decoded.status, tRecordRead::kCountTooLarge);
    EXPECT_EQ(decoded.errorText.rfind("AllAttributesForOneObjectW:", 0), 0u) << decoded.errorText;
    EXPECT_TRUE(objects.empty());
}

// A text with byte count 0 leaves a record's text as it was; inside a sequence
// element it reads as empty, since each element starts afresh.
TEST(RecordRead, EmptyTextKeepsTheRecordsTextButNotAnElements)
{
    OneAttributeBindingW binding{u"old key", u"old value"};
    ASSERT_EQ(Decode(FromHex("00000000 00000002 0076"), binding).status, tRecordRead::kOK);
    EXPECT_EQ(binding.key, u"old key");
    EXPECT_EQ(binding.value, u"v");

    std::vector<OneAttributeBindingW> bindings{{u"old key", u"old value"}};
    ASSERT_EQ(Decode(FromHex("00534551 00000001 00000000 00000000"), bindings).status, tRecordRead::kOK);
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0], OneAttributeBindingW{});
}

TEST(RecordRead, OddTextByteCountDropsTheLastByte)
{
    OneAttributeBindingW binding;
    const Decoded decoded = Decode(FromHex("00000005 0041 0042 43 00000000"), binding);
    EXPECT_EQ(decoded.status, tRecordRead::kOK);
    EXPECT_EQ(decoded.left, 0u);
    EXPECT_EQ(binding.key, u"AB");
}

TEST(RecordRead, OnlyTheDigitZeroIsFalse)
{
    std::vector<bool> flags;
    ASSERT_EQ(Decode(FromHex("00534551 00000003 00 30 31"), flags).status, tRecordRead::kOK);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
}

// Read() of the free operations chains on the reader and leaves the verdict
// in the reader's Failed().
TEST(RecordRead, FreeOperationsChainOnTheReader)
{
    const Bytes bytes = FromHex("00000003 3F800000 00000000 00000000  00000001 00000002");
    PacketOf packet(bytes);
    KyDOF::RPCPacketReader reader = packet.Reader();
    OneMeterInfo meter;
    IdPair pair;
    Read(Read(reader, meter), pair);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(meter, (OneMeterInfo{3, {1.0f, 0, 0}}));
    EXPECT_EQ(pair, (IdPair{1, 2}));

    PacketOf shortPacket(FromHex("00000003 3F80"));
    KyDOF::RPCPacketReader shortReader = shortPacket.Reader();
    Read(shortReader, meter);
    EXPECT_TRUE(shortReader.Failed());
}

TEST(RemoteHandle, SetOnlyWithNodeIdAndKeyA)
{
    struct Row {
        int32_t nodeId, keyA, keyB;
        bool set;
    };
    const Row rows[] = {{0, 0, 0, false}, {5, 0, 1, false}, {0, 1, 1, false}, {5, 1, 0, true}, {-1, -1, 7, true}};
    for (const Row& row : rows) {
        const tRemoteHandleSpec handle = tRemoteHandleSpec::Make(row.nodeId, row.keyA, row.keyB);
        EXPECT_EQ(handle.IsSet(), row.set) << row.nodeId << "," << row.keyA;
        EXPECT_EQ(handle.IsEmpty(), !row.set);
        EXPECT_EQ(handle.reserved, (std::array<int32_t, 4>{}));
    }
    tRemoteHandleSpec handle = tRemoteHandleSpec::Make(5, 1, 2);
    handle.reserved = {1, 2, 3, 4};
    handle.Clear();
    EXPECT_EQ(handle, tRemoteHandleSpec{});
}

}  // namespace
