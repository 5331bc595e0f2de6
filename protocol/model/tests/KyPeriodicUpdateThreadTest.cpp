// The periodic update thread: its link table, the clocks of its cycle, a
// failing node that must not end it, the freeze's stop request, and its stop.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/KyThread.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/model/KyPeriodicUpdateThread.h"

namespace {

constexpr int32_t kPriority = 1005;
constexpr int64_t kSecond = 1000000;

// The thread only stores and hands back node pointers; the fake calls below
// never reach through them, so plain addresses serve as the test's nodes.
DOF_KyAppNode* NodeAt(int index)
{
    alignas(16) static char storage[8][16];
    return reinterpret_cast<DOF_KyAppNode*>(storage[index]);
}

// Records every call of the thread, by node; a node may be told to throw.
class RecordingCalls final : public KyPeriodicUpdateThread::NodeCalls {
public:
    struct Node {
        int32_t kind = 0;
        int32_t level = 2;
        int32_t levelMode = 2;
        bool throws = false;
        bool meters = true;  // its meter channel has meters to send
    };

    std::map<DOF_KyAppNode*, Node> nodes;
    // Called inside ReapSilentPeers (the node and the count so far).
    std::function<void(DOF_KyAppNode*)> onReap;

    int Count(const std::string& what, DOF_KyAppNode* node)
    {
        std::lock_guard<std::mutex> hold(lock_);
        return counts_[{what, node}];
    }
    std::vector<int32_t> Propagated()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return propagated_;
    }
    // Waits until the call was made at least n times.
    bool WaitFor(const std::string& what, DOF_KyAppNode* node, int n)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return counts_[{what, node}] >= n; });
    }

    int32_t Kind(DOF_KyAppNode& node) override { return nodes[&node].kind; }
    std::pair<int32_t, int32_t> MeterLevels(DOF_KyAppNode& node) override
    {
        return {nodes[&node].level, nodes[&node].levelMode};
    }
    void PropagatePeerLevel(DOF_KyAppNode& node, int32_t level) override
    {
        Note("propagate", node);
        std::lock_guard<std::mutex> hold(lock_);
        propagated_.push_back(level);
    }
    void SendMeterBatch(DOF_KyAppNode& node) override { Note("meters", node); }
    bool HasMeters(DOF_KyAppNode& node) override { return nodes[&node].meters; }
    void ReapSilentPeers(DOF_KyAppNode& node) override
    {
        Note("reap", node);
        if (onReap)
            onReap(&node);
    }
    void SendHeartbeat(DOF_KyAppNode& node) override { Note("heartbeat", node); }
    void ResetPeerTimeStamps(DOF_KyAppNode& node) override { Note("stamps", node); }
    bool SendBatch(DOF_KyAppNode& node, int32_t, bool, uint32_t, const std::vector<uint8_t>&) override
    {
        Note("batch", node);
        return true;
    }

private:
    void Note(const std::string& what, DOF_KyAppNode& node)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++counts_[{what, &node}];
        }
        changed_.notify_all();
        if (nodes[&node].throws)
            throw std::runtime_error("node " + what + " failed");
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::map<std::pair<std::string, DOF_KyAppNode*>, int> counts_;
    std::vector<int32_t> propagated_;
};

class PeriodicUpdateThreadTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        auto calls = std::make_unique<RecordingCalls>();
        calls_ = calls.get();
        KyPeriodicUpdateThread::SetNodeCalls(std::move(calls));
    }
    void TearDown() override
    {
        KyPeriodicUpdateThread::Destroy();
        KyPeriodicUpdateThread::SetNodeCalls(nullptr);
        QLSTest::TearDown();
    }

    static KyTime Now(int64_t laterMicroseconds = 0)
    {
        KyTime now;
        KyTime::Now(now);
        now.microseconds += laterMicroseconds;
        return now;
    }

    RecordingCalls* calls_ = nullptr;
};

