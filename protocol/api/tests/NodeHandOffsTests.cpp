// What the application node hands to the processors and surfaces registered
// with it, through the real node and the real objects: prefixes and node
// binding on registration, the prefixes following the node's names,
// unassignment and release on the way out, the node's freeze and thaw, the
// departure of a peer node, and no object left dangling whichever of the
// client node object and its registered objects goes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/nodes/KyReapTimeout.h"

namespace {

using KyDOF::BonjORB;

// The status of the read is dropped, so a failed read shows only as a text that differs from the
// one a test expects.
tString Text(ImplKyObject& object, int32_t key)
{
    tString text;
    object.GetStringAttributeW(key, text);
    return text;
}

// The cast gives the tally the signed type of the literals it is compared with.
int32_t Count(const std::vector<int32_t>& events, int32_t event)
{
    return static_cast<int32_t>(std::count(events.begin(), events.end(), event));
}

// FindEntry gives null when no entry has this operation. The answer does not tell which node the
// entry names or how many there are.
bool HasMembership(KyCommonLegacy& object, KyMembershipOperation operation)
{
    return object.GetMembershipList().FindEntry(operation) != nullptr;
}

// A surface whose client records its events.
struct RecordedSurface {
    KySurfaceLegacy surface;
    std::vector<int32_t> events;
    // The callback captures this, so a RecordedSurface has to stay where it was built. A copy or a
    // move would leave the callback writing into the first object's events.
    RecordedSurface()
    {
        surface.RegisterOnSurfaceCallback(
            [this](int32_t event, int32_t, KyNodeEventPayload) { events.push_back(event); });
    }
};

// Makes the processor and the surface peers of each other.
void Assign(KyProcessorLegacy& processor, KySurfaceLegacy& surface)
{
    // Each side gets its own entry for the other, and neither call here sets both. That is why a
    // test can later find one entry gone and the other still there. A failing ASSERT returns from
    // this helper only, so the calling test would go on without the peers.
    tRemoteHandleSpec surfaceHandle;
    tRemoteHandleSpec processorHandle;
    ASSERT_EQ(surface.Implementation().GetRemoteHandleSpec(surfaceHandle), 0);
    ASSERT_EQ(processor.Implementation().GetRemoteHandleSpec(processorHandle), 0);
    processor.Implementation().AddPeerBySpec(surfaceHandle);
    surface.Implementation().AddPeerBySpec(processorHandle);
}

size_t PeerCount(ImplKyObject& object)
{
    KyPeerList peers;
    object.GetPeers(peers);
    return peers.Count();
}

// The client node object with the naming service faked.
class NodeHandOffsTest : public QLSTest {
protected:
    // The fixture is built before the test body runs and destroyed after it, so the BonjORB
    // outlives every node object a test keeps as a local.
    NodeHandOffsTest() { BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~NodeHandOffsTest() override { BonjORB::Destroy(); }

    // Members are initialized before the constructor's body and destroyed after the destructor's,
    // so the settings home covers the whole life of the BonjORB.
    KyTestSettingsHome home_;
};

}  // namespace

// Each of the three names gets a full round with fresh objects: set on the node, register, rename,
// unregister, rename again. After every step the full name on the processor and the surface shows
// whether the node's name reached them.
TEST_F(NodeHandOffsTest, RegistrationGivesThePrefixesAndTheBindingAndNameChangesMoveThePrefixes)
{
    struct Case {
        const char* name;
        // A pointer to the setter lets one loop drive all three names. It is called on the round's
        // own node, with fullKey naming the attribute where the composed result is read.
        int32_t (KyNodeLegacy::*set)(const tString&);
        int32_t fullKey;
    };
    const std::vector<Case> cases = {
        {"persistence ID", &KyNodeLegacy::SetPersistenceID, kATR_FullPersistenceID},
        {"friendly name", &KyNodeLegacy::SetSimpleFriendlyName, kATR_FullFriendlyName},
        {"user-visible name", &KyNodeLegacy::SetUserVisibleName, kATR_FullUserVisibleName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyNodeLegacy node;
        KyProcessorLegacy processor;
        KySurfaceLegacy surface;
        // All three names of an object are the same text, so the expected result differs between
        // rounds only in the attribute that is read.
        processor.SetPersistenceID(u"Strip");
        processor.SetSimpleFriendlyName(u"Strip");
        processor.SetUserVisibleName(u"Strip");
        surface.SetPersistenceID(u"Desk");
        surface.SetSimpleFriendlyName(u"Desk");
        surface.SetUserVisibleName(u"Desk");
        // The internal name is written straight into the node's attributes, before registration,
        // so that registration has a fourth prefix to hand over in every round.
        node.GetAppNode().Attributes().SetAttribute2(kATR_SimpleInternalName, tString(u"Inside"), false);
        (node.*c.set)(u"Before");

        // The node has its name by now, so the "Before/" found below comes from the registration
        // itself and not from a later name change.
        ASSERT_EQ(node.RegisterProcessor(processor), 0);
        ASSERT_EQ(node.RegisterSurface(surface), 0);
        EXPECT_EQ(Text(processor.Implementation(), c.fullKey), u"Before/Strip");
        EXPECT_EQ(Text(surface.Implementation(), c.fullKey), u"Before/Desk");
        // The test gives the processor no internal name, so its full one is the node's prefix and
        // the separator with nothing after them.
        EXPECT_EQ(Text(processor.Implementation(), kATR_FullInternalName), u"Inside/");
        // The processor's and the surface's implementations have different types. The casts bring
        // both to their common base so that one list can hold them.
        for (ImplKyObject* object : {static_cast<ImplKyObject*>(&processor.Implementation()),
                                     static_cast<ImplKyObject*>(&surface.Implementation())}) {
            EXPECT_EQ(object->GetNode(), &node.GetAppNode());
            EXPECT_EQ(object->GetNodeId(), static_cast<uint32_t>(node.GetAppNode().GetNodeId()));
        }

        (node.*c.set)(u"After");
        // Only the part before the slash is replaced: "Before/Strip" becomes "After/Strip", not
        // "After/Before/Strip".
        EXPECT_EQ(Text(processor.Implementation(), c.fullKey), u"After/Strip");
        EXPECT_EQ(Text(surface.Implementation(), c.fullKey), u"After/Desk");

        // Once unregistered, the objects follow the node no more.
        EXPECT_EQ(node.UnregisterProcessor(processor), 0);
        EXPECT_EQ(node.UnregisterSurface(surface), 0);
        (node.*c.set)(u"Later");
        // Unregistering does not strip the prefix. The full name keeps the last one it was given,
        // "After", and "Later" no longer reaches it.
        EXPECT_EQ(Text(processor.Implementation(), c.fullKey), u"After/Strip");
        EXPECT_EQ(Text(surface.Implementation(), c.fullKey), u"After/Desk");
        EXPECT_EQ(processor.Implementation().GetNode(), nullptr);
        EXPECT_EQ(surface.Implementation().GetNode(), nullptr);
    }
}

TEST_F(NodeHandOffsTest, OtherNodesFindARegisteredProcessorUnderItsNodeAndHandle)
{
    KyNodeLegacy node;
    KyProcessorLegacy processor;
    ASSERT_EQ(node.RegisterProcessor(processor), 0);
    tRemoteHandleSpec listed;
    // Index 0 is the node's only processor. Its listed spec has to match the one the processor
    // gives of itself in both keys, since the pair together names the object.
    ASSERT_EQ(node.GetAppNode().GetOneContainedProcessor(0, listed), 0);
    tRemoteHandleSpec own;
    ASSERT_EQ(processor.Implementation().GetRemoteHandleSpec(own), 0);
    EXPECT_EQ(listed.nodeId, node.GetAppNode().GetNodeId());
    EXPECT_EQ(listed.objectKeyA, own.objectKeyA);
    EXPECT_EQ(listed.objectKeyB, own.objectKeyB);
}

TEST_F(NodeHandOffsTest, UnregisteringAProcessorUnassignsItsSurfacesAndReleasesIt)
{
    // One processor goes, or all of them: either way its surface hears of
    // it and lets it go, and the processor leaves the node.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "one");
        KyNodeLegacy node;
        KyProcessorLegacy processor;
        // The control stands in the processor as a probe: it counts the calls that reach it, which
        // shows that the unregistration goes down to the controls.
        RecordingControl control;
        processor.AddControl(control);
        RecordedSurface s;
        ASSERT_EQ(node.RegisterProcessor(processor), 0);
        ASSERT_EQ(node.RegisterSurface(s.surface), 0);
        Assign(processor, s.surface);
        // Checked beforehand so that the missing membership further down proves a removal and not
        // an entry that never existed.
        ASSERT_TRUE(HasMembership(processor, KyMembershipOperation::kNodeProcessor));

        ASSERT_EQ(all ? node.UnregisterAllProcessors() : node.UnregisterProcessor(processor), 0);
        // One unassignment exactly: neither route may leave the surface uninformed or tell it
        // twice about the same processor.
        EXPECT_EQ(Count(s.events, ImplKySurface::kEVT_Unassignment), 1);
        EXPECT_EQ(PeerCount(s.surface.Implementation()), 0u);
        EXPECT_EQ(control.Count("DetachUnlessSuppressed"), 1);
        EXPECT_EQ(processor.Implementation().GetNode(), nullptr);
        EXPECT_EQ(processor.Implementation().GetAttachmentCount(), 0);
        EXPECT_FALSE(HasMembership(processor, KyMembershipOperation::kNodeProcessor));
        std::vector<KyProcessorLegacy*> processors;
        node.GetContainedProcessors(processors);
        EXPECT_TRUE(processors.empty());
        // Takes the surface off while it and the node are both alive, instead of leaving that to
        // their destructors.
        node.UnregisterAllSurfaces();
    }
}

// The mirror of the processor case, but one-sided: the surface's peer list goes from 1 to 0 while
// the processor's stays at 1. Both ways of unregistering have to behave alike.
TEST_F(NodeHandOffsTest, UnregisteringASurfaceForgetsItsProcessorsWithoutTellingThem)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "one");
        KyNodeLegacy node;
        KyProcessorLegacy processor;
        RecordedSurface s;
        RecordingControl control;
        s.surface.AddControl(control);
        ASSERT_EQ(node.RegisterProcessor(processor), 0);
        ASSERT_EQ(node.RegisterSurface(s.surface), 0);
        Assign(processor, s.surface);

        ASSERT_EQ(all ? node.UnregisterAllSurfaces() : node.UnregisterSurface(s.surface), 0);
        EXPECT_EQ(PeerCount(s.surface.Implementation()), 0u);
        EXPECT_EQ(PeerCount(processor.Implementation()), 1u) << "the processor is not told";
        EXPECT_EQ(control.Count("DetachUnlessSuppressed"), 1);
        EXPECT_EQ(s.surface.Implementation().GetNode(), nullptr);
        EXPECT_FALSE(HasMembership(s.surface, KyMembershipOperation::kNodeSurface));
        node.UnregisterAllProcessors();
    }
}

