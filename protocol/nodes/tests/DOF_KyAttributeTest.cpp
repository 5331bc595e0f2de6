// The attribute object: its operations on a local instance, the delivery of
// its store's changes to DOF_KyCommonAttributeAccess, and the attribute
// methods answered by a real DOF_KyAttribute in another process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#ifndef RAZEVPROBE_PATH
// Set ahead of the project includes so that a header using the name sees it; a value given by the
// build is kept.
#define RAZEVPROBE_PATH ATTRIBUTEOBJECTPEER_PATH
#endif
#include "dof_comm/AttributeInterface.h"
#include "dof_comm/probe/ProbeLink.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/nodes/DOF_KyAttribute.h"
#include "protocol/nodes/DOF_KyCommonAttributeAccess.h"
#include "protocol/nodes/tests/SampleAttributes.h"

using namespace DOF_RAZEV_Types;

namespace {

const std::vector<uint8_t> kTenZeros(10, 0);

// A vector shorter than count is returned whole, so a 4-byte stream compared with ten zeros fails
// the test instead of being read before its start.
std::vector<uint8_t> Tail(const std::vector<uint8_t>& bytes, size_t count)
{
    return std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(std::min(count, bytes.size())), bytes.end());
}

// Records the two callbacks apart, since a store change can reach one without the other. Each
// entry in stored is key, new value, previous value.
class RecordingAccess : public DOF_KyCommonAttributeAccess {
public:
    void NotifyAttributeChange(const AttributeChangeData& change) override { changes.push_back(change); }
    void OnIntAttributeStored(int32_t key, int32_t value, int32_t previous) override
    {
        stored.push_back({key, value, previous});
    }
    std::vector<AttributeChangeData> changes;
    std::vector<std::vector<int32_t>> stored;
};

}  // namespace

// Outputs are filled with stale values before many of the reads, so an answer that leaves its
// output untouched fails the test.
TEST(DOF_KyAttributeTest, AnswersEveryMethodFromItsOwnStore)
{
    DOF_KyAttribute object;
    int32_t count = -1;
    EXPECT_EQ(object.GetAttributeCount(count), 0);
    EXPECT_EQ(count, 12) << "the base attributes of a store built with flags 0";

    AddSampleAttributes(object.Attributes());
    // The explicit length of 5 keeps the zero unit and what follows it in the stored text; built
    // from the literal alone, the string would end at "ab".
    object.Attributes().SetAttribute2(51, tString(u"ab\0cd", 5), false);
    tString text = u"stale";
    object.GetStringAttributeByIntW(51, text);
    EXPECT_EQ(text, u"ab") << "cut at the first 0 unit";
    object.GetStringAttributeByIntW(99, text);
    EXPECT_EQ(text, u"");
    object.GetStringAttributeByStringW(u"Colour", text);
    EXPECT_EQ(text, u"Blue");
    std::string narrow;
    // Key 50 and "Colour" are both in the store, so the empty result comes from the narrow methods
    // and not from a missing entry.
    object.GetStringAttributeByInt(50, narrow);
    object.GetStringAttributeByString("Colour", narrow);
    EXPECT_EQ(narrow, "") << "the narrow reads answer nothing";
    int32_t number = -1;
    object.GetIntAttributeByInt(20, number);
    EXPECT_EQ(number, 7);
    object.GetIntAttributeByInt(12345, number);
    // A missing number reads as 0, replacing the 7 left by the read before.
    EXPECT_EQ(number, 0);

    tString name = u"x";
    tString value = u"y";
    EXPECT_EQ(object.GetOneAttributePairW(0, name, value), 20);
    // The joined text is empty only if both outputs were cleared.
    EXPECT_EQ(name + value, u"");
    std::vector<OneAttributeBindingW> bindings(3);
    EXPECT_EQ(object.GetAllAttributesW(bindings), 0);
    EXPECT_TRUE(bindings.empty());

    std::vector<OneFullAttributeW> records;
    EXPECT_EQ(object.GetAllAttributesForOneObjectW(records), 0);
    EXPECT_EQ(records.size(), 15u) << "12 base keys, 20, 50 and 51; not the text-keyed entry";
    EXPECT_TRUE(std::none_of(records.begin(), records.end(), [](const auto& r) { return r.keyKind != 0; }));

    std::vector<uint8_t> bytes(100, 0xEE);
    EXPECT_EQ(object.GetAllAttributesForOneObjectRIFF(bytes, 0), 0);
    std::vector<uint8_t> expected;
    object.Attributes().MarshalToOctetStream(expected, false);
    // The 100 bytes of 0xEE must be replaced and not appended to, so the whole vector is compared.
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(Tail(bytes, 10), kTenZeros) << "nothing of what the caller sent stays";
}