TEST_F(PeriodicUpdateThreadTest, LinksKeepTheFirstNodeOfAnIdAndGoWithTheirNode)
{
    KyPeriodicUpdateThread thread(kPriority, false);
    thread.AddLink(NodeAt(0), 7);
    thread.AddLink(NodeAt(0), 8);
    thread.AddLink(NodeAt(0), 9);
    thread.AddLink(NodeAt(1), 7);  // id 7 stays with node 0
    thread.AddLink(NodeAt(1), 3);
    thread.AddLink(nullptr, 4);

    using Links = std::vector<std::pair<int32_t, DOF_KyAppNode*>>;
    EXPECT_EQ(thread.GetLinks(), (Links{{3, NodeAt(1)}, {7, NodeAt(0)}, {8, NodeAt(0)}, {9, NodeAt(0)}}));
    thread.RemoveNode(NodeAt(0));
    EXPECT_EQ(thread.GetLinks(), (Links{{3, NodeAt(1)}}));
}

TEST_F(PeriodicUpdateThreadTest, ReapingEveryFiveSecondsOncePerLinkAndNotWhileStopped)
{
    KyPeriodicUpdateThread thread(kPriority, false);
    thread.AddLink(NodeAt(0), 1);
    thread.AddLink(NodeAt(0), 2);
    thread.AddLink(NodeAt(1), 3);

    thread.RunCycles(Now(5 * kSecond - kSecond / 10));
    EXPECT_EQ(calls_->Count("reap", NodeAt(0)), 0);
    thread.RunCycles(Now(5 * kSecond));
    EXPECT_EQ(calls_->Count("reap", NodeAt(0)), 2);  // once per link
    EXPECT_EQ(calls_->Count("reap", NodeAt(1)), 1);

    thread.RequestStop(false);
    thread.RunCycles(Now(20 * kSecond));
    EXPECT_EQ(calls_->Count("reap", NodeAt(1)), 1);

    thread.ResumeAfterThaw();
    EXPECT_EQ(calls_->Count("stamps", NodeAt(0)), 2);
    EXPECT_EQ(calls_->Count("stamps", NodeAt(1)), 1);
    EXPECT_FALSE(thread.IsStopRequested());
    thread.RunCycles(Now(20 * kSecond));
    EXPECT_EQ(calls_->Count("reap", NodeAt(1)), 2);
}

TEST_F(PeriodicUpdateThreadTest, HeartbeatsEverySixSecondsByNodeKindAndStartedSide)
{
    calls_->nodes[NodeAt(0)].kind = 1;  // processor node
    calls_->nodes[NodeAt(1)].kind = 2;  // surface node
    calls_->nodes[NodeAt(2)].kind = 0;
    KyPeriodicUpdateThread thread(kPriority, false);
    for (int i = 0; i < 3; ++i)
        thread.AddLink(NodeAt(i), 10 + i);

    thread.StartForSurface();
    thread.RunCycles(Now(6 * kSecond - kSecond / 10));
    EXPECT_EQ(calls_->Count("heartbeat", NodeAt(1)), 0);
    thread.RunCycles(Now(6 * kSecond));
    EXPECT_EQ(calls_->Count("heartbeat", NodeAt(1)), 1);
    EXPECT_EQ(calls_->Count("heartbeat", NodeAt(0)), 0);  // the processor side has not started

    thread.StartForProcessor();
    thread.RunCycles(Now(6 * kSecond));
    EXPECT_EQ(calls_->Count("heartbeat", NodeAt(0)), 1);
    EXPECT_EQ(calls_->Count("heartbeat", NodeAt(1)), 1);  // its own clock is not due again
    EXPECT_EQ(calls_->Count("heartbeat", NodeAt(2)), 0);
}

