// The client processor and surface objects: their events reach the client's
// callbacks (answers written into the data come back) or, without one, the
// object's own handlers; a surface asks a processor for a one-shot
// assignment through a processor browser.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/core/KyStatus.h"

namespace {

// A processor whose own handlers count what reaches them.
class OwnHandlerProcessor : public KyProcessorLegacy {
public:
    int32_t processorEvents = 0;
    int32_t controlEvents = 0;
    int32_t primitiveEvents = 0;
    void OnProcessorCallback(int32_t, int32_t, KyNodeEventPayload) override { ++processorEvents; }
    void OnControlCallback(int32_t, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload) override
    {
        ++controlEvents;
    }
    void OnPrimitiveEvent(const KyPrimitiveEvent&) override { ++primitiveEvents; }
    void OnConfirmValue(uint32_t, uint32_t, uint32_t, void*, uint16_t& index) override { index = 2; }
};

class OwnHandlerSurface : public KySurfaceLegacy {
public:
    std::vector<int32_t> events;
    int32_t completions = 0;
    void OnSurfaceCallback(int32_t event, int32_t, KyNodeEventPayload) override { events.push_back(event); }
    void OnAssignmentCompletion(uint32_t, uint32_t, uint32_t, void*) override { ++completions; }
};

}  // namespace

TEST(KyProcessorLegacyTest, EventsGoToTheCallbackOrElseTheOwnHandler)
{
    OwnHandlerProcessor processor;
    RecordingControl control;
    int32_t answer = 0;
    processor.DispatchProcessorEvent(1, 0, nullptr, kPayloadNone);
    processor.DispatchControlEvent(4, 3, 7, 0, &control, &answer, kPayloadInt);
    processor.OnPrimitiveCallback(12, 0, 1, 2, 3, nullptr, 0, nullptr, kPayloadNone);
    uint16_t index = 9;
    processor.ConfirmValue(1, 2, 3, nullptr, index);
    EXPECT_EQ(processor.processorEvents, 1);
    EXPECT_EQ(processor.controlEvents, 1);
    EXPECT_EQ(processor.primitiveEvents, 1);
    EXPECT_EQ(index, 2);

    std::vector<int32_t> seen;
    processor.RegisterOnProcessorCallback([&](int32_t event, int32_t, KyNodeEventPayload) { seen.push_back(event); });
    processor.RegisterOnControlCallback(
        [&](int32_t event, int32_t kind, int32_t id, int32_t, KyContainerControl* which, KyNodeEventPayload data) {
            EXPECT_EQ(which, &control);
            EXPECT_EQ(kind, 3);
            EXPECT_EQ(id, 7);
            ASSERT_EQ(data.kind, kPayloadInt);
            *static_cast<int32_t*>(data.data) = 41;
            seen.push_back(event);
        });
    KyPrimitiveEvent primitive;
    processor.RegisterOnPrimitiveCallback([&](const KyPrimitiveEvent& event) { primitive = event; });
    processor.RegisterOnConfirmValueCallback(
        [](int32_t zero, uint32_t, uint32_t, uint32_t primitiveId, void*, uint16_t& value) {
            EXPECT_EQ(zero, 0);
            value = static_cast<uint16_t>(primitiveId + 10);
        });

    processor.DispatchProcessorEvent(2, 0, nullptr, kPayloadNone);
    processor.DispatchControlEvent(5, 3, 7, 0, &control, &answer, kPayloadInt);
    processor.OnPrimitiveCallback(12, 99, 1, 2, 3, &control, 6, nullptr, kPayloadNone);
    processor.ConfirmValue(1, 2, 3, nullptr, index);
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(answer, 41);
    EXPECT_EQ(primitive.timeStamp, 99u);
    EXPECT_EQ(primitive.primitiveId, 3u);
    EXPECT_EQ(primitive.index, 6);
    EXPECT_EQ(index, 13);
    EXPECT_EQ(processor.processorEvents, 1);
    EXPECT_EQ(processor.controlEvents, 1);
    EXPECT_EQ(processor.primitiveEvents, 1);
}

TEST(KySurfaceLegacyTest, SurfaceEventsAndCompletions)
{
    OwnHandlerSurface surface;
    surface.Implementation().FreezeSurfaceNow(true);
    surface.Implementation().ThawSurface();
    surface.AssignmentCompleted(1, 2, 3, nullptr);
    EXPECT_EQ(surface.events, (std::vector<int32_t>{4, 6}));
    EXPECT_EQ(surface.completions, 1);

    uint32_t completedId = 0;
    surface.RegisterOnAssignmentCompletionCallback(
        [&](uint32_t, uint32_t, uint32_t primitiveId, void*) { completedId = primitiveId; });
    surface.AssignmentCompleted(1, 2, 3, nullptr);
    EXPECT_EQ(completedId, 3u);
    EXPECT_EQ(surface.completions, 1);
}