// The first half goes through the client node object and its processor, the second through the
// application node, where the client's callback has a say about the surfaces.
TEST_F(NodeHandOffsTest, TheNodesFreezeAndThawReachItsProcessorsAndSurfaces)
{
    KyNodeLegacy node;
    KyProcessorLegacy processor;
    RecordingControl processorControl;
    processor.AddControl(processorControl);
    ASSERT_EQ(node.RegisterProcessor(processor), 0);
    ASSERT_EQ(node.Freeze(), 0);
    EXPECT_TRUE(processor.Implementation().IsFrozen());
    EXPECT_EQ(node.Thaw(), 0);
    EXPECT_FALSE(processor.Implementation().IsFrozen());

    // A surface node asked to freeze: its client's answer decides whether
    // the surfaces freeze; a thaw thaws them either way it comes.
    RecordedSurface s;
    ASSERT_EQ(node.RegisterSurface(s.surface), 0);
    int32_t clientAnswer = 0;
    // clientAnswer is captured by reference, so the test changes the client's mind between two
    // freezes without registering again. For any other event the callback leaves the answer as it
    // came.
    node.RegisterNodeCallback([&](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads&, int32_t& answer) {
        if (event == DOF_KyNodeBrowser::kEVT_Frozen)
            answer = clientAnswer;
    });
    // Starts at -1 so that the 0 checked after the freeze must have been written during the call.
    int32_t answer = -1;
    node.GetAppNode().Freeze(answer);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(s.surface.Implementation().IsFrozen());
    clientAnswer = 1;
    node.GetAppNode().Freeze(answer);
    EXPECT_TRUE(s.surface.Implementation().IsFrozen());
    // Still one event after two freezes: the one the client answered with 0 raised nothing on the
    // surface.
    EXPECT_EQ(Count(s.events, ImplKySurface::kEVT_Frozen), 1);
    node.GetAppNode().Thaw();
    EXPECT_FALSE(s.surface.Implementation().IsFrozen());
    EXPECT_EQ(Count(s.events, ImplKySurface::kEVT_Thawed), 1);
    // clientAnswer is still 1, so this freezes the surface again and gives SyncAndThaw something
    // to undo. The thaw count then goes from 1 to 2.
    node.GetAppNode().Freeze(answer);
    node.GetAppNode().SyncAndThaw(answer);
    EXPECT_FALSE(s.surface.Implementation().IsFrozen());
    EXPECT_EQ(Count(s.events, ImplKySurface::kEVT_Thawed), 2);
}

