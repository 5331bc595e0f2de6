// The client node object: its events reach the client's callback (or
// OnCallback without one) and its answer goes back; the relationship manager
// is made on first use and receives node messages 14 and 17 in one handler,
// 15 in the other; meter information goes through the meter channel, a
// remote change raising event 64; attributes 94 and 95 are copied into the
// channel; the node commands; a retained node ends with its first release.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/KyMeterBatch.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

using KyDOF::BonjORB;

// Records what reaches the two handlers.
class RecordingRelationshipManager : public KyRelationshipManager {
public:
    RecordingRelationshipManager(KyNodeLegacy& node, std::vector<std::string>& arrivals)
        : KyRelationshipManager(node), arrivals_(arrivals)
    {}
    void OnRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record) override
    {
        arrivals_.push_back("message " + std::to_string(code) + " " + std::to_string(record.values[1]));
    }
    void OnRelationshipRequest(const DOF_RAZEV_Types::BackdoorSendData& record) override
    {
        arrivals_.push_back("request " + std::to_string(record.values[1]));
    }

private:
    std::vector<std::string>& arrivals_;
};

// A node without a client callback, recording its own OnCallback, with a
// recording relationship manager.
class RecordingNode : public KyNodeLegacy {
public:
    void OnCallback(tEVT event, void*, void*, void*, int32_t& answer) override
    {
        events.push_back(event);
        answer = 7;
    }
    std::vector<int32_t> events;
    std::vector<std::string> arrivals;
    int managersMade = 0;

protected:
    std::unique_ptr<KyRelationshipManager> MakeRelationshipManager() override
    {
        ++managersMade;
        return std::make_unique<RecordingRelationshipManager>(*this, arrivals);
    }
};

