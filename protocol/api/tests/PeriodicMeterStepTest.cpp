// The periodic update thread's meter step through a real client node object:
// a processor node whose meter level (attribute 94) is above 2 stages its
// pending meter changes and sends its batched meter datagrams every cycle;
// an undecided node or a lower level sends nothing. The datagrams are
// caught on 127.0.0.1 (run inside the test network namespace).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
#include "protocol/core/KyAttributes.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/nodes/DOF_KyAppNode.h"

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

// A client node object whose meter channel sends to a receiver on the
// loopback, with one meter of kFormat in a slot of its channel.
class PeriodicMeterStepTest : public ::testing::Test {
protected:
    PeriodicMeterStepTest() { BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~PeriodicMeterStepTest() override { BonjORB::Destroy(); }

    void SetUp() override
    {
        node_ = std::make_unique<KyNodeLegacy>();
        // The channel's construction aimed the datagrams at the broadcast
        // address; these tests keep them on the loopback.
        KyMeterBatch::SetDestination(receiver_.Address());
        handle_ = Meters().AllocateSlot(kFormat, &owner_);
        ASSERT_NE(handle_, KyMeterBatch::kNoHandle);
        Meters().SetSlotPair(record_, handle_, kFormat);
    }
    void TearDown() override
    {
        Meters().Withdraw(record_);
        Meters().ReleaseSlot(handle_);
        node_->GetAppNode().UnregisterAllProcessors();
        node_.reset();
    }

    KyMeterBatch& Meters() { return node_->GetMeterBatch(); }
    DOF_KyAppNode& AppNode() { return node_->GetAppNode(); }
    void SetLevel(int32_t level)
    {
        AppNode().Attributes().SetAttribute(KyMeterNode::kBatchedMeterModeAttribute, level, 0u);
    }
    // Word 0 of the meter's slot in the next datagram: the leg flag; nothing
    // when no datagram came or it does not hold the slot. Checks the header
    // on the way.
    std::optional<uint32_t> NextLegFlag()
    {
        const std::optional<std::vector<uint8_t>> datagram = receiver_.Next();
        if (!datagram.has_value() || datagram->size() < KyMeterDatagram::kHeaderSize)
            return std::nullopt;
        const std::vector<uint8_t>& bytes = *datagram;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KYBM");
        EXPECT_EQ(bytes[5], kSlotClass);
        EXPECT_EQ(Little32(bytes, 8), node_->GetMeterNodeId());
        const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(kSlotClass));
        const uint32_t slot = static_cast<uint32_t>(handle_) & 0xFFFFu;
        const uint32_t first = uint32_t{bytes[12]} | uint32_t{bytes[13]} << 8;
        const uint32_t last = uint32_t{bytes[14]} | uint32_t{bytes[15]} << 8;
        if (slot < first || slot > last || bytes.size() != KyMeterDatagram::Size(last - first + 1, words))
            return std::nullopt;
        return Little32(bytes, KyMeterDatagram::kHeaderSize + 4 * (slot - first) * words);
    }

    KyTestSettingsHome home_;
    MeterReceiver receiver_;
    std::unique_ptr<KyNodeLegacy> node_;
    KyProcessorLegacy processor_;
    int owner_ = 0;
    KyMeterRecord record_;
    int32_t handle_ = KyMeterBatch::kNoHandle;
};

TEST_F(PeriodicMeterStepTest, AProcessorNodeAboveLevelTwoSendsItsPendingMetersEveryCycle)
{
    KyPeriodicUpdateThread thread(1005, false);
    thread.AddLink(&AppNode(), 42);
    Meters().SetFlag(record_, 16, true);

    // Level 3, but a node that is not a processor node sends nothing.
    SetLevel(3);
    thread.RunCycles(Now());
    EXPECT_TRUE(receiver_.Empty()) << "undecided node";

    // A processor node at level 2 sends nothing either.
    ASSERT_EQ(AppNode().RegisterProcessor(processor_.Implementation(), 1), 0);
    SetLevel(2);
    thread.RunCycles(Now());
    EXPECT_TRUE(receiver_.Empty()) << "level 2";

    // Above level 2 the pending change goes out in the next cycle ...
    SetLevel(3);
    thread.RunCycles(Now());
    EXPECT_EQ(NextLegFlag(), std::optional<uint32_t>(1u));
    EXPECT_TRUE(receiver_.Empty()) << "one datagram carries the class's slots";

    // ... and a later change in the cycle after it.
    Meters().SetFlag(record_, 16, false);
    EXPECT_TRUE(receiver_.Empty()) << "a change alone sends nothing";
    thread.RunCycles(Now());
    EXPECT_EQ(NextLegFlag(), std::optional<uint32_t>(0u));
    thread.RemoveNode(&AppNode());
}

TEST_F(PeriodicMeterStepTest, TheRunningThreadSendsThemOnItsOwn)
{
    ASSERT_EQ(AppNode().RegisterProcessor(processor_.Implementation(), 1), 0);
    SetLevel(3);
    Meters().SetFlag(record_, 16, true);
    KyPeriodicUpdateThread thread(1005, true);
    thread.StartForProcessor();
    thread.AddLink(&AppNode(), 42);
    EXPECT_EQ(NextLegFlag(), std::optional<uint32_t>(1u));
    thread.RemoveNode(&AppNode());
    thread.StopAndJoin();
}

}  // namespace
