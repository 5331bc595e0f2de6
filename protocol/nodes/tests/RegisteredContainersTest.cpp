// The application node's registered processors and surfaces as the node sees
// them: what registration and its end ask of the object and tell the client,
// and which object operation each node operation reaches, with nothing
// registered, with one registered, and with one closed to calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/tests/FakeNodeClient.h"

namespace {

// A bare object for the handle the node leases, and the calls it was asked.
class RecordingRegistrant {
public:
    // Both fakes answer RegisteredObject() with this object, so a test that closes it to calls or
    // sets its attributes changes what the node finds behind the registration.
    ImplKyObject object{ImplKyObject::kObjectAttributeFlags};
    std::vector<std::string> calls;

protected:
    // A negative number means "not given" and is left out of the text. Flags arrive as 0 or 1, so
    // ("UnassignAllOfNode", 7, true) is stored as "UnassignAllOfNode 7 1". The expected strings of
    // the tests depend on this format.
    void Record(const std::string& call, int32_t first = -1, int32_t second = -1)
    {
        std::string text = call;
        for (int32_t value : {first, second}) {
            if (value >= 0)
                text += " " + std::to_string(value);
        }
        // There is no lock here: the calls have to be made and compared on one thread.
        calls.push_back(text);
    }
};

// Every operation is only recorded and answers a fixed success value, except
// ResolvePersistencePath, whose answer the test chooses through resolves.
class FakeProcessor : public KyRegisteredProcessor, public RecordingRegistrant {
public:
    bool resolves = true;

    ImplKyObject& RegisteredObject() override { return object; }
    void JoinNode(DOF_KyAppNode&) override { Record("JoinNode"); }
    void FollowNodeNames(DOF_KyAppNode&) override { Record("FollowNodeNames"); }
    // The flag tells the two ways out apart: UnregisterProcessor gives "LeaveNode 0",
    // UnregisterAllProcessors "LeaveNode 1".
    void LeaveNode(bool all) override { Record("LeaveNode", all); }
    bool UnassignAllOfNode(int32_t nodeId, bool notify) override
    {
        Record("UnassignAllOfNode", nodeId, notify);
        return true;
    }
    void SetAssignmentHold(bool hold) override { Record("SetAssignmentHold", hold); }
    int32_t FreezeAssignedRemotePeers(bool notify) override
    {
        Record("FreezeAssignedRemotePeers", notify);
        return 0;
    }
    int32_t ThawAssignedRemotePeers(bool notify) override
    {
        Record("ThawAssignedRemotePeers", notify);
        return 0;
    }
    void PropagatePeerLevel(int32_t level) override { Record("PropagatePeerLevel", level); }
    // Only the position is recorded, not the path, so a test sees where the node wants the search
    // to go on but not which components it passed.
    bool ResolvePersistencePath(const std::vector<tString>&, size_t position) override
    {
        Record("ResolvePersistencePath", static_cast<int32_t>(position));
        return resolves;
    }
};

// Unlike the processor's, LeaveNode has no flag here, so leaving alone and leaving with all
// surfaces record the same text.
class FakeSurface : public KyRegisteredSurface, public RecordingRegistrant {
public:
    ImplKyObject& RegisteredObject() override { return object; }
    void JoinNode(DOF_KyAppNode&) override { Record("JoinNode"); }
    void FollowNodeNames(DOF_KyAppNode&) override { Record("FollowNodeNames"); }
    void LeaveNode() override { Record("LeaveNode"); }
    bool UnassignAllProcessorsOfNode(int32_t nodeId, bool notify) override
    {
        Record("UnassignAllProcessorsOfNode", nodeId, notify);
        return true;
    }
    void FreezeSurfaceNow(bool notify) override { Record("FreezeSurfaceNow", notify); }
    void ThawSurface() override { Record("ThawSurface"); }
};

// The order of the members matters: node_ takes a reference to client_, so it is built after the
// client and the settings home and destroyed before them.
class RegisteredContainersTest : public ::testing::Test {
protected:
    KyTestSettingsHome settings_;
    FakeNodeClient client_;
    DOF_KyAppNode node_{client_};
};

// The fakes are locals while node_ belongs to the fixture and outlives them, so each is
// unregistered before the body ends.
TEST_F(RegisteredContainersTest, RegistrationJoinsTheObjectAndItsEndLetsItLeave)
{
    FakeProcessor first;
    FakeProcessor second;
    ASSERT_EQ(node_.RegisterProcessor(first, 1), 0);
    // This second registration gives first its closing freeze and thaw. For its own registration
    // first records only JoinNode and a thaw, because it was not yet in the list when the node
    // froze.
    ASSERT_EQ(node_.RegisterProcessor(second, 2), 0);
    // The node freezes around a registration: the new record is in place
    // for the thaw.
    EXPECT_EQ(first.calls, (std::vector<std::string>{"JoinNode", "ThawAssignedRemotePeers 0",
                                                     "FreezeAssignedRemotePeers 0", "ThawAssignedRemotePeers 0"}));
    std::vector<KyRegisteredProcessor*> listed;
    // The node lists the registered objects themselves, in the order of their registration.
    ASSERT_EQ(node_.GetContainedProcessors(listed), 0);
    EXPECT_EQ(listed, (std::vector<KyRegisteredProcessor*>{&first, &second}));

    // Cleared so that the next comparison holds only what the unregistration asks.
    first.calls.clear();
    EXPECT_EQ(node_.UnregisterProcessor(first), 0);
    // The repeated request fails without asking the object anything: first.calls below still holds
    // a single freeze and a single LeaveNode.
    EXPECT_EQ(node_.UnregisterProcessor(first), KyStatus::kNotFound);  // it leaves once
    EXPECT_EQ(first.calls, (std::vector<std::string>{"FreezeAssignedRemotePeers 0", "LeaveNode 0"}));
    second.calls.clear();
    EXPECT_EQ(node_.UnregisterAllProcessors(), 0);
    // Out of the list, a processor is not thawed with the node.
    EXPECT_EQ(second.calls, (std::vector<std::string>{"FreezeAssignedRemotePeers 0", "LeaveNode 1"}));

    // Every registration and every unregistration asked is told, the ones
    // that found no record included.
    const std::vector<std::pair<const KyRegisteredContainer*, bool>> told{
        {&first, true}, {&second, true}, {&first, false}, {&first, false}, {&second, false}};
    EXPECT_EQ(client_.Registrations(), told);

    FakeSurface surface;
    // The same surface may be registered again, under another id, once it has left. Its calls hold
    // no FreezeSurfaceNow or ThawSurface, so a surface is not frozen around its registration as a
    // processor is.
    ASSERT_EQ(node_.RegisterSurface(surface, 3), 0);
    EXPECT_EQ(node_.UnregisterSurface(surface), 0);
    ASSERT_EQ(node_.RegisterSurface(surface, 4), 0);
    EXPECT_EQ(node_.UnregisterAllSurfaces(), 0);
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"JoinNode", "LeaveNode", "JoinNode", "LeaveNode"}));
    EXPECT_EQ(client_.Registrations().back(), (std::pair<const KyRegisteredContainer*, bool>{&surface, false}));
}

