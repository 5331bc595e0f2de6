// The application node in one process: construction, registration lists,
// attaching, the copy of the attached nodes, peer lookup, unassignment by the
// peer's persistence ID, the AppSet table and the node messages that reach
// its client as events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/CKyRegistry.h"
#include "platform/KyText.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeMessages.h"
#include "protocol/nodes/KyReapTimeout.h"
#include "protocol/nodes/tests/FakeNodeClient.h"

using DOF_RAZEV_Types::BackdoorSendData;

namespace {

// The node with a way to place attached-node records and peer fields as an
// attach would have left them.
class TestAppNode : public DOF_KyAppNode {
public:
    using DOF_KyAppNode::DOF_KyAppNode;
    // Adds a record without any remote call. The tuid is made from the persistence id, so "A"
    // gives "tuid-A", and the proxy is moved in, which makes each record hold exactly one share of
    // it.
    void AddAttached(const tString& persistenceId, int32_t nodeId, std::shared_ptr<IDOF_KyNodeLocal> proxy = {})
    {
        KyScopedLock held(peerLock_);
        KyAttachedNode node;
        node.tuid = u"tuid-" + persistenceId;
        node.persistenceId = persistenceId;
        node.nodeId = nodeId;
        node.proxy = std::move(proxy);
        attachedNodes_.push_back(node);
    }
    void SetPeer(const tString& persistenceId, int32_t nodeId)
    {
        // The peer's id and number are set together under the lock that also covers the attached
        // nodes.
        KyScopedLock held(peerLock_);
        peerPersistenceId_ = persistenceId;
        peerNodeId_ = nodeId;
    }
    // Changes the kind alone, without registering a processor or surface, so a test can reach the
    // lookups that depend on it.
    void SetKind(int32_t kind) { nodeKind_.store(kind); }
};

// A proxy pointer that is shared and compared but never called (the tests
// below make no remote call through it).
std::shared_ptr<IDOF_KyNodeLocal> UncalledProxy()
{
    static int storage[16];
    // The pointer shares its count with a throwaway int while pointing at static storage, so
    // releasing the last share frees the int and leaves the storage alone. Each call starts a new
    // count but gives the same address, so the results of two calls compare equal.
    return std::shared_ptr<IDOF_KyNodeLocal>(std::make_shared<int>(0), reinterpret_cast<IDOF_KyNodeLocal*>(storage));
}

int32_t IntAttribute(DOF_KyAppNode& node, int32_t key)
{
    // Starts at -1, so a lookup that leaves it untouched does not pass for a 0. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    int32_t value = -1;
    EXPECT_EQ(node.Attributes().GetAttribute(key, value), 0) << "attribute " << key;
    return value;
}

class DOF_KyAppNodeTest : public ::testing::Test {
protected:
    // Declared before the client, so the settings folder is there before the client and any node a
    // test makes, and goes after them.
    KyTestSettingsHome settings_;
    FakeNodeClient client_;
};

TEST_F(DOF_KyAppNodeTest, ConstructionWritesTheNodeAttributesAndMirrorsTheMeterLevels)
{
    TestAppNode node(client_);
    EXPECT_NE(node.GetNodeId(), 0);
    // Attribute 78 follows the node's kind: 0 while undecided, 1 after a processor and 2 after a
    // surface is registered, as the tests below show.
    EXPECT_EQ(IntAttribute(node, 78), 0);
    EXPECT_EQ(IntAttribute(node, 94), 2);
    EXPECT_EQ(IntAttribute(node, 95), 2);
    EXPECT_EQ(IntAttribute(node, 64), 0);  // no recognised host in a test
    // The client receives keys 94 and 95 in the order they are written. Further down the change of
    // 95 is passed on and that of 12 is not, which makes three pairs and not four.
    EXPECT_EQ(client_.StoredAttributes(), (std::vector<std::pair<int32_t, int32_t>>{{94, 2}, {95, 2}}));
    // A node of undecided kind already counts as processor side; only a surface changes that.
    EXPECT_TRUE(node.IsProcessorSide() && node.IsOnline() && !node.IsShuttingDown() && !node.NodeIsFrozen());

    node.Attributes().SetAttribute2(95, 3, false);
    node.Attributes().SetAttribute2(12, 3, false);  // other keys stay with the node
    EXPECT_EQ(client_.StoredAttributes().back(), (std::pair<int32_t, int32_t>{95, 3}));
    EXPECT_EQ(client_.StoredAttributes().size(), 3u);
}

TEST_F(DOF_KyAppNodeTest, TheHeartbeatSettingLengthensTheReapingTimeOut)
{
    // The time-out is shared by the whole process, so it is reset before the check and again at
    // the end, to keep this setting out of the tests that follow.
    KyReapTimeout::Reset();
    // The setting has to be in the registry before the node is built, since building the node is
    // what applies it. The 20000000 milliseconds expected are about five and a half hours.
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Razev", "timeouts"}, "heartbeat", "1"), 0u);
    TestAppNode node(client_);
    EXPECT_EQ(KyReapTimeout::GetMilliseconds(), 20000000u);
    KyReapTimeout::Reset();
}

TEST_F(DOF_KyAppNodeTest, RegistrationListsKeepEveryRecordAndDecideTheKind)
{
    TestAppNode node(client_);
    KyProcessorLegacy first;
    KyProcessorLegacy second;
    KySurfaceLegacy s;
    // The id is wider than 32 bits.
    EXPECT_EQ(node.RegisterProcessor(first.Implementation(), 0x0000000200000001ull), 0);
    EXPECT_EQ(node.RegisterProcessor(second.Implementation(), 3), 0);
    EXPECT_EQ(node.RegisterProcessor(first.Implementation(), 4), 0);  // twice: two records
    EXPECT_EQ(node.GetNodeKind(), DOF_KyNodeBrowser::kKindProcessor);
    EXPECT_EQ(IntAttribute(node, 78), 1);

    std::vector<KyRegisteredProcessor*> processors;
    EXPECT_EQ(node.GetContainedProcessors(processors), 0);
    EXPECT_EQ(processors, (std::vector<KyRegisteredProcessor*>{&first.Implementation(), &second.Implementation(),
                                                               &first.Implementation()}));

    // A processor node has no surfaces to list; the caller's list stays.
    std::vector<KyRegisteredSurface*> surfaces{&s.Implementation()};
    EXPECT_EQ(node.GetContainedSurfaces(surfaces), KyStatus::kUnknownKind);
    EXPECT_EQ(surfaces.size(), 1u);

    // Removes the first matching record and no more. From first, second, first there remain
    // second, first, so an object registered twice has to be unregistered twice.
    EXPECT_EQ(node.UnregisterProcessor(first.Implementation()), 0);
    EXPECT_EQ(node.UnregisterSurface(s.Implementation()), KyStatus::kNotFound);
    // The same vector is used again and comes back with two entries, so the call replaces the
    // contents and does not append to them.
    node.GetContainedProcessors(processors);
    EXPECT_EQ(processors, (std::vector<KyRegisteredProcessor*>{&second.Implementation(), &first.Implementation()}));
    EXPECT_EQ(node.UnregisterAllProcessors(), 0);
    node.GetContainedProcessors(processors);
    EXPECT_TRUE(processors.empty());
    // The second processor went with all the others, so removing it singly reports that it was not
    // found.
    EXPECT_EQ(node.UnregisterProcessor(second.Implementation()), KyStatus::kNotFound);
}

TEST_F(DOF_KyAppNodeTest, ASurfaceMakesASurfaceNodeForGood)
{
    TestAppNode node(client_);
    KyProcessorLegacy p;
    KySurfaceLegacy s;
    // The processor comes first to show that a surface registered later overrides the kind it set.
    node.RegisterProcessor(p.Implementation(), 1);
    EXPECT_EQ(node.RegisterSurface(s.Implementation(), 2), 0);
    EXPECT_EQ(node.GetNodeKind(), DOF_KyNodeBrowser::kKindSurface);
    EXPECT_FALSE(node.IsProcessorSide());
    EXPECT_EQ(IntAttribute(node, 78), 2);
    std::vector<KyRegisteredSurface*> surfaces;
    EXPECT_EQ(node.GetContainedSurfaces(surfaces), 0);
    EXPECT_EQ(surfaces, (std::vector<KyRegisteredSurface*>{&s.Implementation()}));

    node.RegisterProcessor(p.Implementation(), 3);  // kind 1 again, still surface-side
    EXPECT_FALSE(node.IsProcessorSide());
    EXPECT_EQ(node.UnregisterSurface(s.Implementation()), 0);
    // The list is already empty here. Removing all from an empty list succeeds, while removing one
    // that is absent does not.
    EXPECT_EQ(node.UnregisterAllSurfaces(), 0);
    EXPECT_EQ(node.UnregisterAllProcessors(), 0);
}

TEST_F(DOF_KyAppNodeTest, AttachWithoutProxyChangesNothingButAnswers28)
{
    TestAppNode node(client_);
    EXPECT_EQ(node.AttachToProcessorNode(nullptr, u"Proc", 77), KyStatus::kRemoteFailed);
    EXPECT_EQ(node.GetNodeKind(), DOF_KyNodeBrowser::kKindUndecided);
    EXPECT_TRUE(node.IsProcessorSide());
    int32_t value = 0;
    // The failed attach must leave no trace: attribute 96 is not even created, so the lookup says
    // not found and does not give a 0.
    EXPECT_EQ(node.Attributes().GetAttribute(96, value), KyStatus::kNotFound);
    std::shared_ptr<IDOF_KyNodeLocal> proxy;
    // The kind is forced only after the checks that it was still undecided. With a kind that
    // allows lookups, node 77 still has no proxy, so no record was left behind.
    node.SetKind(DOF_KyNodeBrowser::kKindSurface);
    EXPECT_FALSE(node.FindPeerProxy(77, proxy));
}

TEST_F(DOF_KyAppNodeTest, EveryAttachedNodeIsCopiedHoweverManyThereAre)
{
    TestAppNode node(client_);
    // One proxy goes into every record, so its count tells how many shares exist: this variable,
    // 150 records and 150 copies make 301.
    const std::shared_ptr<IDOF_KyNodeLocal> proxy = UncalledProxy();
    for (int32_t i = 1; i <= 150; ++i)
        node.AddAttached(u"Surface" + KyWideString(std::to_string(i)), i, proxy);
    KyAttachedNodes copy;
    node.GetAttachedNodes(copy);
    // Asserted before index 149 is read, so a shortened copy ends the test and is not read past
    // its end.
    ASSERT_EQ(copy.size(), 150u);
    EXPECT_EQ(copy[0].nodeId, 1);
    EXPECT_EQ(copy[149].persistenceId, u"Surface150");
    EXPECT_EQ(copy[149].tuid, u"tuid-Surface150");
    // The copies share the records' proxies.
    EXPECT_EQ(proxy.use_count(), 1 + 150 + 150);
}

TEST_F(DOF_KyAppNodeTest, FindPeerProxyByKind)
{
    TestAppNode node(client_);
    const std::shared_ptr<IDOF_KyNodeLocal> seven = UncalledProxy();
    node.AddAttached(u"A", 7, seven);
    node.AddAttached(u"B", 8, nullptr);
    // Starts out non-null, so the null check after the refused lookup shows that a failure clears
    // the caller's pointer.
    std::shared_ptr<IDOF_KyNodeLocal> proxy = UncalledProxy();
    EXPECT_FALSE(node.FindPeerProxy(7, proxy));  // kind 0: nothing
    EXPECT_EQ(proxy, nullptr);
    node.SetKind(DOF_KyNodeBrowser::kKindProcessor);
    EXPECT_TRUE(node.FindPeerProxy(7, proxy));
    EXPECT_EQ(proxy, seven);
    // Node 8 is attached but its record has no proxy. That gives the same answer as node 9, which
    // is not attached at all.
    EXPECT_FALSE(node.FindPeerProxy(8, proxy));
    EXPECT_FALSE(node.FindPeerProxy(9, proxy));
}

TEST_F(DOF_KyAppNodeTest, DisconnectAllPeersDropsTheAttachedNodes)
{
    TestAppNode node(client_);
    const std::shared_ptr<IDOF_KyNodeLocal> proxy = UncalledProxy();
    node.AddAttached(u"A", 1, proxy);
    node.AddAttached(u"B", 2, proxy);
    // Set to 1 beforehand so that the 0 at the end shows the disconnect resetting it.
    node.Attributes().SetAttribute2(97, 1, false);
    EXPECT_EQ(node.DisconnectAllPeers(), 0);
    KyAttachedNodes copy;
    node.GetAttachedNodes(copy);
    EXPECT_TRUE(copy.empty());
    // Only the local variable still holds the proxy, so both records have released their shares.
    EXPECT_EQ(proxy.use_count(), 1);
    EXPECT_EQ(IntAttribute(node, 97), 0);
}

TEST_F(DOF_KyAppNodeTest, UnassignByPeerPersistenceIdTakesTheExactIdOrAStar)
{
    TestAppNode node(client_);
    node.SetPeer(u"Mixer", 42);
    // A shorter id, a longer id and two stars all fail: the match is on the whole text, and a star
    // counts only when it stands alone. None of the three may raise an event.
    EXPECT_FALSE(node.UnassignByPeerPersistenceId(u"Mix", false));
    EXPECT_FALSE(node.UnassignByPeerPersistenceId(u"Mixer2", false));
    EXPECT_FALSE(node.UnassignByPeerPersistenceId(u"**", false));
    EXPECT_TRUE(client_.Events().empty());
    EXPECT_TRUE(node.UnassignByPeerPersistenceId(u"Mixer", false));
    EXPECT_TRUE(node.UnassignByPeerPersistenceId(u"*", false));
    const std::vector<RecordedNodeEvent> events = client_.Events();
    // Two events for five calls: the exact id and the single star each raise one.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, DOF_KyAppNode::kEVT_Unassignment);
    EXPECT_TRUE(events[0].PayloadKinds().empty());
    // Both unassignments ended: the id is free for the next.
    EXPECT_TRUE(node.UnassignAllProcessorsWithThisNodeId(42, false, true));
}

TEST_F(DOF_KyAppNodeTest, AppSetTableTakesOnlyReadableSets)
{
    TestAppNode node(client_);
    const std::string good = settings_.Folder() + "/good.xml";
    const std::string bad = settings_.Folder() + "/bad.xml";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the node reads it. The uid is expected to come from the AppSetUID element, which the bad
    // file lacks.
    std::ofstream(good) << "<AppSet><AppSetWide><AppSetUID>UID-7</AppSetUID></AppSetWide></AppSet>";
    std::ofstream(bad) << "<AppSet><Other/></AppSet>";
    EXPECT_EQ(node.SetAppsetForSurface(u"Desk", u"any", KyWideString(good)), 0);
    // A file without a usable set gives 50 and an empty path 51. Neither enters the table, as the
    // failed search for "Pad" shows.
    EXPECT_EQ(node.SetAppsetForSurface(u"Pad", u"any", KyWideString(bad)), 50);
    EXPECT_EQ(node.SetAppsetForSurface(u"Pad", u"any", u""), 51);
    KyAppSetEntry entry;
    ASSERT_TRUE(node.FindAppSet(u"Desk", entry));
    EXPECT_EQ(entry.uid, u"UID-7");
    EXPECT_EQ(entry.path, KyWideString(good));
    EXPECT_FALSE(node.FindAppSet(u"Pad", entry));

    std::vector<uint8_t> bytes;
    EXPECT_EQ(node.ReadWholeFile(KyWideString(good), bytes), 0);
    EXPECT_EQ(bytes.size(), std::filesystem::file_size(good));
    // A file that cannot be opened gives 52, the same number an AppSet request answers when its
    // file has gone.
    EXPECT_EQ(node.ReadWholeFile(KyWideString(settings_.Folder() + "/none.xml"), bytes), 52);
}

TEST_F(DOF_KyAppNodeTest, PersistencePathsExpandTheStarAndFindNoObjectWithoutProcessors)
{
    TestAppNode node(client_);
    tString path = u"*/Strip";
    EXPECT_TRUE(node.ExpandPersistencePath(path, u"Desk"));
    EXPECT_EQ(path, u"Desk/Strip");
    // No processor is registered, so there is nothing to search, whether the path has one level or
    // two.
    EXPECT_FALSE(node.FindByPersistencePath({u"Desk", u"Desk/Strip"}, 0));
    EXPECT_FALSE(node.FindByPersistencePath({u"Desk"}, 5));
}

// ---- Node messages at the receiver ----

BackdoorSendData AttributeMessage(int32_t kind, bool keyIsString, bool valueIsString, std::vector<tString> texts,
                                  std::vector<int32_t> integers)
{
    BackdoorSendData message;
    // values[1] is the event code, values[2] and values[3] say whether key and value are text. The
    // texts hold key then value, and so do the integers: kind 3 with a text value, texts "" and
    // "Blue" and integers 40 and 0, sets integer key 40 to "Blue".
    message.values = {0, kind, keyIsString ? 1 : 0, valueIsString ? 1 : 0};
    message.texts = std::move(texts);
    message.integers = std::move(integers);
    return message;
}

// The periodic update thread running for the processor side, which is when
// it takes the multicast choice; gone at the end of the test.
class ProcessorSideThread {
public:
    ProcessorSideThread() : thread_(KyPeriodicUpdateThread::Create(0)) { thread_->StartForProcessor(); }
    // The thread is one shared instance that Create handed out and that Destroy ends through the
    // class, so the pointer kept here must not be used afterwards.
    ~ProcessorSideThread() { KyPeriodicUpdateThread::Destroy(); }
    KyPeriodicUpdateThread* operator->() { return thread_; }

private:
    KyPeriodicUpdateThread* thread_;
};

TEST_F(DOF_KyAppNodeTest, AttributeMessageWithIntegers97And1SetsTheAttributeAndMulticast)
{
    ProcessorSideThread thread;
    {
        // The inner block ends the node before the thread object, so the node is gone when the
        // thread is destroyed.
        TestAppNode node(client_);
        node.doNodeLevelAttributeChange(AttributeMessage(1, false, false, {u"", u""}, {97, 1}));
        EXPECT_EQ(IntAttribute(node, 97), 1);
        // The integer key 97 does more than fill the store: its value is also passed to the
        // running update thread.
        EXPECT_TRUE(thread->GetMulticast());

        const std::vector<RecordedNodeEvent> events = client_.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].event, 1);
        ASSERT_TRUE(events[0].change.has_value());
        EXPECT_EQ(events[0].change->intKey, 97u);
        EXPECT_EQ(events[0].change->intValue, 1);
    }
}

