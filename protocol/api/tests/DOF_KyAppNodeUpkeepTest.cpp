// The application node's upkeep: reaping silent peers on either side (by a
// shifted peer clock, not by waiting), heartbeats and time stamps, and what
// a processor node sends its attached surface nodes, caught by a recording
// node published through the DNS-SD daemon of the test namespace.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/SDOF_KyNode.h"
#include "dof_comm/nodepeer/NodeValues.h"
#include "dof_comm/nodepeer/RecordingNode.h"
#include "framework/BonjORB.h"
#include "framework/ServerModule.h"
#include "platform/LibraryHeap.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyFreezePasses.h"
#include "protocol/nodes/KyReapTimeout.h"
#include "protocol/nodes/KyTableTransfer.h"
#include "protocol/nodes/tests/FakeNodeClient.h"
#include "protocol/nodes/tests/RecordingNodeTables.h"

namespace {

using KyDOF::Node::RecordedCall;
using KyDOF::Node::RecordingNode;
using KyDOF::Node::WireBytes;

// Clock shifts are given in microseconds, while the reap time-out is set in milliseconds: 20 *
// kSecond on the clock matches a time-out of 20000.
constexpr int64_t kSecond = 1000000;

// An application node whose peers a test sets up directly.
class UpkeepNode : public DOF_KyAppNode {
public:
    using DOF_KyAppNode::DOF_KyAppNode;

    // Sets the role directly, with no assignment handshake, so a test can go straight to the
    // upkeep calls. The node has no peers until Attach adds a record.
    void BecomeProcessorNode() { nodeKind_.store(kKindProcessor); }
    // The counterpart for the surface side, which has a single peer kept in plain members instead
    // of a list. All three peer members change under peerLock_, so no reader sees a new id with an
    // old stamp.
    void BecomeSurfaceNode(int32_t peerNodeId, const tString& peerPersistenceId)
    {
        nodeKind_.store(kKindSurface);
        KyScopedLock hold(peerLock_);
        peerNodeId_ = peerNodeId;
        peerPersistenceId_ = peerPersistenceId;
        // Silence is counted from this call. The stamp comes from the same shifted clock that
        // Later moves, so a later shift ages it by exactly that amount.
        peerLastHeard_ = KyReapTimeout::Now();
    }
    // Adds a record as if a surface node had attached. Without a proxy the node can be reaped or
    // listed but not called, which is enough for the time-out tests and lets them run without the
    // broker. The same tuid or id given twice would yield two records, as nothing here looks for
    // duplicates.
    void Attach(const tString& tuid, int32_t nodeId, std::shared_ptr<IDOF_KyNodeLocal> proxy = nullptr)
    {
        KyAttachedNode node;
        node.tuid = tuid;
        node.persistenceId = u"*/" + tuid;
        node.nodeId = nodeId;
        node.proxy = std::move(proxy);
        node.lastHeard = KyReapTimeout::Now();
        KyScopedLock hold(peerLock_);
        attachedNodes_.push_back(node);
    }
    // Gives the ids in the order of attachment, so tests can compare whole vectors. It returns a
    // copy taken under the lock.
    std::vector<int32_t> AttachedIds()
    {
        KyScopedLock hold(peerLock_);
        std::vector<int32_t> ids;
        for (const KyAttachedNode& node : attachedNodes_)
            ids.push_back(node.nodeId);
        return ids;
    }
    // Dropping the records also drops their shares in the proxies, which the fixture with a real
    // proxy needs before it takes the broker down.
    void DetachAll()
    {
        KyScopedLock hold(peerLock_);
        attachedNodes_.clear();
    }
    int32_t PeerNodeId()
    {
        KyScopedLock hold(peerLock_);
        return peerNodeId_;
    }
    // The copy the upkeep works on, as the node hands it out.
    void GetAttachedNodes(KyAttachedNodes& nodes) override
    {
        // The lock covers only the copying. The caller walks its own list afterwards, and the
        // shared pointers in it keep each proxy alive even if the record is removed meanwhile.
        KyScopedLock hold(peerLock_);
        nodes = attachedNodes_;
    }
};

// A recording node whose client answers freezes and data requests from a
// script: the freeze answers in turn (the last one repeats), and a data
// block with the length it claims for it.
class ScriptedSurfaceNode : public RecordingNode {
public:
    // The base class runs first so that the call is recorded, then its answer is replaced by the
    // scripted one. With {0, 0, 1} the first two calls give 0, and the third and later ones give
    // 1, because the last entry is not erased.
    int32_t Freeze(int32_t& answer) override
    {
        const int32_t status = RecordingNode::Freeze(answer);
        std::lock_guard<std::mutex> hold(lock_);
        // front() needs at least one entry, so AnswerFreezes must not be given an empty list.
        answer = freezeAnswers_.front();
        if (freezeAnswers_.size() > 1)
            freezeAnswers_.erase(freezeAnswers_.begin());
        return status;
    }
    // The size and the bytes are scripted independently, so a test can claim more bytes than it
    // sends, such as 1000 for a block of three.
    int32_t RequestDataFromSurfaceNode(int32_t code, uint32_t& size, std::vector<uint8_t>& bytes) override
    {
        const int32_t status = RecordingNode::RequestDataFromSurfaceNode(code, size, bytes);
        std::lock_guard<std::mutex> hold(lock_);
        size = claimed_;
        bytes = block_;
        return status;
    }
    void AnswerFreezes(std::vector<int32_t> answers)
    {
        std::lock_guard<std::mutex> hold(lock_);
        freezeAnswers_ = std::move(answers);
    }
    void AnswerData(std::vector<uint8_t> block, uint32_t claimed)
    {
        std::lock_guard<std::mutex> hold(lock_);
        block_ = std::move(block);
        claimed_ = claimed;
    }

private:
    std::mutex lock_;
    // Unless a test scripts it otherwise, each freeze is answered with 0, so the node never
    // reports itself frozen.
    std::vector<int32_t> freezeAnswers_{0};
    std::vector<uint8_t> block_;
    uint32_t claimed_ = 0;
};

int CountEvents(FakeNodeClient& client, int32_t event)
{
    int n = 0;
    for (const RecordedNodeEvent& e : client.Events())
        n += e.event == event ? 1 : 0;
    return n;
}

// The clock shift belongs to KyReapTimeout and outlives the fixture, so the fixture adds up what a
// test shifted and takes it back at the end. Tests should move the clock through Later; a direct
// ShiftClock call would not be undone.
class UpkeepTest : public QLSTest {
protected:
    void TearDown() override
    {
        // The negative sum cancels all shifts at once: after 15 s, 4.9 s and 0.1 s this moves the
        // clock back by 20 s.
        KyReapTimeout::ShiftClock(-shifted_);
        KyReapTimeout::Reset();
        QLSTest::TearDown();
    }
    // Moves the clock without sleeping. Stamps already taken stay where they are, so each peer not
    // touched since looks silent for that much longer.
    void Later(int64_t microseconds)
    {
        KyReapTimeout::ShiftClock(microseconds);
        shifted_ += microseconds;
    }