TEST_F(PeriodicUpdateThreadTest, MetersOfProcessorNodesAboveLevelTwoAndTheRefreshAtHalfASecond)
{
    calls_->nodes[NodeAt(0)] = {1, 3, 1, false};
    calls_->nodes[NodeAt(1)] = {1, 2, 1, false};  // level 2: no meters
    calls_->nodes[NodeAt(2)] = {2, 3, 1, false};  // surface node: no meters
    KyPeriodicUpdateThread thread(kPriority, false);
    for (int i = 0; i < 3; ++i)
        thread.AddLink(NodeAt(i), 20 + i);

    const KyTime before = Now();
    thread.RequestMeterRefresh();
    const KyTime after = Now();
    thread.RunCycles(KyTime(before.microseconds + 1200000));
    EXPECT_TRUE(calls_->Propagated().empty());
    thread.RunCycles(KyTime(after.microseconds + 1500000));
    EXPECT_EQ(calls_->Propagated(), std::vector<int32_t>{3});
    thread.RunCycles(KyTime(before.microseconds + 2600000));
    EXPECT_EQ(calls_->Propagated().size(), 1u);  // carried out once

    EXPECT_EQ(calls_->Count("meters", NodeAt(0)), 3);
    EXPECT_EQ(calls_->Count("meters", NodeAt(1)), 0);
    EXPECT_EQ(calls_->Count("meters", NodeAt(2)), 0);
}

TEST_F(PeriodicUpdateThreadTest, MetersThatStreamAndARefreshAreDueSilentMetersAreNot)
{
    calls_->nodes[NodeAt(0)] = {1, 3, 1, false, false};  // above level 2, no meter yet
    KyPeriodicUpdateThread thread(kPriority, false);
    thread.AddLink(NodeAt(0), 20);
    const int64_t pass = Now().microseconds;
    thread.RunCycles(KyTime(pass));
    const int64_t interval = int64_t{thread.GetIntervalMilliseconds()} * 1000;
    EXPECT_GT(thread.ScheduleNextPass(KyTime(pass + 1000)).microseconds, pass + 4 * kSecond);

    // A refresh is due when the half second since the request has passed.
    const int64_t before = Now().microseconds;
    thread.RequestMeterRefresh();
    const int64_t after = Now().microseconds;
    const int64_t refresh = thread.ScheduleNextPass(KyTime(after)).microseconds;
    EXPECT_GE(refresh, before + kSecond / 2);
    EXPECT_LE(refresh, after + kSecond / 2);
    thread.RunCycles(KyTime(refresh));
    EXPECT_EQ(calls_->Propagated(), std::vector<int32_t>{3});
    EXPECT_GT(thread.ScheduleNextPass(KyTime(refresh + 1000)).microseconds, refresh + kSecond);

    // A meter with a slot streams at every interval boundary; at level 2
    // the node sends none, so nothing is due.
    calls_->nodes[NodeAt(0)].meters = true;
    EXPECT_EQ(thread.ScheduleNextPass(KyTime(refresh + 1000)).microseconds, refresh + interval);
    thread.RunCycles(KyTime(refresh + interval));
    calls_->nodes[NodeAt(0)].level = 2;
    EXPECT_GT(thread.ScheduleNextPass(KyTime(refresh + interval + 1000)).microseconds, refresh + kSecond);
}

