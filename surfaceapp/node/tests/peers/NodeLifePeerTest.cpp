// The node's life against the simulated application P: a freeze request is
// answered at once, also while another thread holds the global application
// lock; a thaw after a processor left queues one resync; P's node leaving
// the library removes the surface application's node once.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>

#include "surfaceapp/node/tests/GlobalLockHeldElsewhere.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"

namespace {

using namespace NodeTest;

// P with two channel strips, and the node manager with P's node focused and
// attached.
class NodeLifePeerTest : public ::testing::Test {
protected:
    // Returns with the node attached and focused, so a test can use node_ at once. A failed
    // assertion leaves SetUp early, possibly with p_ or fixture_ still null.
    void SetUp() override
    {
        ASSERT_NE(Razev::GetInstance(), nullptr);
        ASSERT_FALSE(home_.Path().empty());
        // The process id separates test processes and the counter separates tests within one:
        // process 4242 gives NodeLife4242_1, then NodeLife4242_2.
        static std::atomic<int> count{0};
        const std::string persistenceId = "NodeLife" + std::to_string(::getpid()) + "_" + std::to_string(++count);
        const std::string fixture = home_.Path() + "/strips.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before P is started on it.
        std::ofstream(fixture) << R"({"node": {"name": "Node Life", "persistenceId": ")" << persistenceId
                               << R"(", "application": "Node Life", "type": "Mixer"},
 "processors": [
  {"id": "strip1", "name": "Audio 1", "kind": 0, "attributes": {"44": "Audio", "47": 0, "76": 0},
   "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]], "tables": [{"size": 128, "interpolate": [0, 127]}]}]},
  {"id": "strip2", "name": "Audio 2", "kind": 0, "attributes": {"44": "Audio", "47": 1, "76": 0},
   "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]], "tables": [{"size": 128, "interpolate": [0, 127]}]}]}]})";
        p_ = std::make_unique<Application>(fixture, home_.Path());
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";

        fixture_ = std::make_unique<ManagerFixture>(
            CNodeManagerSettings{StandardSectionMakers(), home_.Path(), [this] { ++reloads_; }});
        KyNodeBrowser* application = FindApplication(persistenceId);
        ASSERT_NE(application, nullptr) << "P's node was not found";
        const CAppInfo identity = App("localhost", u"Node Life", uint64_t(p_->Pid()));
        // The node is focused as soon as it is assigned, but the attach may finish later, hence
        // the polling below.
        fixture_->OnWorker([&] {
            fixture_->Manager().AssignNode(MakeBrowserLink(application), identity, 0);
            node_ = fixture_->Manager().GetFocusedNode();
        });
        ASSERT_NE(node_, nullptr);
        ASSERT_TRUE(WaitUntil(
            [&] {
                bool attached = false;
                fixture_->OnWorker([&] { attached = node_->IsAttached(); });
                return attached;
            },
            std::chrono::milliseconds(kLineMs)));
    }
    // Also runs after a SetUp that failed, so p_ may be null. The manager goes here, while
    // reloads_, which its callback increments, still exists; as the last member, reloads_ would
    // otherwise be destroyed before it.
    void TearDown() override
    {
        if (p_ != nullptr)
            p_->Command("quit");
        fixture_.reset();
        p_.reset();
    }
    size_t StripCount()
    {
        size_t count = 0;
        fixture_->OnWorker([&] { count = node_->Strips().size(); });
        return count;
    }

    // Declared first and so destroyed last, after P and the manager that were given this folder.
    TempFolder home_;
    std::unique_ptr<Application> p_;
    std::unique_ptr<ManagerFixture> fixture_;
    // Not owned; the test that has the node removed must not use it afterwards.
    CKyNodeQV2* node_ = nullptr;
    std::atomic<int> reloads_{0};
};

TEST_F(NodeLifePeerTest, AFreezeRequestWhileAnotherThreadHoldsTheGlobalLockIsAnsweredNotReadyAtOnce)
{
    GlobalLockHeldElsewhere held;
    // The request reaches the node on a library thread while the lock is
    // held: answered at once, not ready. P asks again; once the lock is let
    // go the node is ready and P's freeze goes through.
    const bool written = p_->WriteLine("freeze node");
    // Kept in a variable rather than asserted, so that a failure can't leave the test before the
    // lock is released. A failed write skips the wait.
    const bool refused =
        written && WaitUntil([&] { return node_->FreezeRefused(); }, std::chrono::milliseconds(kLineMs));
    held.Release();
    ASSERT_TRUE(written);
    EXPECT_TRUE(refused) << "the node did not answer while the lock was held";
    // Reads the answer to the freeze written above. It has to come before the thaw command, whose
    // search for its own answer would discard this line.
    EXPECT_NE(p_->Line("\"cmd\":\"freeze\"").find("\"status\":0"), std::string::npos);
    EXPECT_FALSE(node_->FreezeRefused()) << "a later request was answered ready";
    ASSERT_NE(p_->Command("thaw node").find("\"status\":0"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return !node_->IsFrozen(); }, std::chrono::milliseconds(kLineMs)));
}

TEST_F(NodeLifePeerTest, AThawAfterAProcessorLeftQueuesOneResyncThatRemovesItsStrip)
{
    ASSERT_EQ(StripCount(), 2U);
    // Resyncs may already have been queued by now, so the test compares against this count: from 1
    // it must reach exactly 2.
    const uint32_t before = node_->ResyncsQueued();
    ASSERT_NE(p_->Command("freeze node").find("\"status\":0"), std::string::npos);
    ASSERT_NE(p_->Command("removeprocessor strip2").find("\"status\":0"), std::string::npos);
    ASSERT_NE(p_->Command("thaw node").find("\"status\":0"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return StripCount() == 1U && !node_->IsFrozen(); }, std::chrono::milliseconds(kLineMs)))
        << "the strip of the processor that left is still there";
    // The strip is gone after the first resync, so waiting for that alone could miss a second one.
    // Settling P and passing once through the worker gives a surplus resync time to be counted.
    p_->Command("settle");
    fixture_->OnWorker([] {});
    EXPECT_EQ(node_->ResyncsQueued(), before + 1);
}

TEST_F(NodeLifePeerTest, PsNodeLeavingTheLibraryRemovesTheNodeOnce)
{
    // Declared before the connection, so it outlives the handler that refers to it.
    std::atomic<int> nodesChanged{0};
    auto connection = fixture_->Manager().ConnectNodeEvents([&](int32_t, int32_t code, int32_t, int32_t) {
        if (code == CKyNodeManager::kNodesChanged)
            ++nodesChanged;
    });
    ASSERT_NE(p_->Command("unregister").find("\"status\":0"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return fixture_->Manager().NodeCount() == 0; }, std::chrono::milliseconds(kLineMs)))
        << "the node was not removed";
    p_->Command("settle");
    fixture_->OnWorker([] {});
    // Counted since SetUp, so a reload during the assignment or attach would also make this fail.
    // nodesChanged starts only after the attach.
    EXPECT_EQ(reloads_.load(), 1) << "the focused node went once";
    EXPECT_EQ(nodesChanged.load(), 1) << "one removal";
}

}  // namespace