    // The nodes under test are given this client in their constructor, so it lives in the fixture
    // and outlasts the nodes made in a test body.
    FakeNodeClient client_;
    int64_t shifted_ = 0;
};

TEST_F(UpkeepTest, ASilentSurfaceNodeIsReapedAtTheTimeOutAndAHeardOneStays)
{
    UpkeepNode node(client_);
    node.BecomeProcessorNode();
    node.Attach(u"quiet", 11);
    node.Attach(u"beating", 12);

    Later(15 * kSecond);
    node.TouchPeer(12);
    node.TouchPeer(99);  // no such record: nothing changes
    // The shifts now total 19.9 s. The tenth of a second held back leaves room for the real time
    // the test itself takes.
    Later(5 * kSecond - kSecond / 10);
    node.ReapSilentPeers();
    EXPECT_EQ(node.AttachedIds(), (std::vector<int32_t>{11, 12})) << "19.9 s of silence";
    // At 20 s node 11 has been silent for the whole time-out and goes, while node 12, touched at
    // 15 s, has been silent for only 5 s.
    Later(kSecond / 10);
    node.ReapSilentPeers();
    EXPECT_EQ(node.AttachedIds(), std::vector<int32_t>{12});
    // The log prints the id in hexadecimal, so 11 appears as B.
    EXPECT_TRUE(QLSCapture::Logged("reaped attached surface node, unique id: B, pers id: */quiet"));

    // Node 12 was already 5 s silent. Without the reset the next 19 s would make 24 s and it would
    // be reaped; with it the count starts again and stops at 19 s.
    node.ResetPeerTimeStamps();
    Later(19 * kSecond);
    node.ReapSilentPeers();
    EXPECT_EQ(node.AttachedIds(), std::vector<int32_t>{12});
}

TEST_F(UpkeepTest, TheLongestTimeOutReapsNobodyWithinFiveHours)
{
    UpkeepNode node(client_);
    node.BecomeProcessorNode();
    node.Attach(u"quiet", 11);
    // The setter returns the time-out that was in force before. The value asked for is not taken
    // as it is: the next line reads back 20000000 ms, about 5.5 hours.
    EXPECT_EQ(DOF_KyAppNode::SetReapTimeout(4294967295u), KyReapTimeout::kDefaultMilliseconds);
    EXPECT_EQ(DOF_KyAppNode::GetReapTimeout(), 20000000u);
    // Five hours are 18000000 ms, still below the limit of 20000000 ms.
    Later(5 * 3600 * kSecond);
    node.ReapSilentPeers();
    EXPECT_EQ(node.AttachedIds(), std::vector<int32_t>{11});
    // With a time-out of 0 the five hours of silence already on the clock are more than enough, so
    // the next pass reaps without another shift.
    EXPECT_EQ(DOF_KyAppNode::SetReapTimeout(0), 20000000u);
    node.ReapSilentPeers();
    EXPECT_TRUE(node.AttachedIds().empty());
}

TEST_F(UpkeepTest, ASilentProcessorNodeIsDroppedOnTheSurfaceSide)
{
    UpkeepNode node(client_);
    node.BecomeSurfaceNode(0x51, u"*/ProcApp");
    // Attribute 96 holds the peer's node id as well, and is set here so that the test can see the
    // drop clear it along with the member.
    node.Attributes().SetAttribute2(96, 0x51, false);

    Later(19 * kSecond);
    node.TouchPeer(12345);  // a heartbeat from any node id renews the stamp
    // 38 s have passed since the peer was set but only 19 s since the touch, so the peer must
    // still be there.
    Later(19 * kSecond);
    node.ReapSilentPeers();
    EXPECT_EQ(node.PeerNodeId(), 0x51);
    EXPECT_EQ(CountEvents(client_, DOF_KyAppNode::kEVT_Unassignment), 0);

    // This makes 20 s since the touch, which reaches the time-out.
    Later(kSecond);
    node.ReapSilentPeers();
    EXPECT_EQ(node.PeerNodeId(), 0);
    // Starts at -1 so that the 0 expected below can only come from the attribute.
    int32_t peer = -1;
    node.Attributes().GetAttribute(96, peer);
    EXPECT_EQ(peer, 0);
    // At least one event is required, not an exact number. The count is kept below and compared
    // after a further pass, which must add none.
    EXPECT_GE(CountEvents(client_, DOF_KyAppNode::kEVT_Unassignment), 1);
    EXPECT_TRUE(QLSCapture::Logged("reaped attached processor node, unique ID: 51, pers id: */ProcApp"));

    // Gone is gone: the next pass finds no peer.
    const int events = CountEvents(client_, DOF_KyAppNode::kEVT_Unassignment);
    Later(30 * kSecond);
    node.ReapSilentPeers();
    EXPECT_EQ(CountEvents(client_, DOF_KyAppNode::kEVT_Unassignment), events);
}

TEST_F(UpkeepTest, ThePeriodicThreadReapsThroughTheNode)
{
    UpkeepNode node(client_);
    node.BecomeProcessorNode();
    node.Attach(u"quiet", 11);
    KyPeriodicUpdateThread thread(1005, false);
    // Passing null selects the built-in calls into the node, so this test covers the whole path
    // from RunCycles to the node's own reaping.
    KyPeriodicUpdateThread::SetNodeCalls(nullptr);  // the application node's own
    thread.AddLink(&node, 11);
    Later(20 * kSecond);
    KyTime now;
    KyTime::Now(now);
    // Two times matter here: Later made the peer old enough to reap, and the time handed to
    // RunCycles makes the reaping pass itself due. The cycle runs on the test's own thread, so its
    // result can be checked right after.
    thread.RunCycles(KyTime(now.microseconds + KyPeriodicUpdateThread::kReapPeriodMicroseconds));
    EXPECT_TRUE(node.AttachedIds().empty());
    // The link was made with a bare pointer to a local node, so it is taken off before that node
    // goes out of scope.
    thread.RemoveNode(&node);
}

// A detach serves its call under the dispatch lock and takes its node off
// the periodic thread, whose reaping of that node may at that moment wait for
// the same lock: the detach must not wait for the reaping for ever.
TEST_F(UpkeepTest, TakingTheNodeOffTheThreadUnderTheDispatchLockLetsAWaitingReapEnd)
{
    // Stands in for the calls the periodic thread makes into a node. Only the reaping does
    // anything: it reports that it has started, then blocks on the dispatch lock as a real reap
    // may. The other overrides return fixed values or do nothing.
    class ReapTakesTheDispatchLock final : public KyPeriodicUpdateThread::NodeCalls {
    public:
        std::promise<void> entered;
        std::atomic<int> reaps{0};
        int32_t Kind(DOF_KyAppNode&) override { return 1; }
        std::pair<int32_t, int32_t> MeterLevels(DOF_KyAppNode&) override { return {2, 2}; }
        void PropagatePeerLevel(DOF_KyAppNode&, int32_t) override {}
        void SendMeterBatch(DOF_KyAppNode&) override {}
        bool HasMeters(DOF_KyAppNode&) override { return false; }
        void ReapSilentPeers(DOF_KyAppNode&) override
        {
            // Only the first reap may signal, since setting a promise twice throws. The signal has
            // to come before the lock is taken: the test holds that lock while it waits for the
            // signal.
            if (reaps.fetch_add(1) == 0)
                entered.set_value();
            KyScopedLock dispatch(KyDOF::ServerModule::DispatchLock());
        }
        void SendHeartbeat(DOF_KyAppNode&) override {}
        void ResetPeerTimeStamps(DOF_KyAppNode&) override {}
        bool SendBatch(DOF_KyAppNode&, int32_t, bool, uint32_t, const std::vector<uint8_t>&) override { return false; }
    };
    auto calls = std::make_unique<ReapTakesTheDispatchLock>();
    // The object stays at the same address when its unique_ptr is moved away, so the test can
    // still read the counter through this reference until the calls are replaced at the end.
    ReapTakesTheDispatchLock& seen = *calls;
    std::future<void> entered = calls->entered.get_future();
    KyPeriodicUpdateThread::SetNodeCalls(std::move(calls));
    KyPeriodicUpdateThread* thread = KyPeriodicUpdateThread::Create(1005);
    {
        UpkeepNode node(client_);
        thread->AddLink(&node, 11);
        // Declared outside the locked block on purpose. The future of std::async waits in its
        // destructor, so inside the block it would wait for the reap before the dispatch lock was
        // released, and neither could go on.
        std::future<void> reaping;
        {
            KyScopedLock dispatch(KyDOF::ServerModule::DispatchLock());
            // The async policy is needed: a deferred task would not start before get(), and
            // entered.wait() would never return.
            reaping = std::async(std::launch::async, [thread] {
                KyTime now;
                KyTime::Now(now);
                thread->RunCycles(KyTime(now.microseconds + KyPeriodicUpdateThread::kReapPeriodMicroseconds));
            });
            // From here on the reap is known to be under way, and it cannot finish while this
            // block holds the dispatch lock.
            entered.wait();
            // The critical call: if it waited for the running pass to end, the test would hang
            // here, as that pass needs the lock held by this thread.
            node.StopPeriodicUpdates();
        }
        // The lock is free now, so the reap gets through and the pass ends.
        reaping.get();
        // The node is off the thread: a later reaping pass does not visit it.
        KyTime now;
        KyTime::Now(now);
        // Three periods ahead is well beyond the pass already run, so a reap would be due again if
        // the node were still linked. The count staying at 1 shows it is not.
        thread->RunCycles(KyTime(now.microseconds + 3 * KyPeriodicUpdateThread::kReapPeriodMicroseconds));
        EXPECT_EQ(seen.reaps.load(), 1);
    }
    KyPeriodicUpdateThread::Destroy();
    KyPeriodicUpdateThread::SetNodeCalls(nullptr);
}

// A recording node published under a name of its own, and a proxy bound to
// it as a processor node's attached-node record holds one.
class RecordingPeerTest : public UpkeepTest {
protected:
    // Builds the chain from the broker up: the broker, the service publishing the stub, a proxy
    // bound to the service's instance id, and last the attached record. Each step needs the one
    // before it, hence the assertions that stop at the first failure.
    void SetUp() override
    {
        UpkeepTest::SetUp();
        KyDOF::BonjORB::Create();
        static std::atomic<int> counter{0};
        // The process id and a counter make the name unique, so test processes running side by
        // side and successive tests in one process do not find each other's nodes.
        service_ = std::make_unique<KyDOF::KyNodeService>(
            stub_, "upkeep" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        ASSERT_EQ(service_->Register(), 0);
        proxy_ = std::make_shared<IDOF_KyNodeLocal>(service_->GetInstanceId());
        ASSERT_NE(proxy_->GetClientModule(), nullptr);
        node_.BecomeProcessorNode();
        // The record shares the proxy with the fixture, so both have to let go of it in TearDown.
        node_.Attach(u"surf-1", 21, proxy_);
    }
    void TearDown() override
    {
        // Every proxy goes before the broker does.
        node_.DetachAll();
        proxy_.reset();
        service_.reset();
        // Removes the tables a test registered, so that the next test does not send them too.
        KyTableManagerLegacy::DestroyInstance();
        KyDOF::BonjORB::Destroy();
        UpkeepTest::TearDown();
    }
    // Takes the calls out of the recorder, so each use returns only what arrived since the last
    // one. The tests rely on this when they expect an empty list after an earlier read.
    std::vector<RecordedCall> Calls()
    {
        std::vector<RecordedCall> calls;
        recording_.TakeCalls(calls);
        return calls;
    }
    // Waits for the one-way calls to arrive: a two-way call behind them on
    // the same connection returns after they ran.
    std::vector<RecordedCall> CallsAfterOneWay()
    {
        int32_t count = 0;
        proxy_->GetContainedProcessorCount(count);
        std::vector<RecordedCall> calls = Calls();
        // The two-way call used as a marker is recorded as well and comes last, so it is removed
        // and the tests see only the calls they caused.
        if (!calls.empty() && calls.back().operation == u"GetContainedProcessorCount")
            calls.pop_back();
        return calls;
    }

    // The order of these members matters: the stub holds a pointer to the recording node and the
    // service is built on the stub. Members are destroyed in reverse, so each goes before what it
    // uses.
    ScriptedSurfaceNode recording_;
    KyDOF::Node::SDOF_KyNode stub_{&recording_};
    std::unique_ptr<KyDOF::KyNodeService> service_;
    std::shared_ptr<IDOF_KyNodeLocal> proxy_;
    UpkeepNode node_{client_};
};

TEST_F(RecordingPeerTest, TablesGoToTheNamedNodeOnePerSharedTable)
{
    KyPrimitiveTableRecord::SetSharingActive();
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    std::unique_ptr<KyPrimitiveTableLegacy> range = std::make_unique<KyPrimitiveTableLegacy>();
    range->Record().SetTableTUID(u"R");
    ASSERT_EQ(range->Initialize(kTYP_Integer, 1), 0);
    ASSERT_EQ(range->LoadValueTableInterpolated(5, 5), 0);
    range->Record().SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);
    range->Record().SetFlag(KyPrimitiveTableRecord::kShared, true);
    std::unique_ptr<KyPrimitiveTableLegacy> rows = std::make_unique<KyPrimitiveTableLegacy>();
    rows->Record().SetTableTUID(u"V");
    ASSERT_EQ(rows->Initialize(kTYP_Integer, 2), 0);
    ASSERT_EQ(rows->LoadValueTable(std::vector<int32_t>{3, 4}), 0);
    rows->Record().SetFlag(KyPrimitiveTableRecord::kShared, true);
    // The expected transfers are made while the test still owns the tables. The release() calls
    // below hand the tables to the registry and leave both pointers null.
    const KyTableTransfer expectRange = KyMakeTableTransfer(range->Record(), u"R", u"");
    const KyTableTransfer expectRows = KyMakeTableTransfer(rows->Record(), u"V", u"");
    ASSERT_EQ(registry.AddReceivedTable(u"R", range.release(), u"src"), 0);
    ASSERT_EQ(registry.AddReceivedTable(u"V", rows.release(), u"src"), 0);