// A node operation and what it asks of each registered processor or surface.
struct OperationCase {
    // Shown by SCOPED_TRACE, so that a failure inside the loops names its case.
    const char* name;
    // Chooses the fake RegisterOne registers: true for the surface, false for the processor.
    bool surface;
    // Run against several nodes, so it may use only the node and client handed to it. The client
    // is there for a case that must prepare an answer first.
    std::function<void(DOF_KyAppNode&, FakeNodeClient&)> operation;
    // The one call the fake must have recorded, in the format of Record. Unassigning with (7,
    // true, false) expects "UnassignAllOfNode 7 1": the node id and the notify flag.
    std::string expected;
};

// The table is built on the first call and shared by both loops below, so a case added here is
// tested with nothing registered, with an open object and with a closed one.
const std::vector<OperationCase>& OperationCases()
{
    static const std::vector<OperationCase> cases = {
        {"node name", false, [](DOF_KyAppNode& n, FakeNodeClient&) { n.SetUserVisibleName(u"Desk"); },
         "FollowNodeNames"},
        {"surface node name", true, [](DOF_KyAppNode& n, FakeNodeClient&) { n.SetPersistenceID(u"Desk"); },
         "FollowNodeNames"},
        {"peer went", false,
         [](DOF_KyAppNode& n, FakeNodeClient&) { n.UnassignAllProcessorsWithThisNodeId(7, true, false); },
         "UnassignAllOfNode 7 1"},
        {"shutting down", false, [](DOF_KyAppNode& n, FakeNodeClient&) { n.SetShuttingDown(true); },
         "SetAssignmentHold 1"},
        {"peer level", false, [](DOF_KyAppNode& n, FakeNodeClient&) { n.PropagatePeerLevel(3); },
         "PropagatePeerLevel 3"},
        {"freeze", false, [](DOF_KyAppNode& n, FakeNodeClient&) { n.FreezeNode(); }, "FreezeAssignedRemotePeers 0"},
        {"thaw", false, [](DOF_KyAppNode& n, FakeNodeClient&) { n.ThawNode(); }, "ThawAssignedRemotePeers 0"},
        {"processor node went", true,
         [](DOF_KyAppNode& n, FakeNodeClient&) { n.UnassignAllSurfacesWithThisNodeId(9, false); },
         "UnassignAllProcessorsOfNode 9 0"},
        {"frozen by the processor node", true,
         [](DOF_KyAppNode& n, FakeNodeClient& c) {
             // The client's answer has to be in place before Freeze runs.
             c.Answer(DOF_KyNodeBrowser::kEVT_Frozen, {1});
             int32_t answer = 0;
             n.Freeze(answer);
         },
         "FreezeSurfaceNow 1"},
        {"thawed by the processor node", true, [](DOF_KyAppNode& n, FakeNodeClient&) { n.Thaw(); }, "ThawSurface"},
    };
    return cases;
}