TEST_F(DOF_KyAppNodeTest, AttributeMessageWithStringsSetsOnlyTheStringKey)
{
    ProcessorSideThread thread;
    {
        TestAppNode node(client_);
        // The same characters, 97 and 1, but sent as text. The integer slots are present and hold
        // 0, since a message without them would be dropped as too short.
        node.doNodeLevelAttributeChange(AttributeMessage(1, true, true, {u"97", u"1"}, {0, 0}));
        tString text;
        EXPECT_EQ(node.Attributes().GetAttribute(tString(u"97"), text), 0);
        EXPECT_EQ(text, u"1");
        int32_t value = 0;
        // Text keys and integer keys are kept apart: "97" does not create 97, and without that
        // integer key the multicast choice stays off.
        EXPECT_EQ(node.Attributes().GetAttribute(97, value), KyStatus::kNotFound);
        EXPECT_FALSE(thread->GetMulticast());
    }
}

TEST_F(DOF_KyAppNodeTest, AttributeMessageSetsEveryKeyAndValueKindWhateverTheEventCode)
{
    TestAppNode node(client_);
    // Kind 3 is the code of a deletion, but the receiver sets the value whatever the code. The
    // code only becomes the number of the event raised.
    node.doNodeLevelAttributeChange(AttributeMessage(3, false, true, {u"", u"Blue"}, {40, 0}));
    node.doNodeLevelAttributeChange(AttributeMessage(2, true, false, {u"Width", u""}, {0, 12}));
    tString text;
    EXPECT_EQ(node.Attributes().GetAttribute(40, text), 0);
    EXPECT_EQ(text, u"Blue");
    int32_t value = 0;
    EXPECT_EQ(node.Attributes().GetAttribute(tString(u"Width"), value), 0);
    EXPECT_EQ(value, 12);
    const std::vector<RecordedNodeEvent> events = client_.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, 3);  // kEVT_AttributeDeleted, yet set
    EXPECT_EQ(events[0].PayloadKinds(), std::vector<int32_t>{kPayloadAttributeChange});
    EXPECT_EQ(events[0].change->valueText, u"Blue");
    EXPECT_EQ(events[1].event, 2);
    EXPECT_EQ(events[1].change->keyText, u"Width");
}