    // The name must match an attached node's tuid; any other name sends nothing.
    node_.DoSendAllTables(u"someone else");
    EXPECT_TRUE(Calls().empty());
    node_.DoSendAllTables(u"surf-1");
    const std::vector<RecordedCall> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The tables are expected in the order in which they were registered, R before V.
        const KyTableTransfer& t = i == 0 ? expectRange : expectRows;
        EXPECT_EQ(calls[i].operation, u"SendTable");
        EXPECT_EQ(calls[i].arguments, WireBytes(t.tuid, t.owner, t.size, t.valueType, t.calculatedByTable,
                                                t.algorithmId, t.flag10, t.rangeTable, t.integerMinimum,
                                                t.integerMaximum, t.floatMinimum, t.floatMaximum, t.precision, t.rows))
            << i;
    }
    // Checks the expected values themselves, as the comparison above would also pass if both sides
    // were equally empty.
    EXPECT_EQ(expectRange.integerMinimum, 0);
    EXPECT_EQ(expectRange.integerMaximum, 5);
    EXPECT_EQ(expectRows.rows.size(), 2u);
}

TEST_F(RecordingPeerTest, TablesGoOutThroughTheInstalledRegistryAndNoneWithoutOne)
{
    KyPrimitiveTableRecord system;
    system.SetTableTUID(u"S");
    ASSERT_EQ(system.Initialize(kTYP_Integer, 1), 0);
    KyPrimitiveTableRecord shared;
    shared.SetTableTUID(u"V");
    ASSERT_EQ(shared.Initialize(kTYP_Integer, 2), 0);
    ASSERT_EQ(shared.LoadValueTable(std::vector<int32_t>{3, 4}), 0);
    RecordingNodeTables tables;
    // Three entries, of which only the last may be sent: the first is marked as a system table and
    // the second has no record.
    tables.listed = {{&system, true}, {nullptr, false}, {&shared, false}};
    {
        // Installs no registry at all for the length of this block, and the send must then be a
        // quiet no-op.
        const InstalledNodeTables none(nullptr);
        node_.DoSendAllTables(u"surf-1");
        EXPECT_TRUE(Calls().empty());
    }
    const InstalledNodeTables installed(&tables);
    node_.DoSendAllTables(u"surf-1");
    const std::vector<RecordedCall> calls = Calls();
    ASSERT_EQ(calls.size(), 1u) << "neither the system table nor an empty place";
    // The owner sent with the table is the full persistence id of the sending node, so it is read
    // from node_.
    tString owner;
    node_.Attributes().GetFullPersistenceID(owner);
    const KyTableTransfer t = KyMakeTableTransfer(shared, u"V", owner);
    EXPECT_EQ(calls[0].operation, u"SendTable");
    EXPECT_EQ(calls[0].arguments, WireBytes(t.tuid, t.owner, t.size, t.valueType, t.calculatedByTable, t.algorithmId,
                                            t.flag10, t.rangeTable, t.integerMinimum, t.integerMaximum, t.floatMinimum,
                                            t.floatMaximum, t.precision, t.rows));
}

