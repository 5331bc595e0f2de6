// The periodic update thread's meter step through a real client node object:
// a processor node whose meter level (attribute 94) is above 2 stages its
// pending meter changes and sends its batched meter datagrams every cycle;
// an undecided node or a lower level sends nothing. The datagrams are
// caught on 127.0.0.1 (run inside the test network namespace).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/KyMeterBatch.h"
#include "framework/KyMeterDatagram.h"
#include "framework/KyMeterRecord.h"
#include "framework/KyMeterTables.h"
#include "framework/tests/FakeDNSSD.h"
#include "framework/tests/MeterTestSupport.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyAttributes.h"

namespace {

using KyDOF::BonjORB;

// One leg's flag and the meter flag: slot class 0.
constexpr uint32_t kFormat = 0x8002008;
constexpr int32_t kSlotClass = 0;

uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

KyTime Now()
{
    KyTime now;
    KyTime::Now(now);
    return now;
}

class PeriodicMeterStepTest : public ::testing::Test {
protected:
    PeriodicMeterStepTest() { BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~PeriodicMeterStepTest() override { BonjORB::Destroy(); }

    // Word 0 of the meter's slot in a datagram of its class, which must hold
    // the slot; checks the header on the way.
    std::optional<uint32_t> LegFlagIn(const std::vector<uint8_t>& datagram, uint32_t nodeId, uint32_t slot)
    {
        const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(kSlotClass));
        if (datagram.size() < KyMeterDatagram::kHeaderSize)
            return std::nullopt;
        EXPECT_EQ(std::string(datagram.begin(), datagram.begin() + 4), "KYBM");
        EXPECT_EQ(datagram[5], kSlotClass);
        EXPECT_EQ(Little32(datagram, 8), nodeId);
        const uint32_t first = uint32_t{datagram[12]} | uint32_t{datagram[13]} << 8;
        const uint32_t last = uint32_t{datagram[14]} | uint32_t{datagram[15]} << 8;
        if (slot < first || slot > last || datagram.size() != KyMeterDatagram::Size(last - first + 1, words))
            return std::nullopt;
        return Little32(datagram, KyMeterDatagram::kHeaderSize + 4 * (slot - first) * words);
    }

    KyTestSettingsHome home_;
};

TEST_F(PeriodicMeterStepTest, AProcessorNodeAboveLevelTwoSendsItsPendingMetersEveryCycle)
{
    MeterReceiver receiver;
    KyNodeLegacy node;
    // The channel's construction aimed the datagrams at the broadcast
    // address; this test keeps them on the loopback.
    KyMeterBatch::SetDestination(receiver.Address());
    KyPeriodicUpdateThread thread(1005, false);
    thread.AddLink(&node.GetAppNode(), 42);

    KyMeterBatch& meters = node.GetMeterBatch();
    int owner = 0;
    KyMeterRecord record;
    const int32_t handle = meters.AllocateSlot(kFormat, &owner);
    ASSERT_NE(handle, KyMeterBatch::kNoHandle);
    const uint32_t slot = static_cast<uint32_t>(handle) & 0xFFFFu;
    meters.SetSlotPair(record, handle, kFormat);
    meters.SetFlag(record, 16, true);

    // Level 3, but a node that is not a processor node sends nothing.
    node.GetAppNode().Attributes().SetAttribute(KyMeterNode::kBatchedMeterModeAttribute, 3, 0u);
    thread.RunCycles(Now());
    EXPECT_TRUE(receiver.Empty()) << "undecided node";

    // A processor node at level 2 sends nothing either.
    KyProcessorLegacy processor;
    ASSERT_EQ(node.GetAppNode().RegisterProcessor(processor, 1), 0);
    node.GetAppNode().Attributes().SetAttribute(KyMeterNode::kBatchedMeterModeAttribute, 2, 0u);
    thread.RunCycles(Now());
    EXPECT_TRUE(receiver.Empty()) << "level 2";

    // Above level 2 the pending change goes out in the next cycle ...
    node.GetAppNode().Attributes().SetAttribute(KyMeterNode::kBatchedMeterModeAttribute, 3, 0u);
    thread.RunCycles(Now());
    std::optional<std::vector<uint8_t>> datagram = receiver.Next();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(LegFlagIn(*datagram, node.GetMeterNodeId(), slot), std::optional<uint32_t>(1u));
    EXPECT_TRUE(receiver.Empty()) << "one datagram carries the class's slots";

    // ... and a later change in the cycle after it.
    meters.SetFlag(record, 16, false);
    EXPECT_TRUE(receiver.Empty()) << "a change alone sends nothing";
    thread.RunCycles(Now());
    datagram = receiver.Next();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(LegFlagIn(*datagram, node.GetMeterNodeId(), slot), std::optional<uint32_t>(0u));

    meters.Withdraw(record);
    meters.ReleaseSlot(handle);
    thread.RemoveNode(&node.GetAppNode());
    node.GetAppNode().UnregisterAllProcessors();
}

}  // namespace