TEST_F(DOF_KyAppNodeTest, ShortAttributeMessagesAreDropped)
{
    TestAppNode node(client_);
    // The first message lacks the second text and the next the second integer. Both are refused
    // although the first has the two integers an integer change uses, so the sizes are checked
    // before the flags matter.
    node.doNodeLevelAttributeChange(AttributeMessage(1, false, false, {u""}, {97, 1}));
    node.doNodeLevelAttributeChange(AttributeMessage(1, false, false, {u"", u""}, {97}));
    int32_t value = 0;
    EXPECT_EQ(node.Attributes().GetAttribute(97, value), KyStatus::kNotFound);
    EXPECT_TRUE(client_.Events().empty());
}

TEST_F(DOF_KyAppNodeTest, NodeMessagesRaiseTheirClientEvents)
{
    struct Case {
        const char* what;
        std::function<void(DOF_KyAppNode&)> receive;
        int32_t event;
        // In these rows a 4 stands for an integer and a 7 for a text, one entry per value, in the
        // order in which ints or texts list them.
        std::vector<int32_t> kinds;
        std::vector<int32_t> ints;
        std::vector<tString> texts;
    };
    BackdoorSendData thaw;
    // The event is to carry the first text alone. With no text at all, as in the later row, it
    // carries one empty text and not none.
    thaw.texts = {u"Resume", u"ignored"};
    const Case cases[] = {
        {"preferences on", [](DOF_KyAppNode& n) { n.PostPreferences(true); }, 49, {4}, {1}, {}},
        {"preferences off", [](DOF_KyAppNode& n) { n.PostPreferences(false); }, 49, {4}, {0}, {}},
        {"reserved 3", [](DOF_KyAppNode& n) { n.RaiseReserved3(5, -6); }, 50, {4, 4}, {5, -6}, {}},
        {"command thaw", [&](DOF_KyAppNode& n) { n.RaiseCommandProcThaw(thaw); }, 51, {7}, {}, {u"Resume"}},
        {"command thaw, no text", [](DOF_KyAppNode& n) { n.RaiseCommandProcThaw({}); }, 51, {7}, {}, {u""}},
        {"node event", [](DOF_KyAppNode& n) { n.RaiseNodeEvent(77, 1, 2); }, 77, {4, 4}, {1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new client and node for each row, so that the single event expected cannot be left
        // over from the row before.
        FakeNodeClient client;
        TestAppNode node(client);
        c.receive(node);
        const std::vector<RecordedNodeEvent> events = client.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].event, c.event);
        EXPECT_EQ(events[0].PayloadKinds(), c.kinds);
        EXPECT_EQ(events[0].ints, c.ints);
        EXPECT_EQ(events[0].texts, c.texts);
    }
}