TEST_F(RecordingPeerTest, KnobMapSetsGoOutAsTheClientPackedThem)
{
    DOF_RAZEV_Types::KnobMapSetTransfer packed;
    // Only sets, maps and entry links are filled in. The lists left empty must go out too, in
    // their places, as the expected bytes below include all six.
    packed.sets = {{4, 1, {u"Default", u"Mix", u"Mix default"}}};
    packed.maps = {{5, 1, 4, 1, 2, 0, 3, 1, 0}};
    packed.entryLinks = {{10, 1}};
    client_.PackWith(packed);
    node_.DoSendKnobMapSets(u"surf-1", 1);
    const std::vector<RecordedCall> calls = CallsAfterOneWay();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, u"ReceiveKnobMapSets");
    EXPECT_EQ(calls[0].arguments, WireBytes(int32_t{1}, packed.sets, packed.setLinks, packed.maps, packed.mapLinks,
                                            packed.entries, packed.entryLinks));
}

TEST_F(RecordingPeerTest, AttachTransfersKnobMapsMeterInformationAndTheConnectionTest)
{
    // With 0 as the second argument the message still goes out, but with that 0 and six empty
    // lists, as the expected bytes show.
    node_.DoSendKnobMapSets(u"surf-1", 0);
    node_.DoSendKnobMapSets(u"someone else", 0);
    EXPECT_EQ(node_.testConnection(u"surf-1"), 0);
    // An unknown name gives status 35 and no call.
    EXPECT_EQ(node_.testConnection(u"nobody"), 35);
    node_.RemoteSetAllMeterInfo();

    const std::vector<RecordedCall> calls = CallsAfterOneWay();
    // Five requests, three calls: the two for names that are not attached leave no trace.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, u"ReceiveKnobMapSets");
    const std::vector<DOF_RAZEV_Types::KnobMapSetRecordW> noSets;
    const std::vector<DOF_RAZEV_Types::IdPair> noLinks;
    const std::vector<DOF_RAZEV_Types::KnobMapRecord> noMaps;
    const std::vector<DOF_RAZEV_Types::KnobMapEntryRecordW> noEntries;
    EXPECT_EQ(calls[0].arguments, WireBytes(int32_t{0}, noSets, noLinks, noMaps, noLinks, noEntries, noLinks));
    EXPECT_EQ(calls[1].operation, u"SendNodeMessageWithReply");
    EXPECT_EQ(calls[2].operation, u"SetAllMeterInfo");
    // Twenty records with the ids 0 to 19 and every other field at its default.
    std::vector<DOF_RAZEV_Types::OneMeterInfo> meters(20);
    for (int32_t i = 0; i < 20; ++i)
        meters[i].meterId = i;
    EXPECT_EQ(calls[2].arguments, WireBytes(meters)) << "exactly 20 records";
}