TEST_F(PeriodicUpdateThreadTest, AFailingNodeIsLoggedAndTheOthersAndTheNextCyclesRun)
{
    calls_->nodes[NodeAt(0)] = {1, 3, 2, true};
    calls_->nodes[NodeAt(1)] = {1, 3, 2, false};
    KyPeriodicUpdateThread thread(kPriority, false);
    thread.AddLink(NodeAt(0), 1);
    thread.AddLink(NodeAt(1), 2);

    thread.RunCycles(Now(5 * kSecond));
    EXPECT_EQ(calls_->Count("reap", NodeAt(1)), 1);
    EXPECT_EQ(calls_->Count("meters", NodeAt(1)), 1);
    EXPECT_TRUE(QLSCapture::Logged("UpdateThread:: ReapSilentPeers failed: node reap failed"));
    EXPECT_TRUE(QLSCapture::Logged("UpdateThread:: meters failed: node meters failed"));

    // The running thread, whose meter task fails every cycle, goes on.
    KyPeriodicUpdateThread* running = KyPeriodicUpdateThread::Create(kPriority);
    running->AddLink(NodeAt(0), 1);
    running->AddLink(NodeAt(1), 2);
    running->StartForProcessor();
    ASSERT_TRUE(calls_->WaitFor("meters", NodeAt(0), 3));
    ASSERT_TRUE(calls_->WaitFor("meters", NodeAt(1), 3));
    EXPECT_TRUE(running->IsLooping());
}

TEST_F(PeriodicUpdateThreadTest, TheThreadIsNamedAndStopsAndJoinsAlsoWhileIdle)
{
    KyPeriodicUpdateThread* first = KyPeriodicUpdateThread::Create(kPriority);
    EXPECT_EQ(KyPeriodicUpdateThread::Create(1000), first);
    EXPECT_EQ(first->GetPriority(), kPriority);
    EXPECT_EQ(first->GetName(), "Periodic Update");
    EXPECT_FALSE(first->IsRunning());  // made, not started

    first->StartForSurface();
    EXPECT_TRUE(first->IsRunning());
    // Nothing linked: the thread waits without ticking; the stop wakes it.
    first->StopAndJoin();
    EXPECT_FALSE(first->IsRunning());
    KyPeriodicUpdateThread::Destroy();
    EXPECT_FALSE(KyPeriodicUpdateThread::Exists());
}

TEST_F(PeriodicUpdateThreadTest, AStopRequestIsConfirmedByTheRunningThread)
{
    KyPeriodicUpdateThread* thread = KyPeriodicUpdateThread::Create(kPriority);
    thread->StartForProcessor();
    thread->RequestStop(true);  // returns once the thread confirmed it
    EXPECT_TRUE(thread->IsStopRequested());
    thread->ResumeAfterThaw();
    EXPECT_FALSE(thread->IsStopRequested());
}

TEST_F(PeriodicUpdateThreadTest, RemoveNodeWaitsForTheCallIntoThatNode)
{
    std::promise<void> inside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    calls_->onReap = [&](DOF_KyAppNode* node) {
        if (node == NodeAt(0)) {
            inside.set_value();
            released.wait();
        }
    };
    KyPeriodicUpdateThread thread(kPriority, false);
    thread.AddLink(NodeAt(0), 1);
    thread.AddLink(NodeAt(1), 2);
    auto cycle = std::async(std::launch::async, [&] { thread.RunCycles(Now(5 * kSecond)); });
    inside.get_future().wait();

    auto removal = std::async(std::launch::async, [&] { thread.RemoveNode(NodeAt(1)); });
    removal.wait();  // a node not being called goes at once
    auto blocked = std::async(std::launch::async, [&] { thread.RemoveNode(NodeAt(0)); });
    EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    release.set_value();
    blocked.wait();
    cycle.wait();
    // Node 1 left the table before the cycle reached it.
    EXPECT_EQ(calls_->Count("reap", NodeAt(1)), 0);
    EXPECT_TRUE(thread.GetLinks().empty());
}

TEST_F(PeriodicUpdateThreadTest, MulticastOnlyOnceTheProcessorSideStarted)
{
    KyPeriodicUpdateThread thread(kPriority, false);
    thread.SetMulticast(true);
    EXPECT_FALSE(thread.GetMulticast());
    thread.StartForProcessor();
    thread.SetMulticast(true);
    EXPECT_TRUE(thread.GetMulticast());
    thread.StartForSurface();  // a surface start clears it
    EXPECT_FALSE(thread.GetMulticast());
}

}  // namespace