TEST_F(DOF_KyAppNodeTest, TestEventCarriesTheMessagesIntegersInA288ByteRecord)
{
    TestAppNode node(client_);
    node.RaiseTestEvent(MakeTestEventMessage({7, 8, 9}));
    const std::vector<RecordedNodeEvent> events = client_.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, 55);
    ASSERT_TRUE(events[0].hasBlock);
    EXPECT_EQ(events[0].code, 0);
    // The integers travel inside one block of fixed size, not as separate payloads. That is why
    // the dispatch table further down expects no ints for this event.
    EXPECT_EQ(events[0].blockSize, 288);
    ASSERT_TRUE(events[0].testEvent.has_value());
    EXPECT_EQ(events[0].testEvent->values[0], 7);
    EXPECT_EQ(events[0].testEvent->values[2], 9);
    EXPECT_EQ(events[0].testEvent->pointers[1], nullptr);
}

TEST_F(DOF_KyAppNodeTest, RelationshipMessagesGoToTheClientsManager)
{
    TestAppNode node(client_);
    BackdoorSendData record;
    record.integers = {1, 2, 3};
    // Code 16 is sent along with the others and must be left out, so three of the four arrive, in
    // their order and with the record unchanged.
    for (int32_t code : {14, 15, 16, 17})
        node.ForwardRelMgrEvent(code, record);
    const auto forwarded = client_.RelationshipMessages();
    ASSERT_EQ(forwarded.size(), 3u);
    EXPECT_EQ(forwarded[0].first, 14);
    EXPECT_EQ(forwarded[1].first, 15);
    EXPECT_EQ(forwarded[2].first, 17);
    EXPECT_EQ(forwarded[2].second, record);
    EXPECT_TRUE(client_.Events().empty());
}

}  // namespace