namespace {

// The real node with a processor node's attached surface node or a surface
// node's peer processor node set up as an attach leaves them.
class DepartureNode : public LoopbackNode {
public:
    // Puts the attached node in place directly, without an attach exchange. The record is filled
    // first and the lock taken only for adding it to the list.
    void AttachSurfaceNode(int32_t nodeId)
    {
        nodeKind_.store(kKindProcessor);
        KyAttachedNode node;
        node.tuid = u"tuid";
        node.persistenceId = u"*/Desk";
        node.nodeId = nodeId;
        node.lastHeard = KyReapTimeout::Now();
        KyScopedLock hold(peerLock_);
        attachedNodes_.push_back(node);
    }
    // The three peer fields are set under one lock, so no other holder of it sees an id without
    // its name and time. The time of last hearing is now, and the silence is counted from there.
    void AttachToProcessorNodeOf(int32_t nodeId)
    {
        KyScopedLock hold(peerLock_);
        peerNodeId_ = nodeId;
        peerPersistenceId_ = u"*/ProcApp";
        peerLastHeard_ = KyReapTimeout::Now();
    }
};

class DepartureTest : public QLSTest {
protected:
    void TearDown() override
    {
        // The clock shift is not tied to this fixture's objects, so it has to be taken back here
        // or the tests that follow would run in a shifted time.
        KyReapTimeout::ShiftClock(-shifted_);
        QLSTest::TearDown();
    }
    void Later(int64_t microseconds)
    {
        KyReapTimeout::ShiftClock(microseconds);
        // Shifts add up, so that one call in TearDown undoes them all, however often a test moved
        // the clock.
        shifted_ += microseconds;
    }
    int64_t shifted_ = 0;
};

}  // namespace