TEST_F(RecordingPeerTest, HeartbeatsOnlyOnceEnabled)
{
    // Heartbeats are off until enabled, so this one must not reach the attached node.
    node_.SendHeartbeat();
    EXPECT_TRUE(CallsAfterOneWay().empty());
    node_.EnableHeartbeat(true);
    node_.SendHeartbeat();
    const std::vector<RecordedCall> calls = CallsAfterOneWay();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, u"KeepAlive");
    // The heartbeat carries the sender's own node id, by which the receiver can tell whose time
    // stamp to renew.
    EXPECT_EQ(calls[0].arguments, WireBytes(node_.GetNodeId()));
}

TEST_F(RecordingPeerTest, DataBlocksGoWholeAndAnAnswerLongerThanItsBytesIsRefused)
{
    std::vector<uint8_t> data(100000);
    // The cast wraps the values at 256, giving a pattern in which neighbouring bytes differ, so a
    // block cut or shifted by a few bytes would not compare equal.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(node_.DoSendDataToSurfaceNode(data.data(), static_cast<int32_t>(data.size()), 3), 0);
    std::vector<RecordedCall> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, WireBytes(int32_t{3}, static_cast<uint32_t>(data.size()), data));
    // A negative size gets its own status, different from the one for having no node to send to.
    EXPECT_EQ(node_.DoSendDataToSurfaceNode(data.data(), -1, 3), KyStatus::kBadSize);

    uint8_t* block = nullptr;
    // Starts at -1 so that the 0 expected after the failed request shows that the call wrote it.
    int32_t size = -1;
    // Status 0 without bytes: nobody answered.
    EXPECT_EQ(node_.DoRequestDataFromSurfaceNode(block, size, 4), KyStatus::kNoObject);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0);
    // A length beyond the bytes that come with it is refused.
    recording_.AnswerData({1, 2, 3}, 1000);
    EXPECT_EQ(node_.DoRequestDataFromSurfaceNode(block, size, 4), KyStatus::kNoObject);
    EXPECT_EQ(block, nullptr);
    EXPECT_TRUE(QLSCapture::Logged("DoRequestDataFromSurfaceNode, 1000 bytes said, 3 arrived: refused"));
    // An answer that fits arrives in a block of the library's heap.
    recording_.AnswerData(data, static_cast<uint32_t>(data.size()));
    ASSERT_EQ(node_.DoRequestDataFromSurfaceNode(block, size, 4), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + size), data);
    // The caller owns the block and must give it back to the library's heap. The comparison above
    // worked on a copy, so nothing uses the block afterwards.
    KyLibraryHeapFree(block);

    // With no attached node at all, both directions report kNoObject.
    UpkeepNode lonely(client_);
    lonely.BecomeProcessorNode();
    EXPECT_EQ(lonely.DoSendDataToSurfaceNode(data.data(), 4, 3), KyStatus::kNoObject);
    EXPECT_EQ(lonely.DoRequestDataFromSurfaceNode(block, size, 4), KyStatus::kNoObject);
}

