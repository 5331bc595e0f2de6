// The periodic update thread's processor batch: the interval it runs at by
// the sides that started it, and where each written batch goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/model/KyBatchLayout.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/model/KyProcessorBatchSender.h"

namespace {

constexpr int32_t kPriority = 1005;

DOF_KyAppNode* NodeAt(int index)
{
    alignas(16) static char storage[4][16];
    return reinterpret_cast<DOF_KyAppNode*>(storage[index]);
}

// Records the batches the thread sends; nodes in withoutProxy have none.
class BatchCalls final : public KyPeriodicUpdateThread::NodeCalls {
public:
    struct Sent {
        DOF_KyAppNode* node;
        int32_t remoteNodeId;
        bool multicast;
        uint32_t senderId;
        std::vector<uint8_t> batch;
    };
    std::vector<Sent> sent;
    std::set<DOF_KyAppNode*> withoutProxy;

    int32_t Kind(DOF_KyAppNode&) override { return 1; }
    std::pair<int32_t, int32_t> MeterLevels(DOF_KyAppNode&) override { return {0, 0}; }
    void PropagatePeerLevel(DOF_KyAppNode&, int32_t) override {}
    void SendMeterBatch(DOF_KyAppNode&) override {}
    void ReapSilentPeers(DOF_KyAppNode&) override {}
    void SendHeartbeat(DOF_KyAppNode&) override {}
    void ResetPeerTimeStamps(DOF_KyAppNode&) override {}
    bool SendBatch(DOF_KyAppNode& node, int32_t remoteNodeId, bool multicast, uint32_t senderId,
                   const std::vector<uint8_t>& batch) override
    {
        if (withoutProxy.count(&node) != 0)
            return false;
        sent.push_back({&node, remoteNodeId, multicast, senderId, batch});
        return true;
    }
};

class ProcessorBatchThread : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        auto calls = std::make_unique<BatchCalls>();
        calls_ = calls.get();
        KyPeriodicUpdateThread::SetNodeCalls(std::move(calls));
        for (uint8_t i = 0; i < 3; ++i)
            links_[i].primitiveId = i;
    }
    void TearDown() override
    {
        KyPeriodicUpdateThread::SetNodeCalls(nullptr);
        QLSTest::TearDown();
    }
    static KyTime Now()
    {
        KyTime now;
        KyTime::Now(now);
        return now;
    }
    // Three primitives changed on the processor side.
    void QueueThree()
    {
        for (uint32_t i = 0; i < 3; ++i)
            sender_.QueueIndex(links_[i], 10 + i, 0);
    }

    KyTestSettingsHome home_;
    KyProcessorBatchSender sender_{0xABCD0001};
    KyPrimitiveBatchLink links_[3];
    BatchCalls* calls_ = nullptr;
};

TEST_F(ProcessorBatchThread, IntervalFollowsTheSidesThatStartedTheThread)
{
    {
        // A processor-only process runs at the surface side's interval; a
        // surface that starts later brings the processor side's.
        KyPeriodicUpdateThread thread(kPriority, false, &sender_);
        thread.StartForProcessor();
        EXPECT_EQ(thread.GetIntervalMilliseconds(), 33);
        thread.StartForSurface();
        EXPECT_EQ(thread.GetIntervalMilliseconds(), 42);
    }
    KyProcessorBatchSender surfaceSender(2);
    KyPeriodicUpdateThread thread(kPriority, false, &surfaceSender);
    thread.StartForSurface();
    EXPECT_EQ(thread.GetIntervalMilliseconds(), 33);
    thread.StartForProcessor();
    EXPECT_EQ(thread.GetIntervalMilliseconds(), 33);
}

