/*
 * Exercises the object base through a small subclass whose parents, node lookup and hooks the
 * tests control. Handles tie the pieces together: index and serial find an object in the table, a
 * lease taken by handle holds the object and one parent, and destruction waits for leases of other
 * threads. The table is shared by the whole program, so tests that expect exact handle numbers
 * replace it first, and objects made earlier keep numbers the new table does not know. The later
 * tests cover the peer list, its snapshots, and the path of an attribute change from store through
 * object to owner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/KyStatus.h"
#include "protocol/core/RazevHandleTable.h"

namespace {

// Nodes are only compared, never reached, by the object base.
struct NodeStandIns {
    // Two separate members give two distinct, aligned addresses, which is enough for equality
    // checks. No node lives there, so the pointers must not be dereferenced.
    alignas(8) char a = 0;
    alignas(8) char b = 0;
    DOF_KyAppNode* A() { return reinterpret_cast<DOF_KyAppNode*>(&a); }
    DOF_KyAppNode* B() { return reinterpret_cast<DOF_KyAppNode*>(&b); }
};

// An object whose parents and node lookup a test sets.
class TestObject : public ImplKyObject {
public:
    TestObject() : ImplKyObject(kObjectAttributeFlags) { OwnAttributeStore(); }
    // As every subclass's: no call reaches the object once its teardown
    // begins.
    ~TestObject() override { CloseToCalls(); }

    // These pointers decide whether a handle check finds a parent. The handles stored by HoldIn
    // decide what a lease holds. Setting one does not set the other, so each test fills in only
    // the side it needs.
    ImplKyObject* parentProcessor = nullptr;
    ImplKyObject* parentSurface = nullptr;
    // Null makes the lookup find nothing, so the object stays without a node.
    DOF_KyAppNode* resolvedNode = nullptr;
    int nodeChanges = 0;

    // Names the parents, by handle, that a lease for a call on this object
    // may hold.
    void HoldIn(KyObjectHandle processor, KyObjectHandle surface)
    {
        StoreParentProcessorHandle(processor);
        StoreParentSurfaceHandle(surface);
    }
    ImplKyObject* GetParentProcessor() override { return parentProcessor; }
    ImplKyObject* GetParentSurface() override { return parentSurface; }
    void ResolveNode() override
    {
        // The lookup reports its node with id 0 and goes around AttachNode, so a resolved node
        // does not raise the attachment count.
        if (resolvedNode != nullptr)
            OnNodeChanged(resolvedNode, 0);
    }
    void OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId) override
    {
        // Counts before forwarding. The base must still be called: for a resolved node this call
        // is the only route by which the object learns of it.
        ++nodeChanges;
        ImplKyObject::OnNodeChanged(node, nodeId);
    }
};

TEST(ImplKyObject, NodeAttachmentCounts)
{
    // Declared ahead of the object, so the node addresses outlive it; locals are destroyed in
    // reverse order.
    NodeStandIns nodes;
    TestObject object;
    object.AttachNode(nodes.A(), 7);
    object.AttachNode(nodes.A(), 7);
    // Attaching to the same node again still counts, so two detaches are needed to let go: 2 to 1
    // keeps the node, 1 to 0 clears node and id.
    EXPECT_EQ(object.GetAttachmentCount(), 2);
    object.DetachNode();
    EXPECT_EQ(object.GetNode(), nodes.A()) << "attached twice, detached once";
    EXPECT_EQ(object.GetNodeId(), 7u);
    object.DetachNode();
    EXPECT_EQ(object.GetNode(), nullptr);
    EXPECT_EQ(object.GetNodeId(), 0u);
    EXPECT_EQ(object.GetAttachmentCount(), 0);

    // Attaching to a second node switches at once; the count keeps rising.
    object.AttachNode(nodes.A(), 7);
    // The count belongs to the object and not to a node: one attachment to A and one to B make 2,
    // although only B is current.
    object.AttachNode(nodes.B(), 8);
    EXPECT_EQ(object.GetNode(), nodes.B());
    EXPECT_EQ(object.GetNodeId(), 8u);
    EXPECT_EQ(object.GetAttachmentCount(), 2);
    // Taken after two different attachments, so that only the effect of the repeated one is
    // compared.
    const int changes = object.nodeChanges;
    object.AttachNode(nodes.B(), 8);
    EXPECT_EQ(object.nodeChanges, changes) << "the same node again changes nothing";
}

TEST(ImplKyObject, DetachAtZeroClearsAResolvedNode)
{
    NodeStandIns nodes;
    TestObject object;
    object.resolvedNode = nodes.A();
    // Nothing was attached, so the answer comes from ResolveNode, which GetNode reaches when the
    // object has no node.
    EXPECT_EQ(object.GetNode(), nodes.A());
    // Cleared before the detach; otherwise the last GetNode would resolve A again and hide whether
    // the detach removed it.
    object.resolvedNode = nullptr;
    // With nothing attached the count must stop at 0 and not go to -1, while the resolved node is
    // still dropped.
    object.DetachNode();
    EXPECT_EQ(object.GetAttachmentCount(), 0);
    EXPECT_EQ(object.GetNode(), nullptr);
}

TEST(ImplKyObject, RemoteHandleSpec)
{
    NodeStandIns nodes;
    auto object = std::make_unique<TestObject>();
    // Filled with fives so that a failing call that leaves the output untouched is told apart from
    // one that clears it.
    tRemoteHandleSpec spec = tRemoteHandleSpec::Make(5, 5, 5);
    spec.reserved = {5, 5, 5, 5};
    EXPECT_EQ(object->GetRemoteHandleSpec(spec), KyStatus::kNotInitialized);
    EXPECT_EQ(spec, tRemoteHandleSpec{});

    object->AttachNode(nodes.A(), 0x1234);
    const KyObjectHandle handle = object->GetRemoteHandle();
    EXPECT_NE(handle.index, 0);
    // A node and a handle the table knows are both needed. The spec then joins the node id given
    // to AttachNode with the object's index and serial.
    ASSERT_EQ(object->GetRemoteHandleSpec(spec), 0);
    EXPECT_EQ(spec, tRemoteHandleSpec::Make(0x1234, handle.index, handle.serial));

    // The member number travels inside the spec beside the object's own numbers, and no requester
    // is named.
    object->MakeOwnHandleSpec(spec, 3);
    EXPECT_EQ(spec.nodeId, 0x1234);
    EXPECT_EQ(KyRemoteHandle::Member(spec), 3);
    EXPECT_EQ(KyRemoteHandle::Requester(spec), 0);

    // After the library's stop the table is new and no longer knows it.
    RazevHandleTable::Delete();
    // The object still has its node and its old index and serial; only the table's answer has
    // changed. The spec filled in above must be cleared again.
    EXPECT_EQ(object->GetRemoteHandleSpec(spec), KyStatus::kBadRevision);
    EXPECT_EQ(spec, tRemoteHandleSpec{});
    object.reset();

    // A destroyed object's handle is stale for every copy of it.
    auto second = std::make_unique<TestObject>();
    // Copied while the object lives, since only the copy can be checked once it is gone.
    const KyObjectHandle old = second->GetRemoteHandle();
    second.reset();
    EXPECT_EQ(RazevHandleTable::Check(old), RazevHandleTable::kCheckNotLive);
}

TEST(ImplKyObject, HandleCheck)
{
    NodeStandIns nodes;
    // Declared before the child that points to it, so it is destroyed after the child.
    TestObject parent;
    TestObject orphan;  // attached, no parents
    orphan.AttachNode(nodes.A(), 1);
    TestObject child;  // a parent, no node
    child.parentSurface = &parent;
    TestObject lone;  // neither
    auto gone = std::make_unique<TestObject>();
    const KyObjectHandle goneHandle = gone->GetRemoteHandle();
    // Frees the entry and raises its serial. If the handle was (i, s), then (i, s) is now stale
    // while (i, s + 1) matches the entry but finds no object in it. No object may be made before
    // the checks below, because it could move into that entry.
    gone.reset();

    struct Case {
        const char* name;
        KyObjectHandle handle;
        // The bits add up: an object with neither node nor parent reports both values in one
        // result.
        int32_t bits;
    } const cases[] = {
        {"stale serial", goneHandle, RazevHandleTable::kCheckNotLive},
        {"outside the table", {-1, 1}, RazevHandleTable::kCheckNotLive},
        {"empty entry", {goneHandle.index, goneHandle.serial + 1}, RazevHandleTable::kCheckNoObject},
        {"no parent", orphan.GetRemoteHandle(), RazevHandleTable::kCheckNoParent},
        {"no node", child.GetRemoteHandle(), RazevHandleTable::kCheckNoNode},
        {"neither", lone.GetRemoteHandle(), RazevHandleTable::kCheckNoNode + RazevHandleTable::kCheckNoParent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RazevHandleTable::Check(c.handle), c.bits) << c.name;

    // Serials only grow: the first object of a fresh table is (1, 1), the
    // next object in the freed entry (1, 2).
    RazevHandleTable::Delete();
    // The objects above still live but belong to the replaced table, so they take up no entry here
    // and numbering starts at (1, 1).
    auto first = std::make_unique<TestObject>();
    EXPECT_EQ(first->GetRemoteHandle(), (KyObjectHandle{1, 1}));
    first.reset();
    TestObject next;
    EXPECT_EQ(next.GetRemoteHandle(), (KyObjectHandle{1, 2}));
    ImplKyObject* found = nullptr;
    // Same index but older serial: the lookup refuses it, although the entry holds a live object.
    EXPECT_EQ(RazevHandleTable::Lookup({1, 1}, found), KyHandleTable::kStaleHandle);
    EXPECT_EQ(RazevHandleTable::Lookup({1, 2}, found), KyHandleTable::kOk);
    EXPECT_EQ(found, &next);
}

// An object made before the table was replaced must not release the entry
// that a newer object holds under the same numbers.
TEST(ImplKyObject, AnObjectOfAnEarlierTableLeavesTheNewOneAlone)
{
    // Replacing the table before each of the two objects makes both the first of their table, so
    // both get the same numbers.
    RazevHandleTable::Delete();
    auto early = std::make_unique<TestObject>();
    RazevHandleTable::Delete();
    TestObject late;
    // The test proves something only if the two handles are equal, hence the assertion and not an
    // expectation.
    ASSERT_EQ(late.GetRemoteHandle(), early->GetRemoteHandle());
    early.reset();
    ImplKyObject* found = nullptr;
    EXPECT_EQ(RazevHandleTable::Lookup(late.GetRemoteHandle(), found), KyHandleTable::kOk);
    EXPECT_EQ(found, &late);
}

// A call on an object that borrows its parent's lock holds the parent: the
// parent's destruction waits for it, once no call reaches the parent any
// more.
TEST(ImplKyObject, ACallOnAChildHoldsItsParentUntilItIsDone)
{
    auto parent = std::make_unique<TestObject>();
    TestObject* const raw = parent.get();
    const KyObjectHandle parentHandle = raw->GetRemoteHandle();
    TestObject child;
    child.HoldIn(parentHandle, {});
    KyObjectCallLease call;
    // Only the child is asked for, yet this thread now also counts one hold on the parent, found
    // through the handle that HoldIn stored.
    ASSERT_EQ(RazevHandleTable::LeaseForCall(child.GetRemoteHandle(), call), 0);
    ASSERT_EQ(call.Get(), &child);
    EXPECT_EQ(KyObjectCallLease::HeldByThisThread(raw), 1);

    // Set after reset returns, so true means that the parent's destructor has run to its end.
    std::atomic<bool> destroyed = false;
    std::thread destroyer([&] {
        parent.reset();
        destroyed = true;
    });
    KyObjectCallLease probe;
    // Waits until the parent refuses new calls, which shows that its teardown has begun; without
    // this the check below could pass merely because the thread had not started. A lease won on
    // the way is given back at once, since keeping it would hold up the destruction as well.
    while (RazevHandleTable::LeaseForCall(parentHandle, probe) == 0 && probe)
        probe.Release();
    EXPECT_FALSE(destroyed.load()) << "the parent went while a call on its child was under way";
    // Must come before the join: the destroyer waits for this lease, and joining first would wait
    // forever.
    call.Release();
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
}

// The lease holds the first parent the table still names: the surface when
// the processor is gone, none when neither is named.
TEST(ImplKyObject, ACallHoldsTheFirstParentTheTableStillNames)
{
    // Stays stale even if a later object takes over the freed entry, because that object gets a
    // higher serial.
    KyObjectHandle gone;
    {
        TestObject former;
        gone = former.GetRemoteHandle();
    }
    TestObject processor;
    TestObject surface;
    TestObject child;
    struct Case {
        const char* name;
        KyObjectHandle processor;
        KyObjectHandle surface;
        const ImplKyObject* held;
    } const cases[] = {
        {"both named", processor.GetRemoteHandle(), surface.GetRemoteHandle(), &processor},
        {"the processor gone", gone, surface.GetRemoteHandle(), &surface},
        {"the processor gone, no surface", gone, {}, nullptr},
        {"neither", {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        // The lease reads the parents when it is taken, so one child serves all cases. Each lease
        // ends with its round, and the hold counts start from 0 in the next.
        child.HoldIn(c.processor, c.surface);
        KyObjectCallLease call;
        ASSERT_EQ(RazevHandleTable::LeaseForCall(child.GetRemoteHandle(), call), 0) << c.name;
        // Checking both parents shows that at most one is held: with both named, the processor
        // counts 1 and the surface 0.
        EXPECT_EQ(KyObjectCallLease::HeldByThisThread(&processor), c.held == &processor ? 1 : 0) << c.name;
        EXPECT_EQ(KyObjectCallLease::HeldByThisThread(&surface), c.held == &surface ? 1 : 0) << c.name;
    }
}

// The thread of the call may destroy the parent itself: it does not wait for
// its own call, and giving the call back later touches the parent no more.
TEST(ImplKyObject, ACallMayDestroyTheParentItHolds)
{
    auto parent = std::make_unique<TestObject>();
    TestObject child;
    child.HoldIn({}, parent->GetRemoteHandle());
    KyObjectCallLease call;
    ASSERT_EQ(RazevHandleTable::LeaseForCall(child.GetRemoteHandle(), call), 0);
    // Moving hands over the holds without adding any: the source is empty and the parent's count
    // stays 1, not 2.
    KyObjectCallLease moved = std::move(call);
    EXPECT_FALSE(call);
    EXPECT_EQ(KyObjectCallLease::HeldByThisThread(parent.get()), 1) << "the moved lease holds the parent";
    // The hold belongs to this very thread, so waiting for it here would never end.
    parent.reset();
    EXPECT_EQ(moved.Get(), &child);
    // The parent is already destroyed, so this gives back the child alone.
    moved.Release();
    EXPECT_EQ(KyObjectCallLease::HeldByThisThread(&child), 0);
}

TEST(ImplKyObject, Peers)
{
    TestObject object;
    const tString name = u"Surface.Strip1";
    object.AddPeer(10, 4, 1, &name);
    object.AddPeer(10, 4, 1);  // a duplicate stays
    object.AddPeer(11, 2, 3);
    object.AddPeer(0, 5, 1);   // no node id: ignored
    object.AddPeer(12, 0, 1);  // no index: ignored
    tRemoteHandleSpec spec = tRemoteHandleSpec::Make(13, 6, 2);
    // Four entries result: the named (10, 4, 1), its unnamed duplicate, (11, 2, 3) and (13, 6, 2).
    object.AddPeerBySpec(spec);

    KyPeerList peers;
    object.GetPeers(peers);
    ASSERT_EQ(peers.Count(), 4u);
    EXPECT_TRUE(object.HasPeerNamed(name));

    // Removes the first match only. The list is a snapshot, so it is fetched again after every
    // change.
    EXPECT_EQ(object.RemovePeer(10, 4, 1), 0);
    object.GetPeers(peers);
    ASSERT_EQ(peers.Count(), 3u);
    EXPECT_EQ(peers.Entries()[0].name, tString()) << "the first of the two went";
    EXPECT_FALSE(object.HasPeerNamed(name));

    object.AddPeer(10, 9, 1);
    // Takes the peer left at index 4 and the new one at index 9, so four entries become two.
    object.RemovePeersOfNode(10);
    object.GetPeers(peers);
    ASSERT_EQ(peers.Count(), 2u);
    EXPECT_EQ(peers.Entries()[0].nodeId, 11);
    EXPECT_EQ(peers.Entries()[1].nodeId, 13);
    // A position past the end also answers 0 and removes nothing; the next call then removes node
    // 11.
    EXPECT_EQ(object.RemovePeerAt(5), 0);
    EXPECT_EQ(object.RemovePeerAt(0), 0);
    object.GetPeers(peers);
    ASSERT_EQ(peers.Count(), 1u);
    EXPECT_EQ(peers.Entries()[0].nodeId, 13);
    object.ClearPeers();
    object.GetPeers(peers);
    EXPECT_EQ(peers.Count(), 0u);
}

// The peer lock of an object that borrows none is made by the first thread
// that asks for it: threads that add the first peers at once all take the
// same lock, and no peer is lost.
TEST(ImplKyObject, ThreadsAddingTheFirstPeersAtOnceLoseNone)
{
    constexpr int kThreads = 8;
    constexpr int kPeersEach = 50;
    // Only the first use of an object can race to make its lock, so each round needs a fresh
    // object.
    for (int round = 0; round < 20; ++round) {
        TestObject object;
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                // Spins until all eight threads have arrived, so that their first AddPeer calls
                // come as close together as possible.
                while (ready.load() < kThreads) {
                }
                // Node ids and indexes start at 1, because a peer with a 0 in either is ignored
                // and would look lost. Eight threads with 50 peers each must give 400.
                for (int i = 0; i < kPeersEach; ++i)
                    object.AddPeer(t + 1, i + 1, 1);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        KyPeerList peers;
        object.GetPeers(peers);
        ASSERT_EQ(peers.Count(), static_cast<size_t>(kThreads * kPeersEach)) << "round " << round;
    }
}

TEST(ImplKyObject, PeerSnapshotKeepsItsOwnerNode)
{
    NodeStandIns nodes;
    TestObject object;
    object.AttachNode(nodes.A(), 21);
    object.AddPeer(30, 4, 2);
    KyPeerList peers;
    object.GetPeers(peers);
    object.AttachNode(nodes.B(), 22);  // the object moves on

    tRemoteHandleSpec spec;
    // With the flag set, the spec names as requester the node the object had when the snapshot was
    // taken: 21, not the current 22.
    ASSERT_EQ(peers.GetPeerSpec(0, spec, true), 0);
    tRemoteHandleSpec expected;
    KyRemoteHandle::Make(30, 4, 2, 21, 0, expected);
    EXPECT_EQ(spec, expected);
    ASSERT_EQ(peers.GetPeerSpec(0, spec, false), 0);
    EXPECT_EQ(KyRemoteHandle::Requester(spec), 0);

    spec = expected;
    // The list has one entry, so position 1 is the first past the end. The spec was refilled just
    // before to show that it is cleared.
    EXPECT_EQ(peers.GetPeerSpec(1, spec, true), KyStatus::kNotFound);
    EXPECT_EQ(spec, tRemoteHandleSpec{});
    // Starting at 1 each, the three outputs sum to 0 only if the failing call resets them.
    int32_t nodeId = 1, index = 1, serial = 1;
    EXPECT_EQ(peers.GetPeer(1, nodeId, index, serial), KyStatus::kNotFound);
    EXPECT_EQ(nodeId + index + serial, 0);
    EXPECT_EQ(peers.GetPeer(0, nodeId, index, serial), 0);
    EXPECT_EQ(nodeId, 30);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(serial, 2);
}

}  // namespace

namespace {

// A client-side object that answers attribute changes of its implementation.
class ChangeListener : public KyAttributeChangeHandler {
public:
    int32_t OnAttributeChanged(const AttributeChangeData& change) override
    {
        keys.push_back(change.intKey);
        return 0;
    }
    std::vector<uint32_t> keys;
};

class StoreWatcher : public TestObject {
public:
    struct Stored {
        int32_t key, value, previous;
    };
    std::vector<Stored> stored;
    // Records without calling the base version. The identifying copy of the object type still
    // follows below, so it does not depend on this hook.
    void OnIntAttributeSet(int32_t key, int32_t value, int32_t previous) override
    {
        stored.push_back({key, value, previous});
    }
};

TEST(ImplKyObject, AttributeStoreAndItsCopies)
{
    StoreWatcher object;
    EXPECT_EQ(object.GetObjectType(), 0);
    EXPECT_EQ(object.GetSpecificObjectType(), 0) << "a base attribute of the store";
    // Without the attribute the getter answers kNoControlType, which keeps a missing type apart
    // from the stored value 0.
    object.Attributes().DeleteAttribute(kATR_SpecificObjectType, 0u);
    EXPECT_EQ(object.GetSpecificObjectType(), ImplKyObject::kNoControlType);
    EXPECT_EQ(object.GetIdentifyingControlType(), ImplKyObject::kNoControlType);

    object.Attributes().SetAttribute(kATR_RazevObjectType, 3, 0u);
    object.Attributes().SetAttribute(kATR_RazevObjectType, 4, 0u);
    object.Attributes().SetAttribute(kATR_SpecificObjectType, 2, 0u);
    object.Attributes().SetAttribute(kATR_FullPersistenceID, tString(u"Proc.Fader"), 0u);
    object.Attributes().SetAttribute(kATR_FullFriendlyName, tString(u"Fader"), 0u);
    EXPECT_EQ(object.GetObjectType(), 4);
    EXPECT_EQ(object.GetIdentifyingObjectType(), 4);
    EXPECT_EQ(object.GetSpecificObjectType(), 2);
    EXPECT_EQ(object.GetFullPersistenceIDCopy(), u"Proc.Fader");
    EXPECT_EQ(object.GetFullFriendlyNameCopy(), u"Fader");
    ASSERT_GE(object.stored.size(), 3u);
    // The three number writes give 3, 4 and then the specific type 2; text writes do not reach
    // this hook. The second to last record is therefore the change from 3 to 4.
    const auto& second = object.stored[object.stored.size() - 2];
    EXPECT_EQ(second.key, kATR_RazevObjectType);
    EXPECT_EQ(second.value, 4);
    EXPECT_EQ(second.previous, 3);

    int32_t value = 9;
    EXPECT_EQ(object.GetIntAttribute(77, value), KyStatus::kNotFound);
    EXPECT_EQ(value, 0);
    tString text = u"old";
    EXPECT_EQ(object.GetStringAttributeW(kATR_FullPersistenceID, text), 0);
    EXPECT_EQ(text, u"Proc.Fader");
    std::vector<DOF_RAZEV_Types::OneFullAttributeW> records;
    object.ListTransferableAttributes(records);
    std::vector<DOF_RAZEV_Types::OneFullAttributeW> expected;
    object.Attributes().RemoteGetAllAttributesForOneObjectW(expected);
    // Guards the comparison below, which two empty lists would pass.
    EXPECT_FALSE(records.empty());
    EXPECT_EQ(records, expected);
}

TEST(ImplKyObject, AttributeChangesReachTheOwner)
{
    TestObject object;
    AttributeChangeData change;
    change.intKey = 11;
    EXPECT_EQ(object.OnAttributeChanged(change), KyStatus::kNotProvided);
    ChangeListener owner;
    object.SetOwner(&owner);
    EXPECT_EQ(object.OnAttributeChanged(change), 0);
    // With a notify value of 1 the store tells the object, which passes the change to its owner.
    // The next write, with 0, stays silent, so the owner sees just two keys.
    object.Attributes().SetAttribute(kATR_SurfaceIsVisible, 1, 1u);  // notified
    object.Attributes().SetAttribute(kATR_SurfaceControlIsVisible, 1, 0u);
    EXPECT_EQ(owner.keys, (std::vector<uint32_t>{11, kATR_SurfaceIsVisible}));
}

}  // namespace