TEST_F(RecordingPeerTest, AFreezeGivesUpANodeThatNeverAnswersAndDropsIt)
{
    // A reference to the timing that all freezes share, so a change here would carry over into
    // other tests unless it is put back.
    KyFreezeTiming& timing = KyFreezeTiming::Current();
    const KyFreezeTiming saved = timing;
    // Short times let the freeze give up quickly instead of holding up the test.
    timing = {1000, 100000};
    node_.Attach(u"unreachable", 22);  // no proxy: failed at once

    // The recording node answers every freeze with 0, "not yet", for ever.
    EXPECT_EQ(node_.FreezeNode(), 0);
    // Put back straight after the freeze, before an assertion can leave the test early.
    timing = saved;
    EXPECT_TRUE(node_.IsFrozen());
    EXPECT_FALSE(node_.IsFreezing());
    // Both nodes are gone, 22 because it cannot be called and 21 because it never answered, yet
    // the freeze itself succeeded with status 0.
    EXPECT_TRUE(node_.AttachedIds().empty());
    // The id is again printed in hexadecimal: 21 is 15.
    EXPECT_TRUE(QLSCapture::Logged("gave up freezing attached surface node, unique id: 15, pers id: */surf-1"));
    std::vector<RecordedCall> calls = Calls();
    // How often the node is asked before it is given up depends on timing, so only a lower bound
    // is checked.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, u"Freeze");

    // Frozen already: no node is asked again.
    EXPECT_EQ(node_.FreezeNode(), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(node_.ThawNode(), 0);
    EXPECT_FALSE(node_.IsFrozen());
}

TEST_F(RecordingPeerTest, AFreezeAskedAgainReturnsAfterTheThirdAnswer)
{
    KyFreezeTiming& timing = KyFreezeTiming::Current();
    const KyFreezeTiming saved = timing;
    // Only the pause between passes is shortened. The rest of the timing stays as it was, so the
    // node has time to reach its third answer.
    timing.passIntervalMicroseconds = 1000;
    recording_.AnswerFreezes({0, 0, 1});
    EXPECT_EQ(node_.FreezeNode(), 0);
    timing = saved;
    EXPECT_TRUE(node_.IsFrozen());
    EXPECT_EQ(node_.AttachedIds(), std::vector<int32_t>{21});
    int freezes = 0;
    for (const RecordedCall& call : Calls())
        freezes += call.operation == u"Freeze" ? 1 : 0;
    // Exactly three: two answers of 0 lead to another question, and the 1 ends the asking.
    EXPECT_EQ(freezes, 3);
}

TEST_F(RecordingPeerTest, TheThawReachesEveryAttachedNodeAndAFreezeWithoutNodesIsImmediate)
{
    EXPECT_EQ(node_.ThawNode(), 0);  // not frozen: thaws anyway
    const std::vector<RecordedCall> calls = CallsAfterOneWay();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, u"Thaw");

    UpkeepNode lonely(client_);
    lonely.BecomeProcessorNode();
    // There is nobody to wait for, so the node is frozen as soon as the call returns.
    EXPECT_EQ(lonely.FreezeNode(), 0);
    EXPECT_TRUE(lonely.IsFrozen());
}

TEST_F(RecordingPeerTest, VisibilityGoesToTheClientAndAboveLevelTwoToTheAttachedNodes)
{
    // Attribute 94 holds the level that decides whether attached nodes are told. At 2 only the
    // client hears of the change; at 3 the same call also reaches the attached node.
    node_.Attributes().SetAttribute2(94, 2, false);
    node_.OnVisibilityHandlesChanged({}, {});
    EXPECT_TRUE(CallsAfterOneWay().empty());
    const std::vector<RecordedNodeEvent> events = client_.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, DOF_KyAppNode::kEVT_NODE_VisibilityChanged);
    EXPECT_EQ(events[0].kinds, (std::vector<int32_t>{18, 18, 4}));

    node_.Attributes().SetAttribute2(94, 3, false);
    node_.OnVisibilityHandlesChanged({}, {});
    const std::vector<RecordedCall> calls = CallsAfterOneWay();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, u"VisibilityNotification");
}

}  // namespace
