// Byte-exact encodings of every record and sequence form, checked in both
// directions (write gives the bytes, read of the bytes gives the value) and
// against the size computation.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <type_traits>

#include "dof_comm/tests/RecordTestSupport.h"

using namespace DOF_RAZEV_Types;
using namespace RecordTest;

namespace {

struct ByteCase {
    std::string name;
    std::string hex;
    std::function<Bytes()> encode;
    std::function<testing::AssertionResult(const Bytes&)> decodesTo;
    std::function<std::size_t()> wireSize;
    std::function<Decoded(const Bytes&)> decodeInto;  // reads into an empty value
};

void PrintTo(const ByteCase& byteCase, std::ostream* out)
{
    *out << byteCase.name;
}

template <class T>
ByteCase Case(std::string name, T value, std::string hex)
{
    return {std::move(name),
            std::move(hex),
            [value] { return Encode(value); },
            [value](const Bytes& bytes) -> testing::AssertionResult {
                T out{};
                const Decoded decoded = Decode(bytes, out);
                if (decoded.status != tRecordRead::kOK)
                    return testing::AssertionFailure() << decoded.errorText;
                if (decoded.left != 0)
                    return testing::AssertionFailure() << decoded.left << " bytes not read";
                if (!(out == value))
                    return testing::AssertionFailure() << "the value read differs";
                return testing::AssertionSuccess();
            },
            [value] { return WireSize(value); },
            [](const Bytes& bytes) {
                T out{};
                return Decode(bytes, out);
            }};
}

const std::string kEmptySeq = " 00534551 00000000 ";

OneKyControlEntryW_WN SampleEntry()
{
    OneKyControlEntryW_WN e;
    e.simplePersistenceId = u"P1";
    e.nodeId = 9;
    e.objectKeyA = 0x100;
    e.objectKeyB = 0x200;
    e.controlId = 3;
    e.memberId = 2;
    e.controlType = 8;
    e.matchKey = 35;
    e.peerId = -1;
    e.isControlArray = true;
    e.hasChild = true;
    return e;
}
const std::string kSampleEntryHex =
    "00000004 0050 0031 00000009 00000100 00000200 00000000 00000000 00000003 00000002 00000008 "
    "00000023 FFFFFFFF 00000000 31 30 30 31";

const std::string kCompactEntryHex =
    "00534551 00000002 50 31 00000003 00002710 00000008 00000000 00002712 00000001 30 31 31 30";

std::vector<ByteCase> SequenceCases()
{
    return {
        Case("empty int32 sequence", std::vector<int32_t>{}, kEmptySeq),
        Case("int32 sequence", std::vector<int32_t>{1, -2}, "00534551 00000002 00000001 FFFFFFFE"),
        Case("bool sequence", std::vector<bool>{true, false, true}, "00534551 00000003 31 30 31"),
        Case("byte sequence", std::vector<uint8_t>{0x01, 0xFF}, "00534551 00000002 01 FF"),
        Case("tString sequence", std::vector<tString>{u"A"}, "00534551 00000001 00000002 0041"),
        Case("float sequence", std::vector<float>{1.0f, -0.5f}, "00534551 00000002 3F800000 BF000000"),
        Case("handle sequence", std::vector<tRemoteHandleSpec>{tRemoteHandleSpec::Make(5, 1, 2)},
             "00534551 00000001 00000005 00000001 00000002" + Zeros(16)),
        Case("meter info sequence", std::vector<OneMeterInfo>{{1, {1.0f, 0, 0}}, {2, {0, 0, -2.0f}}},
             "00534551 00000002 00000001 3F800000 00000000 00000000 00000002 00000000 00000000 C0000000"),
        Case("nested attribute sequences",
             std::vector<AllAttributesForOneObjectW>{{0, {}}, {1, {{0, u"", 7, 0, u"", 3}}}},
             "00534551 00000002 00000000 00534551 00000000 00000001 00534551 00000001 00000000 00000000 "
             "00000007 00000000 00000000 00000003"),
    };
}

std::vector<ByteCase> SharedAndAttributeCases()
{
    tRemoteHandleSpec carried = tRemoteHandleSpec::Make(7, 8, 9);
    carried.reserved = {1, 2, 3, 4};
    PrimitiveSpecialSettings settings;
    settings.s = {1, 2, 3, 4, 5, 6, 7, 8};
    settings.f = {1.0f, 0, 0, 100.0f};
    return {
        Case("handle", tRemoteHandleSpec::Make(5, 1, 2), "00000005 00000001 00000002" + Zeros(16)),
        Case("handle keeps reserved fields", carried, "00000007 00000008 00000009 00000001 00000002 00000003 00000004"),
        Case("point", OnePoint{1.0f, -0.5f}, "3F800000 BF000000"),
        Case("id pair", IdPair{3, -1}, "00000003 FFFFFFFF"),
        Case("value table entry", OneValueTableEntryW{2, 0.5f, u"a", u"", u"bc"},
             "00000002 3F000000 00000002 0061 00000000 00000004 0062 0063"),
        Case("special settings", settings,
             "00000001 00000002 00000003 00000004 00000005 00000006 00000007 00000008 3F800000 00000000 "
             "00000000 42C80000"),
        Case("attribute binding", OneAttributeBindingW{u"k", u"v"}, "00000002 006B 00000002 0076"),
        Case("attribute with integer key and value", OneFullAttributeW{0, u"", 7, 0, u"", 3},
             "00000000 00000000 00000007 00000000 00000000 00000003"),
        Case("attribute with text key and value", OneFullAttributeW{1, u"abcd", 0, 1, u"wxyz", 0},
             "00000001 00000008 0061 0062 0063 0064 00000000 00000001 00000008 0077 0078 0079 007A "
             "00000000"),
        Case("all attributes of an object, none", AllAttributesForOneObjectW{2, {}}, "00000002 00534551 00000000"),
    };
}

std::vector<ByteCase> ControlCases()
{
    BasicControlInfoW_WN info;
    info.controlType = 12;
    info.containedControlCount = 2;
    info.containedPrimitiveCount = 3;
    info.isControlArray = 1;
    info.nodeId = 0x11223344;
    info.objectKeyA = 5;
    info.objectKeyB = 6;
    info.controlId = 7;
    info.memberId = 10000;
    info.textAttribute35 = u"Hi";
    info.hasPeer = 1;
    info.peerId = 10001;
    info.isPeer = 1;
    info.peerIndex = 4;

    tOneKyControlEntryWithAttibutes withAttributes;
    withAttributes.entry = SampleEntry();
    withAttributes.attributes = {0xAB, 0xCD};

    tOneKyControlInfoEntry compact{{0x50, 0x31}, 3, 10000, 8, 0, 10002, 1, false, true, true, false};
    tOneKyControlEntryLightWithPersID lightWithId{{0x50, 0x31},
                                                  {{3, 10000, 8, 0, 10002, 1}, {false, true, true, false}}};
    return {
        Case("basic control info", info,
             "0000000C 00000002 00000003 00000001 11223344 00000005 00000006 00000000 00000000 00000007 "
             "00002710 00000004 0048 0069 00000000 00000001 00002711 00000001 00000004 00000000"),
        Case("control entry", SampleEntry(), kSampleEntryHex),
        Case("control entry with attributes", withAttributes, kSampleEntryHex + " 00534551 00000002 AB CD"),
        Case("compact control entry", compact, kCompactEntryHex),
        Case("light entry with persistence id", lightWithId, kCompactEntryHex),
        Case("light control entry", tOneKyControlEntryLight{{1, 2, 3, 4, 5, 6}, {true, false, true, false}},
             "00000001 00000002 00000003 00000004 00000005 00000006 31 30 31 30"),
        Case("control basic data", OneKyControlBasicData{1, 2, 5, -1, 0, true, false, false, false},
             "00000001 00000002 00000005 FFFFFFFF 00000000 31 30 30 30"),
    };
}

std::vector<ByteCase> AssignmentCases()
{
    OneControlAssignmentDataW data;
    data.primitiveId = 2;
    data.sharedTableId = u"T";
    data.active = 1;
    data.tableSize = 2;
    data.algorithmId = 7;
    data.entries = {{10, 0, u"x", u"", u""}};
    data.currentIndex = 1;
    data.specialSettings.s[0] = 1;
    data.specialSettings.f[3] = 100.0f;

    OneProcessorSideControlFullAssignDataW3_WN full;
    full.filled = true;
    full.number2 = 35;
    full.controlId = 6;
    full.nodeId = 9;
    full.objectKeyA = 1;
    full.objectKeyB = 2;
    full.fullPersistenceId = u"Q";
    full.controlType = 4;
    full.attributes = {0xEE};
    full.primitiveCount = 1;
    full.primitives = {{0, 0, 1, {}}};

    OneSurfaceSideAssignReplyW unmatched;
    unmatched.status = 35;
    unmatched.controlId = 6;

    tControlArrayAssignProcData_WN procData;
    procData.nodeId = 9;
    procData.objectKeyA = 1;
    procData.objectKeyB = 2;
    procData.controlType = 11;
    procData.members.resize(1);

    const std::string defaultFullData =
        "30" + Zeros(32) + "30 00000000 00000000" + kEmptySeq + "00000000" + Zeros(48) + kEmptySeq;
    const std::string defaultSurfaceReply = "30" + Zeros(32) + "00000000" + Zeros(20);
    return {
        Case("assignment data", data,
             "00000002 00000000 00000002 0054 00000001 00000002 00000000 00000000 00000000 00000007 "
             "00534551 00000001 0000000A 00000000 00000002 0078 00000000 00000000 00000001 00000001" +
                 Zeros(28) + Zeros(12) + "42C80000"),
        Case("assignment reply", OneControlAssignmentReplyW{3, 29, u"F"}, "00000003 0000001D 00000002 0046"),
        Case("primitive assignment data", tOnePrimitveAssignmentData{4, 1, 0, {1, 2, 3}},
             "00000004 00000001 00000000 00534551 00000003 01 02 03"),
        Case("processor-side full data", full,
             "31 00000000 00000023 00000006 00000009 00000001 00000002 00000000 00000000 30 00000002 0051 "
             "00000004 00534551 00000001 EE 00000001" +
                 Zeros(48) + "00534551 00000001 00000000 00000000 00000001" + kEmptySeq),
        Case("surface-side reply, no match", unmatched,
             "30 00000023 00000000 00000006" + Zeros(20) + "00000000" + Zeros(20)),
        Case("control array surface request", tControlArrayAssignSurfRequestData{9, 1, 2, {7, 8, 9}, u"S", {}},
             "00000009 00000001 00000002 00000007 00000008 00000009 00000002 0053" + kEmptySeq),
        Case("control array processor data", procData,
             "00000009 00000001 00000002 00000000 00000000 0000000B 00000000" + kEmptySeq + "00534551 00000001 " +
                 defaultFullData),
        Case("control array surface reply",
             tControlArrayAssignSurfReply{2, u"R", std::vector<OneSurfaceSideAssignReplyW>(1)},
             "00000002 00000002 0052 00534551 00000001 " + defaultSurfaceReply),
        Case("processor assign data", tProcAssignData{u"t", -1, {}}, "00000002 0074 FFFFFFFF" + kEmptySeq),
        Case("processor assign reply", tProcAssignReply{tRemoteHandleSpec::Make(1, 2, 3), u"", {7}, {}},
             "00000001 00000002 00000003" + Zeros(16) + "00000000 00534551 00000001 07" + kEmptySeq),
        Case("processor to surface data", tProcessorToSurfaceAssignData{tRemoteHandleSpec::Make(1, 2, 3), u"p", {}, {}},
             "00000001 00000002 00000003" + Zeros(16) + "00000002 0070" + kEmptySeq + kEmptySeq),
        Case("processor to surface reply", tProcessorToSurfaceAssignReply{u"", {}, tRemoteHandleSpec::Make(4, 5, 6)},
             "00000000" + kEmptySeq + "00000004 00000005 00000006" + Zeros(16)),
    };
}

std::vector<ByteCase> SendCases()
{
    Type1SendData appSetRequest;
    appSetRequest.floats = {1.0f, -0.5f};
    appSetRequest.texts = {u"C", u"v1"};
    ControlSendDataW_WN attributeChange;
    attributeChange.ints = {3, 0, 0, 4, 0, 17, 0, 1, 1, 0, 1, 0, 5, 0, 0};
    attributeChange.texts[0] = u"k";
    BackdoorSendData backdoor{{1, 2, 3, 4}, {u"a"}, {-1}, {2.0f}, {true, false}};
    return {
        Case("type 1 send data, empty", Type1SendData{}, Zeros(36) + Zeros(8) + "00000000 00000000"),
        Case("type 1 send data", appSetRequest, Zeros(36) + "3F800000 BF000000 00000002 0043 00000004 0076 0031"),
        Case("type 10 send data, empty", Type10SendData{}, Zeros(36) + Zeros(16) + Zeros(8)),
        Case("type 12 send data, empty", Type12SendData{}, Zeros(76) + Zeros(16) + Zeros(24)),
        Case("control send data, empty", ControlSendDataW_WN{}, Zeros(60) + Zeros(16) + Zeros(24)),
        Case("control send data, attribute change", attributeChange,
             "00000003 00000000 00000000 00000004 00000000 00000011 00000000 00000001 00000001 00000000 "
             "00000001 00000000 00000005 00000000 00000000" +
                 Zeros(16) + "00000002 006B" + Zeros(20)),
        Case("backdoor send data, empty", BackdoorSendData{},
             Zeros(16) + kEmptySeq + kEmptySeq + kEmptySeq + kEmptySeq),
        Case("backdoor send data", backdoor,
             "00000001 00000002 00000003 00000004 00534551 00000001 00000002 0061 00534551 00000001 "
             "FFFFFFFF 00534551 00000001 40000000 00534551 00000002 31 30"),
        Case("backdoor reply data, empty", BackdoorReplyData{},
             Zeros(20) + kEmptySeq + kEmptySeq + kEmptySeq + kEmptySeq),
    };
}

std::vector<ByteCase> KnobMapCases()
{
    const KnobMapRecord map{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string mapHex = "00000001 00000002 00000003 00000004 00000005 00000006 00000007 00000008 00000009";
    KnobMapSetTransfer pending;
    pending.mode = 1;
    pending.setLinks = {{1, 2}};
    pending.maps = {map};
    return {
        Case("knob-cell array data", tKnobCellArrayAssignData{1, 2, {1, 2}, {}, {}},
             "00000001 00000002 00534551 00000002 00000001 00000002" + kEmptySeq + kEmptySeq),
        Case("knob-cell array data with a group", tKnobCellArrayAssignData{0, 0, {}, {3}, {{5, 6}}},
             "00000000 00000000" + kEmptySeq + "00534551 00000001 00000003 00534551 00000001 00000005 00000006"),
        Case("knob-map set", KnobMapSetRecordW{1, 2, {u"A", u"", u"C"}},
             "00000001 00000002 00000002 0041 00000000 00000002 0043"),
        Case("knob map", map, mapHex),
        Case("knob-map entry", KnobMapEntryRecordW{1, 2, 3, 4, 5, u"K", u"", u"", u"", 0xFF00},
             "00000001 00000002 00000003 00000004 00000005 00000002 004B 00000000 00000000 00000000 0000FF00"),
        Case("knob-map transfer, full and empty", KnobMapSetTransfer{},
             "00000000" + kEmptySeq + kEmptySeq + kEmptySeq + kEmptySeq + kEmptySeq + kEmptySeq),
        Case("knob-map transfer, pending", pending,
             "00000001" + kEmptySeq + "00534551 00000001 00000001 00000002 00534551 00000001 " + mapHex + kEmptySeq +
                 kEmptySeq + kEmptySeq),
        Case("meter info", OneMeterInfo{3, {1.0f, 0.5f, -2.0f}}, "00000003 3F800000 3F000000 C0000000"),
        Case("visibility record", OneVisibilityRecord{1, 2, 3, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
             "00000001 00000002 00000003 00000004 00 01 02 03 04 05 06 07 08 09"),
    };
}

std::vector<ByteCase> AllCases()
{
    std::vector<ByteCase> all;
    for (auto part :
         {SequenceCases(), SharedAndAttributeCases(), ControlCases(), AssignmentCases(), SendCases(), KnobMapCases()}) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class RecordBytes : public testing::TestWithParam<ByteCase> {};

TEST_P(RecordBytes, WriteGivesTheBytes)
{
    EXPECT_EQ(ToHex(GetParam().encode()), ToHex(FromHex(GetParam().hex)));
}

TEST_P(RecordBytes, ReadOfTheBytesGivesTheValue)
{
    EXPECT_TRUE(GetParam().decodesTo(FromHex(GetParam().hex)));
}

TEST_P(RecordBytes, SizeMatchesTheBytes)
{
    EXPECT_EQ(GetParam().wireSize(), FromHex(GetParam().hex).size());
}

// Every proper prefix of a record's bytes gives one clear error naming a
// record, and the reader is never asked for a byte it does not hold (it would
// report each such read on its own).
TEST_P(RecordBytes, CutShortGivesOneClearError)
{
    const Bytes full = FromHex(GetParam().hex);
    for (std::size_t length = 0; length < full.size(); ++length) {
        ReportCapture reports;
        const Decoded decoded = GetParam().decodeInto(Bytes(full.begin(), full.begin() + length));
        EXPECT_TRUE(decoded.status == tRecordRead::kTruncated || decoded.status == tRecordRead::kCountTooLarge)
            << "cut at " << length << ": " << RecordReadName(decoded.status);
        EXPECT_TRUE(decoded.readerFailed);
        ASSERT_EQ(reports.Messages(), std::vector<std::string>{decoded.errorText}) << "cut at " << length;
    }
}

std::string CaseName(const testing::TestParamInfo<ByteCase>& info)
{
    std::string name;
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Records, RecordBytes, testing::ValuesIn(AllCases()), CaseName);

// Sizes of the empty form of fixed-shape records.
TEST(RecordSize, EmptyForms)
{
    struct Row {
        const char* name;
        std::size_t size;
        std::size_t expected;
    };
    const Row rows[] = {
        {"OneKyControlBasicData", WireSize(OneKyControlBasicData{}), 24},
        {"tOneKyControlEntryLight", WireSize(tOneKyControlEntryLight{}), 28},
        {"KnobMapRecord", WireSize(KnobMapRecord{}), 36},
        {"OneMeterInfo", WireSize(OneMeterInfo{}), 16},
        {"OneVisibilityRecord", WireSize(OneVisibilityRecord{}), 26},
        {"PrimitiveSpecialSettings", WireSize(PrimitiveSpecialSettings{}), 48},
        {"tRemoteHandleSpec", WireSize(tRemoteHandleSpec{}), 28},
        {"Type1SendData", WireSize(Type1SendData{}), 52},
        {"Type10SendData", WireSize(Type10SendData{}), 60},
        {"Type12SendData", WireSize(Type12SendData{}), 116},
        {"ControlSendDataW_WN", WireSize(ControlSendDataW_WN{}), 100},
        {"BackdoorSendData", WireSize(BackdoorSendData{}), 48},
        {"BackdoorReplyData", WireSize(BackdoorReplyData{}), 52},
        {"KnobMapSetTransfer", WireSize(KnobMapSetTransfer{}), 52},
        {"BasicControlInfoW_WN", WireSize(BasicControlInfoW_WN{}), 11 * 4 + 8 + 5 * 4},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.size, row.expected) << row.name;
    }
    // The empty forms really are that long on the wire.
    EXPECT_EQ(Encode(OneKyControlBasicData{}).size(), 24u);
    EXPECT_EQ(Encode(tOneKyControlEntryLight{}).size(), 28u);
    EXPECT_EQ(Encode(OneVisibilityRecord{}).size(), 26u);
}

TEST(RecordLayout, SharedLayoutsAreOneType)
{
    static_assert(std::is_same_v<tControlArrayAssignProcReplyData, tControlArrayAssignProcData_WN>);
    static_assert(std::is_same_v<IdPair, OneKnobCellArrayGroupEntry>);
    // The compact entry and the light entry with persistence id are separate
    // records with one layout: a sequence of each with the same values is equal.
    tOneKyControlInfoEntry compact{{0x50}, 1, 2, 3, 4, 5, 6, true, false, true, false};
    tOneKyControlEntryLightWithPersID light{{0x50}, {{1, 2, 3, 4, 5, 6}, {true, false, true, false}}};
    EXPECT_EQ(Encode(std::vector<tOneKyControlInfoEntry>{compact, compact}),
              Encode(std::vector<tOneKyControlEntryLightWithPersID>{light, light}));
}

}  // namespace