namespace {

// What the node-message method does with each code, on the real slots.
TEST_F(DOF_KyAppNodeTest, NodeMessageMethodDispatchesEveryCode)
{
    struct Case {
        int32_t code;
        BackdoorSendData message;
        // With -1 the row expects no client event at all; forwarded then tells a message passed to
        // the manager from one that is dropped.
        int32_t event;  // -1: no client event
        std::vector<int32_t> ints;
        bool forwarded;
    };
    // An integer change of key 97 to 1, built by hand in the layout of AttributeMessage. It is the
    // only row that may leave that key in the node's attributes.
    BackdoorSendData attribute;
    attribute.values = {0, 1, 0, 0};
    attribute.texts = {u"", u""};
    attribute.integers = {97, 1};
    // Codes 11 and 54 take the event number from the message, 60 and 61 here, while the other
    // codes that raise an event have a fixed one or, for 10, the change's own. Code 12 comes with
    // a complete message to show that it is dropped for its code and not for its contents.
    const Case cases[] = {
        {8, MakeBankingOffsetMessage(3, 4), 50, {3, 4}, false},
        {9, {}, 51, {}, false},
        {10, attribute, 1, {}, false},
        {11, MakeNodeEventMessage(60, 5, 6), 60, {5, 6}, false},
        {54, MakeNodeEventMessage(61, 7, 8), 61, {7, 8}, false},
        {13, MakeTestEventMessage({1, 2, 3}), 55, {}, false},
        {14, MakeNodeEventMessage(1, 2, 3), -1, {}, true},
        {15, {}, -1, {}, true},
        {17, {}, -1, {}, true},
        {1000, {}, 49, {1}, false},
        {1001, {}, 49, {0}, false},
        {12, MakeNodeEventMessage(62, 1, 1), -1, {}, false},
        {16, {}, -1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FakeNodeClient client;
        TestAppNode node(client);
        node.SendNodeMessage(c.code, c.message);
        const std::vector<RecordedNodeEvent> events = client.Events();
        if (c.event < 0) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].event, c.event);
            EXPECT_EQ(events[0].ints, c.ints);
        }
        const auto forwarded = client.RelationshipMessages();
        EXPECT_EQ(forwarded.size(), c.forwarded ? 1u : 0u);
        if (c.forwarded) {
            EXPECT_EQ(forwarded[0], std::make_pair(c.code, c.message));
        }
        int32_t value = 0;
        // Checked for every row, so a code that wrongly reached the attribute branch would show up
        // here.
        EXPECT_EQ(node.Attributes().GetAttribute(97, value), c.code == 10 ? 0 : KyStatus::kNotFound);
    }
}

