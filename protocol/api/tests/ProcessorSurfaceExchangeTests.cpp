// What a processor and the surfaces assigned to it exchange through their
// node: freezing with a status check (and giving up on a surface that never
// gets ready), backdoor freeze and thaw, attribute changes both ways with the
// visibility count, and the departure of a node.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/model/KyAttributeRelay.h"
#include "protocol/nodes/KyFreezePasses.h"

namespace {

// A surface whose client records its events and answers kEVT_Frozen from
// a script (the last answer repeats).
struct ScriptedSurface {
    KySurfaceLegacy surface;
    std::vector<int32_t> events;
    std::vector<AttributeChangeData> changes;
    std::vector<int32_t> frozenAnswers{1};
    size_t asked = 0;

    ScriptedSurface()
    {
        surface.RegisterOnSurfaceCallback([this](int32_t event, int32_t, KyNodeEventPayload data) {
            events.push_back(event);
            if (data.kind == kPayloadInt && event == ImplKySurface::kEVT_Frozen) {
                const size_t turn = std::min(asked++, frozenAnswers.size() - 1);
                *static_cast<int32_t*>(data.data) = frozenAnswers[turn];
            }
            if (data.kind == kPayloadAttributeChange)
                changes.push_back(*static_cast<AttributeChangeData*>(data.data));
        });
    }
    int32_t Count(int32_t event) const { return static_cast<int32_t>(std::count(events.begin(), events.end(), event)); }
};

// A processor and surfaces on one node that carries their calls.
class ExchangeTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        saved_ = KyFreezeTiming::Current();
        KyFreezeTiming::Current().passIntervalMicroseconds = 1000;
        KyFreezeTiming::Current().giveUpMicroseconds = 200000;
        nodeId_ = static_cast<uint32_t>(node_.GetNodeId());
        processor_.Implementation().AttachNode(&node_, nodeId_);
        processor_.AddControl(processorControl_);
    }
    void TearDown() override
    {
        KyFreezeTiming::Current() = saved_;
        QLSTest::TearDown();
    }
    // Assigns the surface to the processor (both peer lists).
    void Assign(ScriptedSurface& s)
    {
        s.surface.Implementation().AttachNode(&node_, nodeId_);
        tRemoteHandleSpec surfaceHandle;
        tRemoteHandleSpec processorHandle;
        s.surface.Implementation().GetRemoteHandleSpec(surfaceHandle);
        processor_.Implementation().GetRemoteHandleSpec(processorHandle);
        processor_.Implementation().AddPeerBySpec(surfaceHandle);
        s.surface.Implementation().AddPeerBySpec(processorHandle);
    }
    AttributeChangeData VisibilityChange(int32_t value)
    {
        AttributeChangeData change;
        change.changeKind = kAttributeChanged;
        change.intKey = kATR_SurfaceControlIsVisible;
        change.intValue = value;
        return change;
    }

    KyFreezeTiming saved_;
    LoopbackNode node_;
    uint32_t nodeId_ = 0;
    KyProcessorLegacy processor_;
    RecordingControl processorControl_;
};

}  // namespace

TEST_F(ExchangeTest, FreezeAsksAgainUntilTheSurfaceIsReady)
{
    ScriptedSurface s;
    s.frozenAnswers = {0, 0, 1};
    RecordingControl surfaceControl;
    s.surface.AddControl(surfaceControl);
    Assign(s);
    ASSERT_EQ(processor_.Freeze(), 0);
    EXPECT_EQ(node_.Count("FreezeSurface"), 3);
    EXPECT_TRUE(processor_.Implementation().IsFrozen());
    EXPECT_TRUE(s.surface.Implementation().IsFrozen());
    EXPECT_EQ(surfaceControl.Count("QuickFreeze+"), 1);
    EXPECT_EQ(processorControl_.Count("QuickFreeze"), 1);

    // Frozen already: nothing more is asked.
    processor_.Freeze();
    EXPECT_EQ(node_.Count("FreezeSurface"), 3);
}

TEST_F(ExchangeTest, FreezeGivesUpOnASurfaceThatNeverGetsReadyAndGoesOnFrozen)
{
    ScriptedSurface never;
    never.frozenAnswers = {0};
    ScriptedSurface ready;
    Assign(never);
    Assign(ready);
    ASSERT_EQ(processor_.Freeze(), 0);
    EXPECT_TRUE(processor_.Implementation().IsFrozen());
    EXPECT_EQ(processorControl_.Count("QuickFreeze"), 1);
    EXPECT_TRUE(ready.surface.Implementation().IsFrozen());
    EXPECT_FALSE(never.surface.Implementation().IsFrozen());
    EXPECT_EQ(ready.Count(ImplKySurface::kEVT_Frozen), 1);
    EXPECT_GT(never.Count(ImplKySurface::kEVT_Frozen), 1);
    EXPECT_TRUE(QLSCapture::Logged("never answered ready"));
}