TEST_F(ProcessorBatchThread, OneBatchGoesUnchangedToEveryLinkWithAProxy)
{
    KyPeriodicUpdateThread thread(kPriority, false, &sender_);
    thread.StartForProcessor();
    thread.AddLink(NodeAt(0), 20);
    thread.AddLink(NodeAt(1), 21);
    thread.AddLink(NodeAt(0), 22);
    calls_->withoutProxy.insert(NodeAt(1));
    QueueThree();
    thread.RunCycles(Now());
    ASSERT_EQ(calls_->sent.size(), 2u);
    EXPECT_EQ(calls_->sent[0].remoteNodeId, 20);
    EXPECT_EQ(calls_->sent[1].remoteNodeId, 22);
    for (const auto& sent : calls_->sent) {
        EXPECT_FALSE(sent.multicast);
        EXPECT_EQ(sent.senderId, 0xABCD0001u);
        EXPECT_EQ(sent.batch, calls_->sent[0].batch);
    }
    KyBatchLayout::Batch batch;
    ASSERT_TRUE(KyBatchLayout::Read(calls_->sent[0].batch, batch));
    ASSERT_EQ(batch.records.size(), 3u);
    EXPECT_EQ(batch.records[2].value, 12);
    EXPECT_EQ(sender_.PendingCount(), 0u);
    // Nothing queued: nothing sent.
    thread.RunCycles(Now());
    EXPECT_EQ(calls_->sent.size(), 2u);
}

TEST_F(ProcessorBatchThread, MulticastSendsOnceThroughTheFirstLink)
{
    KyPeriodicUpdateThread thread(kPriority, false, &sender_);
    thread.StartForProcessor();
    thread.SetMulticast(true);
    thread.AddLink(NodeAt(1), 31);
    thread.AddLink(NodeAt(0), 30);
    QueueThree();
    thread.RunCycles(Now());
    ASSERT_EQ(calls_->sent.size(), 1u);
    EXPECT_TRUE(calls_->sent[0].multicast);
    EXPECT_EQ(calls_->sent[0].remoteNodeId, 30);
    EXPECT_TRUE(QLSCapture::Logged("UpdateThread:: Multicast update has been initiated"));
}

TEST_F(ProcessorBatchThread, MulticastFromAFirstLinkThatCannotSendGoesThroughTheNext)
{
    KyPeriodicUpdateThread thread(kPriority, false, &sender_);
    thread.StartForProcessor();
    thread.SetMulticast(true);
    thread.AddLink(NodeAt(1), 30);  // a surface that has gone: no proxy
    thread.AddLink(NodeAt(0), 31);
    thread.AddLink(NodeAt(2), 32);
    calls_->withoutProxy.insert(NodeAt(1));
    QueueThree();
    thread.RunCycles(Now());
    ASSERT_EQ(calls_->sent.size(), 1u) << "once for all";
    EXPECT_TRUE(calls_->sent[0].multicast);
    EXPECT_EQ(calls_->sent[0].remoteNodeId, 31);
}

TEST_F(ProcessorBatchThread, MulticastWithoutLinksEmptiesTheQueueAndSendsNothing)
{
    KyPeriodicUpdateThread thread(kPriority, false, &sender_);
    thread.StartForProcessor();
    thread.SetMulticast(true);
    QueueThree();
    thread.SendProcessorBatch();
    EXPECT_TRUE(calls_->sent.empty());
    EXPECT_EQ(sender_.PendingCount(), 0u);
}

TEST_F(ProcessorBatchThread, FrozenNodeHoldsBatchesBackUntilTheNextCycleAfterThaw)
{
    KyPeriodicUpdateThread thread(kPriority, false, &sender_);
    thread.StartForProcessor();
    thread.AddLink(NodeAt(0), 20);
    thread.RequestStop(false);
    QueueThree();
    thread.RunCycles(Now());
    EXPECT_TRUE(calls_->sent.empty());
    EXPECT_EQ(sender_.PendingCount(), 3u);
    thread.ResumeAfterThaw();
    EXPECT_TRUE(calls_->sent.empty());
    thread.RunCycles(Now());
    ASSERT_EQ(calls_->sent.size(), 1u);
}

}  // namespace