class KyNodeLegacyTest : public ::testing::Test {
protected:
    KyNodeLegacyTest() { BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~KyNodeLegacyTest() override { BonjORB::Destroy(); }

    KyTestSettingsHome home_;
};

TEST_F(KyNodeLegacyTest, TheClientCallbackGetsTheEventAndItsAnswerDecides)
{
    KyNodeLegacy node;
    std::vector<std::string> seen;
    node.RegisterNodeCallback(
        [&seen](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer) {
            std::string texts;
            if (payloads[0].kind == kPayloadNarrowTexts) {
                const auto* names = static_cast<const KyNodeNarrowTexts*>(payloads[0].data);
                texts = std::string(names->first) + "/" + names->second;
            }
            seen.push_back(std::to_string(event) + " preset " + std::to_string(answer) + " " + texts);
            answer = 44;
        });
    EXPECT_EQ(node.GetAppNode().RaiseSurfaceID("MixClass", "MixType"), 44);
    EXPECT_EQ(seen, (std::vector<std::string>{"48 preset 0 MixClass/MixType"}));
}

TEST_F(KyNodeLegacyTest, WithoutACallbackOnCallbackAnswers)
{
    RecordingNode node;
    int32_t answer = 1;
    node.DispatchNodeEvent(5, {}, answer);
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(node.events, (std::vector<int32_t>{5}));
}

TEST_F(KyNodeLegacyTest, RelationshipMessagesReachTheManagerMadeOnFirstUse)
{
    RecordingNode node;
    EXPECT_EQ(node.managersMade, 0);
    DOF_RAZEV_Types::BackdoorSendData record;
    for (const int32_t code : {14, 15, 17, 16}) {
        record.values[1] = code * 10;
        node.GetAppNode().SendNodeMessage(code, record);
    }
    EXPECT_EQ(node.managersMade, 1);
    EXPECT_EQ(node.arrivals, (std::vector<std::string>{"message 14 140", "request 150", "message 17 170"}));
}

TEST_F(KyNodeLegacyTest, MeterInformationGoesThroughTheChannelAndARemoteChangeIsAnnounced)
{
    KyNodeLegacy node;
    std::vector<int32_t> announced;
    node.RegisterNodeCallback(
        [&announced](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads& payloads, int32_t&) {
            if (event == KyNodeLegacy::kMeterInfoChangedEvent && payloads[0].kind == kPayloadInt)
                announced.push_back(*static_cast<const int32_t*>(payloads[0].data));
        });
    ASSERT_EQ(node.SetMeterInfo(3, 1.5f, -2.5f, 7), 0);
    float a = 0, b = 0, c = 0;
    ASSERT_EQ(node.GetMeterInfo(3, a, b, c), 0);
    EXPECT_EQ(a, 1.5f);
    EXPECT_EQ(b, -2.5f);
    EXPECT_EQ(c, 7.0f);
    float channelA = 0, channelB = 0, channelC = 0;
    ASSERT_EQ(node.GetMeterBatch().GetMeterInfo(3, channelA, channelB, channelC), 0);
    EXPECT_EQ(channelA, 1.5f);
    EXPECT_TRUE(announced.empty()) << "a local change is not announced to the client";

    for (const int32_t index : {-1, 20})
        EXPECT_EQ(node.SetMeterInfo(index, 0, 0, 0), KyMeterBatch::kErrBadMeterInfoIndex) << index;

    DOF_RAZEV_Types::OneMeterInfo remote;
    remote.meterId = 19;
    remote.values = {4.0f, 5.0f, 6.0f};
    node.GetAppNode().RemoteSetMeterInfoReceived(remote);
    EXPECT_EQ(announced, (std::vector<int32_t>{19}));
    ASSERT_EQ(node.GetMeterInfo(19, a, b, c), 0);
    EXPECT_EQ(c, 6.0f);
}

TEST_F(KyNodeLegacyTest, Attributes94And95AreCopiedIntoTheMeterChannel)
{
    KyNodeLegacy node;
    EXPECT_EQ(node.GetMeterIntegerAttribute(KyMeterNode::kBatchedMeterModeAttribute), 2);
    node.GetAppNode().Attributes().SetAttribute(KyMeterNode::kBatchedMeterModeAttribute, 3, 0u);
    node.GetAppNode().Attributes().SetAttribute(KyMeterNode::kPeerBatchedMeterModeAttribute, 4, 0u);
    EXPECT_EQ(node.GetMeterBatch().GetMode(), 3);
    EXPECT_EQ(node.GetMeterBatch().GetPeerMode(), 4);
    EXPECT_EQ(node.GetMeterIntegerAttribute(KyMeterNode::kPeerBatchedMeterModeAttribute), 4);
    EXPECT_EQ(node.GetMeterNodeId(), static_cast<uint32_t>(node.GetAppNode().GetNodeId()));
}

TEST_F(KyNodeLegacyTest, CommandFiveClampsTheReapTimeoutAndUnknownCodesDoNothing)
{
    KyNodeLegacy node;
    int32_t previous = 0;
    ASSERT_EQ(node.KyNodeCommand(5, 0, 0, previous, nullptr, nullptr), 0);
    const int32_t original = previous;
    ASSERT_EQ(node.KyNodeCommand(5, -1, 0, previous, nullptr, nullptr), 0);  // 4294967295
    EXPECT_EQ(previous, 20000);
    ASSERT_EQ(node.KyNodeCommand(5, original, 0, previous, nullptr, nullptr), 0);
    EXPECT_EQ(previous, 20000000);
    for (const int32_t unknown : {4, 6, 999, -1}) {
        int32_t untouched = 123;
        EXPECT_EQ(node.KyNodeCommand(unknown, 1, 2, untouched, nullptr, nullptr), 0) << unknown;
        EXPECT_EQ(untouched, 123) << unknown;
    }
}

TEST_F(KyNodeLegacyTest, CommandsStoreTheCommandValueClearTheResultAndFillTheClientsTwoInts)
{
    KyNodeLegacy node;
    int32_t result = 55;
    EXPECT_EQ(node.GetCommandValue(), 0);
    ASSERT_EQ(node.KyNodeCommand(22, 17, 0, result, nullptr, nullptr), 0);
    EXPECT_EQ(node.GetCommandValue(), 17);
    EXPECT_EQ(result, 55);
    ASSERT_EQ(node.KyNodeCommand(1002, 0, 0, result, nullptr, nullptr), 0);
    EXPECT_EQ(result, 0);

    // Command 13 hands the node a block of exactly two ints: the message
    // is built beside it, nothing is read past it.
    auto pair = std::make_unique<int32_t[]>(2);
    ASSERT_EQ(node.KyNodeCommand(13, 8, 9, result, pair.get(), nullptr), 0);
    EXPECT_EQ(pair[0], 8);
    EXPECT_EQ(pair[1], 9);
    // Without the block the command does nothing.
    EXPECT_EQ(node.KyNodeCommand(13, 8, 9, result, nullptr, nullptr), 0);

    // The exported form carries the numbers unsigned.
    uint32_t out = 7;
    ASSERT_EQ(node.NodeCommand(22, 4000000000u, 0, out, nullptr, nullptr), 0);
    EXPECT_EQ(static_cast<uint32_t>(node.GetCommandValue()), 4000000000u);
    ASSERT_EQ(node.NodeCommand(1002, 0, 0, out, nullptr, nullptr), 0);
    EXPECT_EQ(out, 0u);
}

TEST_F(KyNodeLegacyTest, ANodeRetainedOnceEndsWithItsFirstRelease)
{
    struct WatchedNode : KyNodeLegacy {
        explicit WatchedNode(bool& gone) : gone_(gone) {}
        ~WatchedNode() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    auto* node = new WatchedNode(gone);
    ASSERT_TRUE(node->IsCounted());
    ASSERT_EQ(node->retain(), 0);
    ASSERT_EQ(node->release(false), 0);
    EXPECT_TRUE(gone);
}

TEST_F(KyNodeLegacyTest, ConstructionKeepsTheClientWrapperAndNamesTheNode)
{
    int wrapper = 0;
    std::unique_ptr<KyNodeLegacy> node(KyNodeLegacy::Create(&wrapper));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetClientWrapper(), &wrapper);
    tString name;
    ASSERT_EQ(node->GetSimpleFriendlyName(name), 0);
    EXPECT_EQ(name, u"Node");
    int32_t type = 0;
    ASSERT_EQ(node->GetAttribute(KyCommonLegacy::kObjectTypeKey, type), 0);
    EXPECT_EQ(type, 1);
}

TEST_F(KyNodeLegacyTest, CommandSevenSetsTheBatchIntervalWithinItsLimits)
{
    KyNodeLegacy node;
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {250, 250}, {1000, 1000}, {5000, 1000}, {-3, 1000}};
    for (const auto& [given, used] : cases) {
        int32_t result = 0;
        ASSERT_EQ(node.KyNodeCommand(7, given, 0, result, nullptr, nullptr), 0) << given;
        EXPECT_EQ(KyProcessorBatchSender::GetInstance().GetInterval(), used) << given;
    }
}