TEST_F(ExchangeTest, FreezeWithoutSurfacesOnlyMarksTheProcessor)
{
    processor_.Freeze();
    EXPECT_TRUE(processor_.Implementation().IsFrozen());
    EXPECT_EQ(processorControl_.Count("QuickFreeze"), 0);
    EXPECT_EQ(node_.Count("FreezeSurface"), 0);
}

TEST_F(ExchangeTest, SurfaceFreezeAnsweredNotReadyLeavesItUnfrozen)
{
    ScriptedSurface s;
    s.frozenAnswers = {0, 1, 1};
    RecordingControl control;
    s.surface.AddControl(control);
    int32_t status = -1;
    EXPECT_EQ(s.surface.Implementation().FreezeSurface(status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(s.surface.Implementation().IsFrozen());
    s.surface.Implementation().FreezeSurface(status);
    s.surface.Implementation().FreezeSurface(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(s.Count(ImplKySurface::kEVT_Frozen), 3);  // asked every time
    EXPECT_EQ(control.Count("QuickFreeze+"), 1);        // frozen once
}

TEST_F(ExchangeTest, BackdoorFreezeAndThaw)
{
    struct Step {
        bool twoWay;
        int32_t code;
        bool frozenAfter;
        int32_t frozenEvents;
        int32_t thawedEvents;
    };
    // Two-way 20 freezes; one-way 20 does nothing; 22 thaws either way; a
    // thaw of a surface that is not frozen raises nothing.
    const std::vector<Step> steps = {
        {false, 20, false, 0, 0}, {true, 20, true, 1, 0}, {true, 20, true, 1, 0},  {false, 22, false, 1, 1},
        {true, 22, false, 1, 1},  {true, 20, true, 2, 1}, {true, 22, false, 2, 2},
    };
    ScriptedSurface s;
    RecordingControl control;
    s.surface.AddControl(control);
    for (size_t i = 0; i < steps.size(); ++i) {
        DOF_RAZEV_Types::BackdoorSendData data;
        data.values[0] = 2;
        data.values[1] = steps[i].code;
        DOF_RAZEV_Types::BackdoorReplyData reply;
        reply.values[0] = 9;
        if (steps[i].twoWay) {
            EXPECT_EQ(s.surface.Implementation().TwoWaySurfaceBackdoorCommand(2, data, reply), 0);
            EXPECT_EQ(reply.values[0], 0);
        } else {
            s.surface.Implementation().OneWaySurfaceBackdoorCommand(2, data);
        }
        EXPECT_EQ(s.surface.Implementation().IsFrozen(), steps[i].frozenAfter) << i;
        EXPECT_EQ(s.Count(ImplKySurface::kEVT_Frozen), steps[i].frozenEvents) << i;
        EXPECT_EQ(s.Count(ImplKySurface::kEVT_Thawed), steps[i].thawedEvents) << i;
    }
    // Controls thaw before the surface's event, and freeze after it.
    EXPECT_EQ(control.Count("QuickFreeze+"), 2);
    EXPECT_EQ(control.Count("QuickThaw+"), 2);
}

TEST_F(ExchangeTest, ProcessorFreezeAndThawOfItsSurfacesTravelAsBackdoorCommands)
{
    ScriptedSurface s;
    Assign(s);
    processor_.Implementation().FreezeAssignedRemotePeers(true);
    EXPECT_EQ(node_.Count("TwoWaySurfaceBackdoor"), 1);
    EXPECT_TRUE(s.surface.Implementation().IsFrozen());
    EXPECT_EQ(s.Count(ImplKySurface::kEVT_Frozen), 1);
    processor_.Thaw();
    EXPECT_EQ(node_.Count("OneWaySurfaceBackdoor"), 1);
    EXPECT_FALSE(s.surface.Implementation().IsFrozen());
    EXPECT_FALSE(processor_.Implementation().IsFrozen());
    EXPECT_EQ(processorControl_.Count("QuickThaw"), 1);
    EXPECT_EQ(s.Count(ImplKySurface::kEVT_Thawed), 1);
}

TEST_F(ExchangeTest, AttributeChangesTravelBothWays)
{
    ScriptedSurface s;
    Assign(s);
    std::vector<AttributeChangeData> processorEvents;
    processor_.RegisterOnProcessorCallback([&](int32_t, int32_t, KyNodeEventPayload data) {
        if (data.kind == kPayloadAttributeChange)
            processorEvents.push_back(*static_cast<AttributeChangeData*>(data.data));
    });

    processor_.Implementation().Attributes().SetAttribute(u"Colour", u"Red", 1u);
    ASSERT_EQ(s.changes.size(), 1u);
    EXPECT_EQ(s.changes[0].keyText, u"Colour");
    EXPECT_EQ(s.changes[0].valueText, u"Red");
    EXPECT_EQ(s.changes[0].objectType, KyAttributeRelay::kFromProcessor);
    tString stored;
    s.surface.Implementation().GetStringAttributeW(u"Colour", stored);
    EXPECT_EQ(stored, u"Red");

    s.surface.Implementation().Attributes().SetAttribute(40, 17, 1u);
    ASSERT_EQ(processorEvents.size(), 1u);
    EXPECT_EQ(processorEvents[0].intKey, 40u);
    EXPECT_EQ(processorEvents[0].intValue, 17);
    EXPECT_EQ(processorEvents[0].objectType, KyAttributeRelay::kFromSurface);
    int32_t value = 0;
    processor_.Implementation().GetIntAttribute(40, value);
    EXPECT_EQ(value, 17);
    // Stored without notification: nothing travels back.
    EXPECT_EQ(s.changes.size(), 1u);
    EXPECT_EQ(node_.Count("SurfaceSend"), 1);
    EXPECT_TRUE(QLSCapture::Logged("proc->OnProcessorCallback( kEVT_AttributeChange, ... )"));
}

TEST_F(ExchangeTest, VisibilityFromTwoSurfacesRaisesOnTheFirstShowAndTheLastHide)
{
    int32_t raised = 0;
    processor_.RegisterOnProcessorCallback([&](int32_t, int32_t, KyNodeEventPayload data) {
        if (data.kind == kPayloadAttributeChange)
            ++raised;
    });
    auto send = [&](int32_t value) {
        processor_.Implementation().Send(KyAttributeRelay::Encode(
            VisibilityChange(value), KyAttributeRelay::kForProcessor, KyAttributeRelay::kFromSurface));
    };
    send(1);
    send(1);
    EXPECT_EQ(raised, 1);
    send(0);
    EXPECT_EQ(raised, 1);
    send(0);
    EXPECT_EQ(raised, 2);
    send(0);  // below zero stays zero and does not cross
    EXPECT_EQ(raised, 2);
    send(1);
    EXPECT_EQ(raised, 3);
    // A record for the other side is ignored.
    processor_.Implementation().Send(
        KyAttributeRelay::Encode(VisibilityChange(1), KyAttributeRelay::kForSurface, KyAttributeRelay::kFromSurface));
    EXPECT_EQ(raised, 3);
}

TEST_F(ExchangeTest, ASurfaceAssignedToTwoProcessorsOfADepartedNodeKeepsNeither)
{
    ScriptedSurface s;
    RecordingControl control;
    s.surface.AddControl(control);
    s.surface.Implementation().AttachNode(&node_, nodeId_);
    const tString first = u"App/Strip1";
    const tString second = u"App/Strip2";
    s.surface.Implementation().AddPeer(0x51, 4, 1, &first);
    s.surface.Implementation().AddPeer(0x77, 9, 1);
    s.surface.Implementation().AddPeer(0x51, 5, 1, &second);
    EXPECT_TRUE(s.surface.Implementation().UnassignAllProcessorsOfNode(0x51, true));
    KyPeerList peers;
    s.surface.Implementation().GetPeers(peers);
    ASSERT_EQ(peers.Count(), 1u);
    EXPECT_EQ(peers.Entries()[0].nodeId, 0x77);
    EXPECT_FALSE(s.surface.Implementation().HasPeerNamed(second));
    EXPECT_EQ(node_.Count("ProcessorUnassignByNodeID"), 2);
    EXPECT_EQ(control.Count("DropAssignmentsToNode"), 1);
}

TEST_F(ExchangeTest, UnassignmentsAndUnassignAll)
{
    ScriptedSurface s;
    Assign(s);
    tRemoteHandleSpec processorHandle;
    processor_.Implementation().GetRemoteHandleSpec(processorHandle);
    // The event comes whether or not an entry went.
    EXPECT_EQ(s.surface.Implementation().UnassignByFullPersistenceIDW(u"nobody", false), 0);
    EXPECT_EQ(s.surface.Implementation().Unassign(processorHandle, false), 0);
    EXPECT_EQ(s.Count(ImplKySurface::kEVT_Unassignment), 2);
    KyPeerList peers;
    s.surface.Implementation().GetPeers(peers);
    EXPECT_EQ(peers.Count(), 0u);

    // The processor unassigning itself tells its surfaces and keeps its list.
    processor_.Implementation().UnassignFromAllSurfaces(true);
    EXPECT_EQ(node_.Count("SurfaceUnassign"), 1);
    EXPECT_EQ(s.Count(ImplKySurface::kEVT_Unassignment), 3);
    processor_.Implementation().GetPeers(peers);
    EXPECT_EQ(peers.Count(), 1u);
    processor_.Implementation().SetAssignmentHold(true);
    processor_.Implementation().UnassignFromAllSurfaces(true);
    EXPECT_EQ(node_.Count("SurfaceUnassign"), 1);
}

TEST_F(ExchangeTest, ASurfaceLeavingItsProcessorsTellsThemWithNotify)
{
    ScriptedSurface s;
    Assign(s);
    RecordingControl control;
    s.surface.AddControl(control);
    s.surface.Unassign(true);
    EXPECT_EQ(node_.Count("ProcessorUnassign"), 1);
    EXPECT_EQ(control.Count("UnassignThisRemoteSurfaceControl"), 1);
    KyPeerList peers;
    processor_.Implementation().GetPeers(peers);
    EXPECT_EQ(peers.Count(), 0u);  // the processor let the surface go
    s.surface.Implementation().GetPeers(peers);
    EXPECT_EQ(peers.Count(), 0u);
}

TEST_F(ExchangeTest, AProcessorDroppingANodeKeepsItsOwnList)
{
    ScriptedSurface s;
    Assign(s);
    processor_.Implementation().UnassignAllOfNode(0x51, true);
    EXPECT_EQ(processorControl_.Count("DropAssignmentsToNode"), 1);
    EXPECT_EQ(node_.Count("SurfaceUnassignByNodeID"), 1);
    KyPeerList peers;
    processor_.Implementation().GetPeers(peers);
    EXPECT_EQ(peers.Count(), 1u);
    processor_.Implementation().UnassignAllOfNode(0x51, false);
    EXPECT_EQ(node_.Count("SurfaceUnassignByNodeID"), 1);
}

// A surface destroyed on one thread while a node call to it runs on
// another: the destruction waits for the call, which finishes on a whole
// surface (ASan would report the use of a freed one).
TEST(ObjectDestroyedDuringACall, TheDestructionWaitsForTheCall)
{
    FakeNodeClient client;
    DOF_KyAppNode node(client);
    auto surface = std::make_unique<KySurfaceLegacy>();
    surface->Implementation().AttachNode(&node, static_cast<uint32_t>(node.GetNodeId()));
    RecordingControl control;
    surface->AddControl(control);
    tRemoteHandleSpec handle;
    ASSERT_EQ(surface->Implementation().GetRemoteHandleSpec(handle), 0);
    const KyObjectHandle tableHandle{handle.objectKeyA, handle.objectKeyB};

    std::atomic<bool> inCall{false};
    surface->RegisterOnSurfaceCallback([&](int32_t event, int32_t, KyNodeEventPayload data) {
        if (event != ImplKySurface::kEVT_Frozen || data.kind != kPayloadInt)
            return;
        inCall.store(true);
        inCall.notify_all();
        // Go on only once the destruction has begun: the table no longer
        // finds the surface.
        ImplKyObject* found = nullptr;
        while (RazevHandleTable::Lookup(tableHandle, found) == 0 && found != nullptr)
            std::this_thread::yield();
    });
    int32_t status = 0;
    int32_t result = -1;
    std::thread caller([&] { result = node.RemoteViaNodeSurfaceFreezeSurface(handle, status); });
    inCall.wait(false);
    surface.reset();  // waits for the call under way
    caller.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(control.Count("QuickFreeze+"), 1);  // the call finished its work
    EXPECT_TRUE(control.GetMembershipList().Entries().empty());

    // Afterwards the handle names nothing: the surface family's not-found.
    EXPECT_EQ(node.RemoteViaNodeSurfaceFreezeSurface(handle, status), 12);
}
