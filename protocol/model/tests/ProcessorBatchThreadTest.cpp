// The periodic update thread's processor batch: the interval it runs at by
// the sides that started it, where each written batch goes, and the clock
// that a queued change arms while the thread otherwise sleeps.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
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
    bool HasMeters(DOF_KyAppNode&) override { return false; }
    void ReapSilentPeers(DOF_KyAppNode&) override {}
    void SendHeartbeat(DOF_KyAppNode&) override {}
    void ResetPeerTimeStamps(DOF_KyAppNode&) override {}
    bool SendBatch(DOF_KyAppNode& node, int32_t remoteNodeId, bool multicast, uint32_t senderId,
                   const std::vector<uint8_t>& batch) override
    {
        if (withoutProxy.count(&node) != 0)
            return false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            sent.push_back({&node, remoteNodeId, multicast, senderId, batch});
        }
        changed_.notify_all();
        return true;
    }

    // For a running thread: the batches sent so far, and a wait until the
    // records they carry reach a count.
    size_t SentCount()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return sent.size();
    }
    bool WaitForRecords(size_t records)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return RecordsSent() >= records; });
    }
    size_t RecordsSent()
    {
        size_t records = 0;
        for (const Sent& one : sent) {
            KyBatchLayout::Batch batch;
            if (KyBatchLayout::Read(one.batch, batch))
                records += batch.records.size();
        }
        return records;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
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

TEST_F(ProcessorBatchThread, AChangeArmsTheNextIntervalBoundaryOfTheLastPass)
{
    constexpr int64_t kMs = 1000;
    KyPeriodicUpdateThread thread(kPriority, false, &sender_);
    thread.StartForProcessor();
    sender_.SetInterval(40);
    thread.AddLink(NodeAt(0), 20);
    const int64_t pass = Now().microseconds;
    thread.RunCycles(KyTime(pass));

    // Nothing queued: the next pass waits for the reaping deadline.
    EXPECT_GT(thread.ScheduleNextPass(KyTime(pass + kMs)).microseconds, pass + 4000 * kMs);
    // A change 10 ms after the pass goes at the boundary 40 ms after it, and
    // later looks keep that boundary.
    QueueThree();
    EXPECT_EQ(thread.ScheduleNextPass(KyTime(pass + 10 * kMs)).microseconds, pass + 40 * kMs);
    sender_.QueueIndex(links_[0], 50, 0);
    EXPECT_EQ(thread.ScheduleNextPass(KyTime(pass + 39 * kMs)).microseconds, pass + 40 * kMs);
    thread.RunCycles(KyTime(pass + 40 * kMs));
    ASSERT_EQ(calls_->sent.size(), 1u);
    EXPECT_GT(thread.ScheduleNextPass(KyTime(pass + 41 * kMs)).microseconds, pass + 4000 * kMs);

    // After a second with nothing to do, a change leaves within one
    // interval, on the same clock.
    sender_.QueueIndex(links_[1], 51, 0);
    EXPECT_EQ(thread.ScheduleNextPass(KyTime(pass + 1045 * kMs)).microseconds, pass + 1080 * kMs);

    // Frozen: one pass confirms the stop; what is queued then waits for the
    // thaw, which arms the boundary again.
    thread.RequestStop(false);
    EXPECT_EQ(thread.ScheduleNextPass(KyTime(pass + 1050 * kMs)).microseconds, pass + 1080 * kMs);
    thread.RunCycles(KyTime(pass + 1080 * kMs));
    EXPECT_EQ(calls_->sent.size(), 1u);
    // Neither the queued change nor the reaping (held back) is due; the
    // heartbeat at 6 s is.
    EXPECT_GT(thread.ScheduleNextPass(KyTime(pass + 1090 * kMs)).microseconds, pass + 5000 * kMs);
    thread.ResumeAfterThaw();
    EXPECT_EQ(thread.ScheduleNextPass(KyTime(pass + 1090 * kMs)).microseconds, pass + 1120 * kMs);
}

TEST_F(ProcessorBatchThread, TheRunningThreadPassesOnlyWhenThereIsWork)
{
    KyPeriodicUpdateThread thread(kPriority, true, &sender_);
    thread.AddLink(NodeAt(0), 20);
    thread.StartForProcessor();
    sender_.SetInterval(5);
    // At 5 ms a thread that ticks would pass dozens of times meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(thread.GetPassCount(), 0u);

    QueueThree();
    ASSERT_TRUE(calls_->WaitForRecords(3));
    // Every pass sent a batch (the count of the last one may follow its
    // send); none followed once the queue was empty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (thread.GetPassCount() < calls_->SentCount() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(thread.GetPassCount(), calls_->SentCount());

    // Frozen: one pass at most confirms the stop and nothing is sent;
    // thawed, the changes go.
    thread.RequestStop(false);
    const uint64_t passes = thread.GetPassCount();
    const size_t sent = calls_->SentCount();
    sender_.QueueIndex(links_[0], 60, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(thread.GetPassCount(), passes + 1);
    EXPECT_EQ(calls_->SentCount(), sent);
    thread.ResumeAfterThaw();
    ASSERT_TRUE(calls_->WaitForRecords(4));
    thread.StopAndJoin();
    EXPECT_FALSE(thread.IsLooping());
}

}  // namespace