TEST_F(DepartureTest, ASurfaceAssignedToTwoProcessorsOfAReapedNodeKeepsNeither)
{
    DepartureNode node;
    RecordedSurface s;
    RecordingControl control;
    s.surface.AddControl(control);
    ASSERT_EQ(node.RegisterSurface(s.surface.Implementation(), 0), 0);
    node.AttachToProcessorNodeOf(0x51);
    s.surface.Implementation().AddPeer(0x51, 4, 1);
    s.surface.Implementation().AddPeer(0x77, 9, 1);
    // The node that stays, 0x77, sits between two entries of the node that goes. Dropping only the
    // first match, or only a leading run, would leave the second 0x51 entry behind.
    s.surface.Implementation().AddPeer(0x51, 5, 1);

    // The timeout is in milliseconds and the clock in microseconds, hence the factor 1000. Moving
    // by the full timeout makes the peer's silence at least that long.
    Later(KyReapTimeout::kDefaultMilliseconds * 1000);
    node.ReapSilentPeers();
    KyPeerList peers;
    s.surface.Implementation().GetPeers(peers);
    ASSERT_EQ(peers.Count(), 1u);
    EXPECT_EQ(peers.Entries()[0].nodeId, 0x77);
    // The controls are told once for the whole node, while the client hears of each lost
    // processor, so the same departure gives 1 call here and 2 events below.
    EXPECT_EQ(control.Count("DropAssignmentsToNode"), 1);
    int events = 0;
    for (const RecordedNodeEvent& e : node.client.Events())
        events += e.event == DOF_KyAppNode::kEVT_Unassignment ? 1 : 0;
    EXPECT_EQ(events, 2);
    node.UnregisterAllSurfaces();
}