TEST(KySurfaceLegacyTest, UnassignAndCommand3)
{
    KySurfaceLegacy surface;
    RecordingControl control;
    surface.AddControl(control);
    const tString name = u"App/Strip";
    surface.Implementation().AddPeer(3, 4, 5, &name);

    EXPECT_EQ(surface.KySurfaceCommand(2, 1), 0);  // other commands do nothing
    EXPECT_TRUE(control.calls.empty());
    surface.KySurfaceCommand(KySurfaceLegacy::kCommandUnassignControls, 1);
    EXPECT_EQ(control.Count("UnassignThisRemoteSurfaceControl"), 1);
    EXPECT_TRUE(surface.Implementation().HasPeerNamed(name));  // controls only
    surface.KySurfaceCommand(KySurfaceLegacy::kCommandUnassignControls, 0);
    EXPECT_EQ(control.Count("DetachUnlessSuppressed"), 1);

    surface.Unassign(false);
    EXPECT_FALSE(surface.Implementation().HasPeerNamed(name));
}

TEST(KyProcessorBrowserLegacyTest, ASurfaceAsksAProcessorForAOneShotAssignment)
{
    LoopbackNode node;
    const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    processor.Implementation().AttachNode(&node, nodeId);
    surface.Implementation().AttachNode(&node, nodeId);
    processor.SetPersistenceID(u"Strip1");
    surface.SetPersistenceID(u"Mixer");
    processor.Implementation().Attributes().SetAttribute(u"Colour", u"Blue", 0u);
    RecordingControl processorFader(1, 12);
    RecordingControl surfaceFader(7, 12);
    RecordingControl processorKnob(2, 30);
    RecordingControl surfaceIdless(KyContainerControl::kNoControlId, 30);
    processor.AddControl(processorFader);
    processor.AddControl(processorKnob);
    surface.AddControl(surfaceIdless);
    surface.AddControl(surfaceFader);

    tRemoteHandleSpec processorHandle;
    ASSERT_EQ(processor.Implementation().GetRemoteHandleSpec(processorHandle), 0);
    KyProcessorBrowserLegacy browser(processorHandle);
    ASSERT_EQ(browser.AssignTo(surface, 0), 0);

    EXPECT_EQ(processorFader.Count("GetFullAssignData"), 1);
    EXPECT_EQ(processorKnob.Count("GetFullAssignData"), 1);
    EXPECT_EQ(surfaceFader.Count("ApplyFullAssignment"), 1);
    EXPECT_EQ(surfaceIdless.Count("ApplyFullAssignment"), 0);  // a control without id is never assigned
    KyPeerList peers;
    processorFader.ControlImplementation().GetPeers(peers);
    EXPECT_EQ(peers.Count(), 1u);
    EXPECT_EQ(peers.Entries()[0].index, surfaceFader.ControlImplementation().GetRemoteHandle().index);
    EXPECT_TRUE(surface.Implementation().HasPeerNamed(u"/Strip1"));
    EXPECT_TRUE(processor.Implementation().HasPeerNamed(u"/Mixer"));
    tString colour;
    surface.Implementation().GetStringAttributeW(u"Colour", colour);
    EXPECT_EQ(colour, u"Blue");

    // Flag bit 0: an existing peer of that name is not added again.
    ASSERT_EQ(browser.AssignTo(surface, 1), 0);
    surface.Implementation().GetPeers(peers);
    EXPECT_EQ(peers.Count(), 1u);
    processor.Implementation().GetPeers(peers);
    EXPECT_EQ(peers.Count(), 1u);

    // A processor that is not there.
    KyProcessorBrowserLegacy gone(tRemoteHandleSpec::Make(static_cast<int32_t>(nodeId), 100000, 1));
    EXPECT_EQ(gone.AssignTo(surface, 0), 11);
}

TEST(KyProcessorSurfaceIdentityTest, TheIdentityIsTheImplementationsRemoteHandle)
{
    LoopbackNode node;
    const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    struct Case {
        const char* name;
        KyCommonLegacy& object;
        ImplKyObject& implementation;
    };
    const Case cases[] = {{"processor", processor, processor.Implementation()},
                          {"surface", surface, surface.Implementation()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t first = 9, second = 9, third = 9;
        EXPECT_EQ(c.object.GetIdentity(first, second, third), KyStatus::kNotInitialized) << "no node yet";
        EXPECT_EQ(first, 0u);

        c.implementation.AttachNode(&node, nodeId);
        tRemoteHandleSpec handle;
        ASSERT_EQ(c.implementation.GetRemoteHandleSpec(handle), 0);
        EXPECT_EQ(c.object.GetIdentity(first, second, third), 0);
        EXPECT_EQ(first, nodeId);
        EXPECT_EQ(second, static_cast<uint32_t>(handle.objectKeyA));
        EXPECT_EQ(third, static_cast<uint32_t>(handle.objectKeyB));
        EXPECT_NE(second, 0u);
        c.implementation.AttachNode(nullptr, 0);
    }
}