TEST_F(KyNodeLegacyTest, RegistrationReachesTheNodeWithTheObjectsHandleTableEntry)
{
    KyNodeLegacy node;
    KyProcessorLegacy first;
    KyProcessorLegacy second;
    ASSERT_EQ(node.RegisterProcessor(first), 0);
    ASSERT_EQ(node.RegisterProcessor(second), 0);
    std::vector<KyProcessorLegacy*> processors;
    ASSERT_EQ(node.GetContainedProcessors(processors), 0);
    EXPECT_EQ(processors, (std::vector<KyProcessorLegacy*>{&first, &second}));

    // Other nodes find the processor under its entry in the handle table.
    DOF_RAZEV_Types::tRemoteHandleSpec handle;
    ASSERT_EQ(node.GetAppNode().GetOneContainedProcessor(1, handle), 0);
    const KyObjectHandle entry = second.Implementation().GetRemoteHandle();
    EXPECT_EQ(handle.objectKeyA, entry.index);
    EXPECT_EQ(handle.objectKeyB, entry.serial);

    std::vector<KySurfaceLegacy*> surfaces;
    EXPECT_EQ(node.GetContainedSurfaces(surfaces), KyStatus::kUnknownKind);
    EXPECT_EQ(node.UnregisterProcessor(first), 0);
    EXPECT_EQ(node.UnregisterProcessor(first), KyStatus::kNotFound);
    EXPECT_EQ(node.UnregisterAllProcessors(), 0);
    node.GetContainedProcessors(processors);
    EXPECT_TRUE(processors.empty());

    KySurfaceLegacy surface;
    ASSERT_EQ(node.RegisterSurface(surface), 0);
    ASSERT_EQ(node.GetContainedSurfaces(surfaces), 0);
    EXPECT_EQ(surfaces, (std::vector<KySurfaceLegacy*>{&surface}));
    ASSERT_EQ(node.GetAppNode().GetOneContainedSurface(0, handle), 0);
    EXPECT_EQ(handle.objectKeyA, surface.Implementation().GetRemoteHandle().index);
    EXPECT_EQ(node.UnregisterSurface(surface), 0);
    EXPECT_EQ(node.UnregisterSurface(surface), KyStatus::kNotFound);
    EXPECT_EQ(node.UnregisterAllSurfaces(), 0);
}

}  // namespace