TEST_F(DepartureTest, ADetachedSurfaceNodeIsDroppedByEveryRegisteredProcessor)
{
    DepartureNode node;
    KyProcessorLegacy first;
    KyProcessorLegacy second;
    RecordingControl firstControl;
    RecordingControl secondControl;
    first.AddControl(firstControl);
    second.AddControl(secondControl);
    ASSERT_EQ(node.RegisterProcessor(first.Implementation(), 0), 0);
    ASSERT_EQ(node.RegisterProcessor(second.Implementation(), 0), 0);
    node.AttachSurfaceNode(0x61);
    ASSERT_EQ(node.DetachFromNode(0x61, false), 0);
    // Neither processor was given a surface of node 0x61, yet both controls get the call: it goes
    // to every registered processor without asking who was assigned.
    EXPECT_EQ(firstControl.Count("DropAssignmentsToNode"), 1);
    EXPECT_EQ(secondControl.Count("DropAssignmentsToNode"), 1);
    // A second departure of the same node id unassigns again.
    node.UnassignAllProcessorsWithThisNodeId(0x61, false, false);
    EXPECT_EQ(firstControl.Count("DropAssignmentsToNode"), 2);
    node.UnregisterAllProcessors();
}

TEST_F(NodeHandOffsTest, NoObjectIsLeftDanglingWhicheverGoesFirst)
{
    // The client node object goes first: its destructor unregisters every
    // processor and surface, so their memberships no longer name it when
    // they go (ASan reports a use of the freed node otherwise).
    {
        // Held by pointers so that the test picks the order of destruction itself instead of
        // following the order of declaration.
        auto processor = std::make_unique<KyProcessorLegacy>();
        auto surface = std::make_unique<KySurfaceLegacy>();
        auto node = std::make_unique<KyNodeLegacy>();
        ASSERT_EQ(node->RegisterProcessor(*processor), 0);
        // A second registration of the same processor is accepted and also returns 0. The node's
        // end then has to clear what both of them left, which the empty membership list shows.
        ASSERT_EQ(node->RegisterProcessor(*processor), 0);
        ASSERT_EQ(node->RegisterSurface(*surface), 0);
        node.reset();
        EXPECT_EQ(processor->Implementation().GetNode(), nullptr);
        EXPECT_EQ(surface->Implementation().GetNode(), nullptr);
        EXPECT_TRUE(processor->GetMembershipList().Entries().empty());
        EXPECT_TRUE(surface->GetMembershipList().Entries().empty());
    }
    // The objects go first, one registered twice: each leaves the node with
    // every record of it, so the node names no freed object.
    {
        KyNodeLegacy node;
        auto processor = std::make_unique<KyProcessorLegacy>();
        auto kept = std::make_unique<KyProcessorLegacy>();
        kept->SetPersistenceID(u"Kept");
        auto surface = std::make_unique<KySurfaceLegacy>();
        ASSERT_EQ(node.RegisterProcessor(*processor), 0);
        ASSERT_EQ(node.RegisterProcessor(*kept), 0);
        // The registrations run processor, kept, processor, so the records to remove lie on both
        // sides of the one that must stay.
        ASSERT_EQ(node.RegisterProcessor(*processor), 0);
        ASSERT_EQ(node.RegisterSurface(*surface), 0);
        processor.reset();
        surface.reset();
        std::vector<KyProcessorLegacy*> processors;
        node.GetContainedProcessors(processors);
        EXPECT_EQ(processors, std::vector<KyProcessorLegacy*>{kept.get()});
        // The null put in beforehand shows that the call empties the list it is given even when
        // the node has no surface to report.
        std::vector<KySurfaceLegacy*> surfaces{nullptr};
        EXPECT_EQ(node.GetContainedSurfaces(surfaces), 0);
        EXPECT_TRUE(surfaces.empty());
        int32_t count = -1;
        std::vector<tRemoteHandleSpec> handles;
        node.GetAppNode().GetAllContainedProcessors(count, handles);
        // The application node keeps its own list: three registrations less the two of the
        // destroyed processor leave 1.
        EXPECT_EQ(count, 1);
        node.SetPersistenceID(u"Renamed");  // reaches only the one left
        EXPECT_EQ(Text(kept->Implementation(), kATR_FullPersistenceID), u"Renamed/Kept");
    }
}