// Registers one fake of the case's kind; returns its calls after the
// registration's own.
RecordingRegistrant& RegisterOne(DOF_KyAppNode& node, bool surface, FakeProcessor& processor, FakeSurface& surfaceFake)
{
    if (surface) {
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only stand in a function
        // returning void. The result is the common base of both fakes, so callers compare calls
        // without knowing the kind.
        EXPECT_EQ(node.RegisterSurface(surfaceFake, 1), 0);
        surfaceFake.calls.clear();
        return surfaceFake;
    }
    EXPECT_EQ(node.RegisterProcessor(processor, 1), 0);
    processor.calls.clear();
    return processor;
}

// Each case gets a fresh client and node, so that what one operation leaves behind, such as
// shutting down, does not reach the next case.
TEST_F(RegisteredContainersTest, EachNodeOperationReachesTheRegisteredObjects)
{
    for (const OperationCase& c : OperationCases()) {
        SCOPED_TRACE(c.name);
        // With nothing registered the operation finds no one to ask.
        {
            // This run has no expectation of its own; it shows that the operation returns with
            // empty lists.
            FakeNodeClient client;
            DOF_KyAppNode empty(client);
            c.operation(empty, client);
        }
        FakeNodeClient client;
        DOF_KyAppNode node(client);
        FakeProcessor processor;
        FakeSurface surface;
        RecordingRegistrant& registered = RegisterOne(node, c.surface, processor, surface);
        c.operation(node, client);
        // Whole vectors are compared, so a second call to the object fails the case as much as a
        // missing one.
        EXPECT_EQ(registered.calls, std::vector<std::string>{c.expected});
    }
}

TEST_F(RegisteredContainersTest, AnObjectClosedToCallsIsNotAsked)
{
    for (const OperationCase& c : OperationCases()) {
        SCOPED_TRACE(c.name);
        FakeNodeClient client;
        DOF_KyAppNode node(client);
        FakeProcessor processor;
        FakeSurface surface;
        RecordingRegistrant& registered = RegisterOne(node, c.surface, processor, surface);
        // Closed only after the registration, so the node still has the record when the operation
        // runs and the silence comes from the closed object.
        registered.object.CloseToCalls();
        c.operation(node, client);
        EXPECT_TRUE(registered.calls.empty());
    }
}

TEST_F(RegisteredContainersTest, APersistencePathGoesOnBelowTheProcessorOfItsFirstComponent)
{
    FakeProcessor other;
    FakeProcessor named;
    // The node compares the path component at the given index with this attribute, so each fake
    // gets its own before it is registered.
    other.object.Attributes().SetAttribute2(kATR_FullPersistenceID, tString(u"Other"), false);
    named.object.Attributes().SetAttribute2(kATR_FullPersistenceID, tString(u"Strip"), false);
    // With the right processor found but answering false, the first search below shows that the
    // node passes on that answer instead of reporting the match.
    named.resolves = false;
    // Index 1 selects "Strip", hence the processor named; it is then asked to go on at position 2,
    // "Fader".
    const std::vector<tString> path{u"Node", u"Strip", u"Fader"};
    EXPECT_FALSE(node_.FindByPersistencePath(path, 1));  // nothing registered
    ASSERT_EQ(node_.RegisterProcessor(other, 1), 0);
    ASSERT_EQ(node_.RegisterProcessor(named, 2), 0);
    other.calls.clear();
    named.calls.clear();

    EXPECT_FALSE(node_.FindByPersistencePath(path, 1));  // the processor's answer
    named.resolves = true;
    EXPECT_TRUE(node_.FindByPersistencePath(path, 1));
    // A processor whose id differs is not asked at all, although it was registered first.
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(named.calls, (std::vector<std::string>{"ResolvePersistencePath 2", "ResolvePersistencePath 2"}));
    // The path has three components, so index 3 names none and the search ends with false.
    EXPECT_FALSE(node_.FindByPersistencePath(path, 3));  // past the last component
    node_.UnregisterAllProcessors();
}

}  // namespace