// A surface node's AppSet request answered from the table that
// SetAppsetForSurface filled and the file it names.
TEST_F(DOF_KyAppNodeTest, AppSetRequestSendsTheFileUnlessTheSurfaceHasIt)
{
    TestAppNode node(client_);
    const std::string path = settings_.Folder() + "/desk.xml";
    const std::string content = "<AppSet><AppSetWide><AppSetUID>UID-9</AppSetUID></AppSetWide></AppSet>\n";
    std::ofstream(path) << content;
    ASSERT_EQ(node.SetAppsetForSurface(u"Desk", u"", KyWideString(path)), 0);

    // Sends the class name and the uid the surface already has. The buffer starts with one byte,
    // 0xEE, so an empty result proves that the call cleared it and did not merely leave it alone.
    const auto request = [&](const tString& className, const tString& uid, std::vector<uint8_t>& bytes) {
        DOF_RAZEV_Types::Type1SendData data;
        data.texts = {className, uid};
        bytes = {0xEE};
        return node.RemoteSendType3({}, data, bytes);
    };
    std::vector<uint8_t> bytes;
    // The uid differs from the file's UID-9, so the whole file comes back, down to its final
    // newline. With UID-9 itself the call still succeeds but sends no bytes.
    EXPECT_EQ(request(u"Desk", u"UID-old", bytes), 0);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    EXPECT_EQ(request(u"Desk", u"UID-9", bytes), 0);
    EXPECT_TRUE(bytes.empty());
    // A class without a table entry gives 20, and the buffer is emptied on this failure too.
    EXPECT_EQ(request(u"Pad", u"", bytes), 20);
    EXPECT_TRUE(bytes.empty());

    std::filesystem::remove(path);  // the table still names it
    // The table keeps the path and not the contents, so the file is read when the request comes
    // and its absence shows only then.
    EXPECT_EQ(request(u"Desk", u"UID-old", bytes), 52);
}

}  // namespace
