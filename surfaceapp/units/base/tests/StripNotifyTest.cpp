// A node's strip notices reach every personality on the worker thread,
// posted there from another thread, and only while the node is live.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

namespace {

using ::testing::ElementsAre;

// An application node without processors that attaches at once.
class EmptyAppNode : public CAppNodeLink {
public:
    tERR AttachAndGetAppset(KyNode&, const char*, const char*, const tString&) override { return 0; }
    // Zero processors is a successful answer, not an error, so the node can be assigned with
    // nothing behind it to enumerate.
    tERR GetProcessorCount(int32_t& count) override
    {
        count = 0;
        return 0;
    }
    tERR GetProcessor(int32_t, CProcessorPtr&) override { return kERR_NotFound; }
    tERR GetIntAttribute(uint32_t, int32_t&) override { return kERR_NotFound; }
    tERR GetTextAttribute(uint32_t, tString&) override { return kERR_NotFound; }
    tERR UnassignFromNode(const tString&) override { return 0; }
};

// Records each notice with the node it came from and whether it ran on
// the worker thread.
class NoticePersonality : public SurfacePersonality {
public:
    NoticePersonality(int32_t type, std::thread::id worker) : SurfacePersonality(type, 0), worker_(worker) {}
    void BuildHandlerTable() override {}
    void OnStripValueChanged(CKyNodeQV2* node, const CStripUpdate& values) override { Record("value", node, values); }
    void OnStripControlChanged(CKyNodeQV2* node, const CStripUpdate& values) override
    {
        Record("control", node, values);
    }
    // Hands out a copy made under the mutex, so the test thread can inspect the entries while the
    // worker may still be adding more.
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return log_;
    }
    // Written under the mutex but read directly by the test, so read it only after an OnWorker
    // call has waited for the pending notices.
    CKyNodeQV2* lastNode = nullptr;

private:
    // Keeps just the first of the strip values. Type 2 receiving a value notice of {1, 0, ...} on
    // the worker logs "2 value 1 on the worker".
    void Record(const char* what, CKyNodeQV2* node, const CStripUpdate& values)
    {
        std::lock_guard<std::mutex> held(mutex_);
        lastNode = node;
        log_.push_back(std::to_string(GetUnitType()) + " " + what + " " + std::to_string(values[0]) +
                       (std::this_thread::get_id() == worker_ ? " on the worker" : " elsewhere"));
    }
    const std::thread::id worker_;
    std::mutex mutex_;
    std::vector<std::string> log_;
};

class StripNotifyTest : public ::testing::Test {
protected:
    // The worker must run and be published as queue 0 before the first OnWorker call. That call
    // also fetches the worker's thread id, which both personalities copy when they are made, so
    // they have to come after it.
    StripNotifyTest()
    {
        worker_.Start();
        KyWorkQueue::SetQueue(0, &worker_);
        OnWorker([this] {
            workerId_ = std::this_thread::get_id();
            manager_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{});
            CAppInfo app;
            app.hostName = "desk";
            app.application = u"Mixer";
            app.processId = 7;
            manager_->AssignNode(std::make_unique<EmptyAppNode>(), app, 0);
            node_ = manager_->GetNodeForSurface(0);
        });
        registry_ = &SurfacePersonalityRegistry::Instance();
        mix_ = std::make_shared<NoticePersonality>(2, workerId_);
        control_ = std::make_shared<NoticePersonality>(1, workerId_);
        registry_->Register(mix_);
        registry_->Register(control_);
    }
    // Undoes the setup in reverse: the personalities leave first, then the nodes are destroyed on
    // the worker under the application lock, which needs the thread still running. The queue
    // pointer is cleared last, before the worker member itself goes.
    ~StripNotifyTest() override
    {
        SurfacePersonalityRegistry::Delete();
        OnWorker([this] { manager_.reset(); });
        worker_.Stop(false, true);
        KyWorkQueue::SetQueue(0, nullptr);
    }
    // Blocks until the posted command has run, which lets callers capture locals by reference. The
    // command takes the global application lock itself, so a caller on another thread must not
    // hold that lock while it waits here.
    void OnWorker(const std::function<void()>& call)
    {
        KyWorkQueue::CommandPtr command = std::make_shared<KyAutoWorkerCommand>([call] {
            KyScopedLock held(KyGlobalAppLock());
            call();
        });
        int32_t seq = -1;
        worker_.PostCommand(command, &seq, false);
        worker_.WaitForCommand(seq);
    }

    KyWorkerThread worker_{"QV Worker Thread"};
    std::thread::id workerId_;
    std::unique_ptr<CKyNodeManager> manager_;
    CKyNodeQV2* node_ = nullptr;
    SurfacePersonalityRegistry* registry_ = nullptr;
    std::shared_ptr<NoticePersonality> mix_;
    std::shared_ptr<NoticePersonality> control_;
};

TEST_F(StripNotifyTest, NoticesFromAnotherThreadArePostedToTheWorkerAndReachEveryPersonality)
{
    ASSERT_NE(node_, nullptr);
    registry_->NotifyStripValueChanged(*node_, {1, 0, 0, 0, 0, 0, 0});
    registry_->NotifyStripControlChanged(*node_, {2, 0, 0, 0, 0, 0, 0});
    // An empty command serves as a barrier: it was posted after both notices, so once it has run
    // they have been delivered too.
    OnWorker([] {});
    EXPECT_THAT(mix_->Log(), ElementsAre("2 value 1 on the worker", "2 control 2 on the worker"));
    EXPECT_THAT(control_->Log(), ElementsAre("1 value 1 on the worker", "1 control 2 on the worker"));
    EXPECT_EQ(mix_->lastNode, node_);

    // On the worker the notice is handed on at once.
    std::vector<std::string> during;
    // The log is copied inside the same command. Two earlier entries plus this one make 3; a
    // notice that had been posted instead would still be queued and leave 2.
    OnWorker([&] {
        registry_->NotifyStripValueChanged(*node_, {3, 0, 0, 0, 0, 0, 0});
        during = mix_->Log();
    });
    EXPECT_EQ(during.size(), 3u);
}

TEST_F(StripNotifyTest, AClosingNodeHandsNoNoticeOn)
{
    ASSERT_NE(node_, nullptr);
    // A failed ASSERT in here leaves just the lambda, and the checks after the call still run.
    OnWorker([this] {
        ASSERT_TRUE(SurfacePersonality::IsNodeLive(node_));
        int32_t result = 0;
        node_->OnCallback(tEVT(13), nullptr, nullptr, nullptr, result);  // the application node unregistered
        EXPECT_FALSE(SurfacePersonality::IsNodeLive(node_));
        registry_->NotifyStripValueChanged(*node_, {1, 0, 0, 0, 0, 0, 0});
    });
    // Gives a notice that was queued by mistake the chance to run, so that the empty log below
    // proves something.
    OnWorker([] {});
    EXPECT_TRUE(mix_->Log().empty());
    EXPECT_EQ(manager_->NodeCount(), 0u) << "the node was removed";
    EXPECT_FALSE(SurfacePersonality::IsNodeLive(nullptr));
}

}  // namespace