// Storing an int reaches OnIntAttributeStored with or without notification, but
// NotifyAttributeChange only with it. Of the two writes to key 30, both are stored and only the
// second is notified; deleting an absent key adds nothing to either list.
TEST(DOF_KyAttributeTest, CommonAccessHearsItsStoresChanges)
{
    RecordingAccess object;
    object.Attributes().SetAttribute2(30, 4, false);
    object.Attributes().SetAttribute2(30, 9, true);
    object.Attributes().DeleteAttribute(u"absent", 1);
    ASSERT_EQ(object.stored.size(), 2u);
    // The previous value 4 comes from the first write, which was stored without notification.
    EXPECT_EQ(object.stored[1], (std::vector<int32_t>{30, 9, 4}));
    ASSERT_EQ(object.changes.size(), 1u);
    EXPECT_EQ(object.changes[0].changeKind, 1u);
    EXPECT_EQ(object.changes[0].intKey, 30u);
    EXPECT_EQ(object.changes[0].intValue, 9);
}

namespace {

// Starts the peer program and reads its port from the line beginning "PORT ". Without such a line
// the port stays 0, which the test checks before it connects.
class AttributeObjectPeer : public ProbeProcess {
public:
    AttributeObjectPeer() : ProbeProcess({}, {}, ATTRIBUTEOBJECTPEER_PATH)
    {
        const std::string line = WaitForLine("PORT ");
        // Skips the five characters of "PORT ", so "PORT 4711" gives 4711.
        if (!line.empty())
            port_ = static_cast<uint16_t>(std::atoi(line.c_str() + 5));
    }
    uint16_t Port() const { return port_; }

private:
    uint16_t port_ = 0;
};

}  // namespace

// The peer offers two objects: index 0 has only the base attributes and index 1 also has the
// sample ones. Remote answers are compared with a store filled the same way in this process.
TEST(DOF_KyAttributeCrossProcessTest, MethodsFiveNineAndTenAnswerFromTheRemoteStore)
{
    AttributeObjectPeer peer;
    ASSERT_NE(peer.Port(), 0);
    KyDOF::ClientModule module(kAttributeObjectServiceType, "objects");
    ASSERT_TRUE(KyDOF::Probe::ConnectClient(module, peer.Port()));
    IDOF_KyAttribute fresh;
    IDOF_KyAttribute sample;
    ASSERT_TRUE(module.BindInterface(fresh, 0));
    ASSERT_TRUE(module.BindInterface(sample, 1));

    int32_t count = -1;
    EXPECT_EQ(fresh.GetAttributeCount(count), 0);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(sample.GetAttributeCount(count), 0);
    // This count includes the text-keyed entry: 12 base attributes, keys 20 and 50, and "Colour".
    EXPECT_EQ(count, 15);

    // The same store built here: the same keys and values but for the GUID
    // texts of keys 0 and 3.
    DOF_KyAttribute local;
    AddSampleAttributes(local.Attributes());
    std::vector<OneFullAttributeW> remoteRecords;
    std::vector<OneFullAttributeW> localRecords;
    EXPECT_EQ(sample.GetAllAttributesForOneObjectW(remoteRecords), 0);
    local.GetAllAttributesForOneObjectW(localRecords);
    // Checked before the loop, which uses the remote count to index localRecords as well.
    ASSERT_EQ(remoteRecords.size(), 14u) << "the numeric keys only";
    tString remoteId;
    // The id differs from one object to the next, so it is read from the peer and put into the
    // expected records for keys 0 and 3, which hold the same text.
    sample.GetStringAttributeByIntW(3, remoteId);
    EXPECT_EQ(remoteId.size(), 36u);
    for (size_t i = 0; i < remoteRecords.size(); ++i) {
        SCOPED_TRACE(i);
        OneFullAttributeW expected = localRecords[i];
        if (expected.keyNumber == 0 || expected.keyNumber == 3)
            expected.valueText = remoteId;
        // Records are matched by position, so both stores must also list their keys in the same
        // order.
        EXPECT_EQ(remoteRecords[i], expected);
    }

    // Method 10: the default mode carries no GUID, so the bytes are those of
    // the local store, 10 zero bytes included.
    std::vector<uint8_t> remoteBytes(64, 0xAB);
    std::vector<uint8_t> localBytes;
    EXPECT_EQ(sample.GetAllAttributesForOneObjectRIFF(remoteBytes, 0), 0);
    local.Attributes().MarshalToOctetStream(localBytes, false);
    EXPECT_EQ(remoteBytes, localBytes);
    EXPECT_EQ(Tail(remoteBytes, 10), kTenZeros);

    // The second mode carries key 3, the remote object's own id.
    EXPECT_EQ(fresh.GetAllAttributesForOneObjectRIFF(remoteBytes, 1), 0);
    // Starts with no attributes, so the count of 4 below comes from the stream alone.
    KyAttributes read(kATRF_NoAttributes);
    ASSERT_TRUE(read.UnmarshalFromOctetStream(remoteBytes));
    tString freshId;
    fresh.GetStringAttributeByIntW(3, freshId);
    tString readId;
    EXPECT_EQ(read.GetAttribute(3, readId), 0);
    EXPECT_EQ(readId, freshId);
    EXPECT_EQ(read.GetAttributeCount(), 4) << "keys 3, 4, 5 and 14";
}
