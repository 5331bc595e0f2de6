// The control implementation: its primitives, its parents, freezing,
// thawing and refreshing as the peer controls see them, and the answers to
// the queries of remote nodes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "protocol/api/KyControlKinds.h"
#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/tests/ControlImplFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyPrimitiveControl.h"

namespace {

// The caller owns the switch. A control it is added to keeps a plain pointer, so the tests decide
// which of the two is destroyed first. The id is set here, before any AddPrimitiveControl, because
// the control files a primitive under its id.
std::unique_ptr<KyPrimitiveControlLegacy> SwitchWithId(uint32_t id)
{
    std::unique_ptr<KyPrimitiveControlLegacy> primitive = KyMakePrimitive(kPRM_Switch);
    primitive->SetId(id);
    return primitive;
}

tString Text(KyAttributes& attributes, int32_t key)
{
    // The status of GetAttribute is not checked, so a failed read can show only as a text that
    // differs from the expected one.
    tString text;
    attributes.GetAttribute(key, text);
    return text;
}

}  // namespace

// ---- Primitives ----

TEST(ControlImplPrimitives, AnArrayTakesNoPrimitive)
{
    KyControlLegacy array(kCTL_None, u"array");
    // The flag has to be set before the add below, since the refusal depends on it. A refused add
    // must leave no trace on either side: no list entry, no table entry, and no owner in the
    // primitive.
    array.Implementation().SetIsControlArray(true);
    auto primitive = SwitchWithId(0);
    EXPECT_EQ(array.AddPrimitiveControl(*primitive), KyStatus::kIsArray);
    EXPECT_TRUE(array.Implementation().Primitives().empty());
    EXPECT_EQ(array.Implementation().FindPrimitiveEntry(0), nullptr);
    EXPECT_EQ(primitive->Implementation().GetOwnerControl(), nullptr);
    // Starts with one pointer in it, so that the empty list afterwards proves the refused call
    // clears its output and does not just leave it alone.
    std::vector<KyPrimitiveControlLegacy*> listed{primitive.get()};
    EXPECT_EQ(array.Implementation().GetContainedPrimitives(listed), KyStatus::kIsArray);
    EXPECT_TRUE(listed.empty());
}

// A control keeps its primitives twice: in a list in order of arrival, and in a table with one
// entry per id. A duplicate id is no error. The add answers 0 and the list grows to two, but the
// first arrival keeps the table entry.
TEST(ControlImplPrimitives, ASecondPrimitiveWithTheSameIdStaysInTheListButNotInTheTable)
{
    auto first = SwitchWithId(3);
    auto second = SwitchWithId(3);
    // Declared after the two switches, so it is destroyed before them, and they then outlive the
    // control that points to them.
    KyControlLegacy control(kCTL_None, u"display");
    ASSERT_EQ(control.AddPrimitiveControl(*first), 0);
    ASSERT_EQ(control.AddPrimitiveControl(*second), 0);

    ImplKyControl& implementation = control.Implementation();
    ASSERT_EQ(implementation.Primitives().size(), 2u);
    EXPECT_EQ(implementation.Primitives()[1].client, second.get());
    ASSERT_NE(implementation.FindPrimitiveEntry(3), nullptr);
    EXPECT_EQ(implementation.FindPrimitiveEntry(3)->client, first.get());
    EXPECT_EQ(implementation.FindPrimitiveEntry(3)->assigned, 0);
    // Both know their owner.
    EXPECT_EQ(second->Implementation().GetOwnerControl(), &implementation);

    // GetPrimitive agrees with the table: id 3 gives the first switch, never the second, and the
    // unused id 4 gives kNotFound.
    KyPrimitiveControlLegacy* found = nullptr;
    EXPECT_EQ(control.GetPrimitive(3, found), 0);
    EXPECT_EQ(found, first.get());
    EXPECT_EQ(control.GetPrimitive(4, found), KyStatus::kNotFound);

    std::vector<KyPrimitiveControlLegacy*> listed;
    EXPECT_EQ(implementation.GetContainedPrimitives(listed), 0);
    // GetContainedPrimitives follows the list and not the table, so the duplicate is reported too,
    // in order of arrival.
    EXPECT_EQ(listed, (std::vector<KyPrimitiveControlLegacy*>{first.get(), second.get()}));
}

// The control holds pointers it does not own, so a primitive's destruction has to remove it from
// both the list and the table. If either kept its entry, the control would go on using a destroyed
// object.
TEST(ControlImplPrimitives, APrimitiveThatGoesFirstLeavesItsControl)
{
    KyControlLegacy control(kCTL_None, u"display");
    auto kept = SwitchWithId(1);
    auto gone = SwitchWithId(2);
    control.AddPrimitiveControl(*kept);
    control.AddPrimitiveControl(*gone);
    gone.reset();
    ASSERT_EQ(control.Implementation().Primitives().size(), 1u);
    EXPECT_EQ(control.Implementation().Primitives()[0].client, kept.get());
    EXPECT_EQ(control.Implementation().FindPrimitiveEntry(2), nullptr);
    KyPrimitiveControlLegacy* found = nullptr;
    EXPECT_EQ(control.GetPrimitive(2, found), KyStatus::kNotFound);
}

TEST(ControlImplPrimitives, PeersAreToldOfThePrimitivesInIdOrderWhicheverOrderTheyCameIn)
{
    ControlSides sides;
    auto control = sides.ProcessorControl(kCTL_None, 3);
    ImplKyControl& implementation = control->Implementation();
    std::vector<std::unique_ptr<KyPrimitiveControlLegacy>> primitives;
    // The ids are out of order and 4 comes twice. By place in the vector: 0 holds id 9, 1 the
    // first 4, 2 holds 7, 3 the second 4, and 4 holds 0.
    for (uint32_t id : {9u, 4u, 7u, 4u, 0u}) {
        primitives.push_back(SwitchWithId(id));
        ASSERT_EQ(control->AddPrimitiveControl(*primitives.back()), 0);
    }
    // Asks for the primitives in two ways, as attribute records and as assign data, and expects
    // the same count and the same id at each place. It uses EXPECT only, because the fatal ASSERT
    // forms cannot be used in a function that returns a value.
    auto toldIds = [&implementation] {
        std::vector<DOF_RAZEV_Types::AllAttributesForOneObjectW> objects;
        EXPECT_EQ(implementation.GetAllAttributesForAllContainedPrimitiveControlsW(objects), 0);
        DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN data;
        EXPECT_EQ(implementation.GetFullAssignData(data), 0);
        EXPECT_EQ(data.primitiveCount, static_cast<int32_t>(objects.size()));
        std::vector<int32_t> ids;
        for (size_t i = 0; i < objects.size(); ++i) {
            ids.push_back(objects[i].objectIndex);
            // When the assign data has fewer entries than the attribute records, -1 takes the
            // place of the missing id. The check then fails without reading past the end.
            EXPECT_EQ(i < data.primitives.size() ? data.primitives[i].primitiveId : -1, objects[i].objectIndex);
        }
        return ids;
    };
    // The second switch of id 4 is listed once, by the first.
    EXPECT_EQ(toldIds(), (std::vector<int32_t>{0, 4, 7, 9}));
    EXPECT_EQ(implementation.FindPrimitiveEntry(4)->client, primitives[1].get());

    // Once the first goes, no primitive answers to id 4, though the second
    // stays among the primitives; a third of that id takes its place.
    primitives[1].reset();
    // The entry is emptied and not handed on to the second switch of id 4, which was added while
    // the id was taken. Code that looks up by id must therefore expect null even when the list
    // still holds a primitive of that id.
    EXPECT_EQ(implementation.FindPrimitiveEntry(4), nullptr);
    EXPECT_EQ(toldIds(), (std::vector<int32_t>{0, 7, 9}));
    std::vector<KyPrimitiveControlLegacy*> listed;
    ASSERT_EQ(implementation.GetContainedPrimitives(listed), 0);
    // The list still has the ids 9, 7, 4, 0 in order of arrival, while the lookup and both reports
    // know only 0, 7 and 9.
    EXPECT_EQ(listed, (std::vector<KyPrimitiveControlLegacy*>{primitives[0].get(), primitives[2].get(),
                                                              primitives[3].get(), primitives[4].get()}));
    primitives.push_back(SwitchWithId(4));
    ASSERT_EQ(control->AddPrimitiveControl(*primitives.back()), 0);
    EXPECT_EQ(implementation.FindPrimitiveEntry(4)->client, primitives.back().get());
    EXPECT_EQ(toldIds(), (std::vector<int32_t>{0, 4, 7, 9}));
}

// What a control knows of its side, its id and its callback setting has to reach its primitives,
// both those it already holds and those added later.
TEST(ControlImplPrimitives, ThePrimitivesFollowTheParentsSideAndTheControlsId)
{
    ControlSides sides;
    auto onProcessor = sides.ProcessorControl(kCTL_Switch, 7);
    auto onSurface = sides.SurfaceControl(kCTL_Switch, 8);
    // The test has added no primitive at this point, so those visited here came with the control.
    for (const KyControlPrimitive& primitive : onProcessor->Implementation().Primitives()) {
        EXPECT_TRUE(primitive.implementation->IsProcessorSide());
        EXPECT_EQ(primitive.implementation->GetParentID(), 7u);
    }
    for (const KyControlPrimitive& primitive : onSurface->Implementation().Primitives()) {
        EXPECT_FALSE(primitive.implementation->IsProcessorSide());
        EXPECT_EQ(primitive.implementation->GetParentID(), 8u);
    }
    // Set on the control alone; the loop below checks that the flag was passed down to the
    // primitives.
    onSurface->Implementation().DisableStateChangeCallbacks(true);
    for (const KyControlPrimitive& primitive : onSurface->Implementation().Primitives())
        EXPECT_NE(primitive.implementation->GetFlags() & ImplKyPrimitiveControl::kStateCallbacksOff, 0);
    // Added after the parent: takes the parent's side at once.
    auto late = SwitchWithId(5);
    onProcessor->AddPrimitiveControl(*late);
    EXPECT_TRUE(late->Implementation().IsProcessorSide());
    // The control goes first: the primitive it let go of no longer names it.
    onProcessor.reset();
    EXPECT_EQ(late->Implementation().GetOwnerControl(), nullptr);
}

// ---- Parents ----

TEST(ControlImplParents, AControlBorrowsItsParentsLockAndNodeWhileTheParentLives)
{
    LoopbackNode node;
    // Kept on the heap so that it can be destroyed while the control, a local of the test, lives
    // on.
    auto processor = std::make_unique<KyProcessorLegacy>();
    processor->Implementation().AttachNode(&node, static_cast<uint32_t>(node.GetNodeId()));
    KyControlLegacy control(kCTL_Slider, u"slider");
    processor->AddControl(control);
    ImplKyControl& implementation = control.Implementation();
    // The control has no lock of its own to offer: it hands out the very lock of its container, so
    // the pointer is good only as long as the processor lives.
    EXPECT_EQ(implementation.GetObjectLock(), processor->Implementation().GetContainerLock());
    EXPECT_EQ(implementation.GetParentProcessorObject(), processor.get());
    EXPECT_EQ(implementation.GetParentProcessor(), &processor->Implementation());
    EXPECT_EQ(implementation.GetOwningObject(), &processor->Implementation());
    EXPECT_EQ(implementation.GetNodeId(), static_cast<uint32_t>(node.GetNodeId()));

    processor.reset();

    // The control stays processor-side but calls no destroyed parent.
    EXPECT_TRUE(implementation.IsProcessorSide());
    EXPECT_EQ(implementation.GetObjectLock(), nullptr);
    EXPECT_EQ(implementation.GetParentProcessorObject(), nullptr);
    EXPECT_EQ(implementation.GetParentProcessor(), nullptr);
    EXPECT_EQ(implementation.GetOwningObject(), nullptr);
    // Freezing must still work when GetObjectLock answers null, as it does from here on.
    implementation.QuickFreeze(true);
    EXPECT_TRUE(implementation.IsFrozen());
}

TEST(ControlImplParents, FullNamesFollowThePrefixes)
{
    // The persistence id and the user visible name follow the same rule. Member pointers let one
    // set of steps run on both, and a new control for each keeps the first run from affecting the
    // second.
    struct Family {
        int32_t simpleKey;
        int32_t fullKey;
        int32_t (ImplKyControl::*setName)(const tString&);
        void (ImplKyControl::*setPrefix)(const tString&);
    };
    const Family families[] = {
        {ImplKyControl::kAttrSimplePersistenceID, ImplKyControl::kAttrFullPersistenceID,
         &ImplKyControl::SetPersistenceID, &ImplKyControl::SetPersistenceIDPrefix},
        {ImplKyControl::kAttrSimpleUserVisibleName, ImplKyControl::kAttrFullUserVisibleName,
         &ImplKyControl::SetUserVisibleName, &ImplKyControl::SetUserVisibleNamePrefix},
    };
    for (const Family& family : families) {
        KyControlLegacy control(kCTL_Knob, u"knob");
        ImplKyControl& implementation = control.Implementation();
        (implementation.*family.setPrefix)(u"Strip 1");
        // The prefix is already set here, so setting the name stores two texts: the simple "Pan",
        // and the full one joined with a slash, "Strip 1/Pan".
        EXPECT_EQ((implementation.*family.setName)(u"Pan"), 0);
        EXPECT_EQ(Text(implementation.Attributes(), family.simpleKey), u"Pan");
        EXPECT_EQ(Text(implementation.Attributes(), family.fullKey), u"Strip 1/Pan");
        (implementation.*family.setPrefix)(u"Strip 2");
        // A new prefix rebuilds the full name from the simple one. Were it put before the old full
        // name, the result would be "Strip 2/Strip 1/Pan".
        EXPECT_EQ(Text(implementation.Attributes(), family.fullKey), u"Strip 2/Pan");
        EXPECT_EQ(Text(implementation.Attributes(), family.simpleKey), u"Pan");
    }
}

// ---- Freezing, thawing and refreshing as the peers see them ----

TEST(ControlImplPeers, FreezeForPeersSendsTheFreezeOnce)
{
    ControlSides sides;
    auto processorControl = sides.ProcessorControl();
    auto surfaceControl = sides.SurfaceControl();
    sides.Peer(*processorControl, *surfaceControl);

    // The freeze is delivered before the call returns: the surface control's state and the
    // recorded event are checked directly afterwards, without waiting.
    EXPECT_EQ(processorControl->Implementation().FreezeForPeers(true), 0);
    EXPECT_TRUE(processorControl->Implementation().IsFrozen());
    EXPECT_TRUE(surfaceControl->Implementation().IsFrozen());
    ASSERT_EQ(sides.SurfaceEventCount(kEVT_Frozen), 1);
    EXPECT_EQ(sides.surfaceEvents[0].control, surfaceControl.get());
    EXPECT_EQ(sides.surfaceEvents[0].kind, ImplKyControl::kKindControl);
    EXPECT_EQ(sides.surfaceEvents[0].id, 1);

    // Frozen already: a second freeze would thaw-and-freeze nothing.
    surfaceControl->Implementation().QuickThaw(false);
    processorControl->Implementation().FreezeForPeers(true);
    EXPECT_FALSE(surfaceControl->Implementation().IsFrozen());
    EXPECT_EQ(sides.SurfaceEventCount(kEVT_Frozen), 1);
}

// The argument decides whether the peers hear of the freeze. With false, the processor control's
// own state changes just the same, but nothing goes through the node, although a peer is recorded.
TEST(ControlImplPeers, FreezeForPeersWithoutTellingFreezesOnlyItself)
{
    ControlSides sides;
    auto processorControl = sides.ProcessorControl();
    auto surfaceControl = sides.SurfaceControl();
    sides.Peer(*processorControl, *surfaceControl);
    processorControl->Implementation().FreezeForPeers(false);
    EXPECT_TRUE(processorControl->Implementation().IsFrozen());
    EXPECT_FALSE(surfaceControl->Implementation().IsFrozen());
    EXPECT_TRUE(sides.surfaceEvents.empty());
}

TEST(ControlImplPeers, ThawSendsOnlyFromAFrozenProcessorControl)
{
    ControlSides sides;
    auto processorControl = sides.ProcessorControl();
    auto surfaceControl = sides.SurfaceControl();
    sides.Peer(*processorControl, *surfaceControl);
    // Frozen directly, so that a thaw arriving from the processor side is visible as a change of
    // state.
    surfaceControl->Implementation().QuickFreeze(false);

    // Not frozen: nothing is sent.
    EXPECT_EQ(processorControl->Thaw(), 0);
    EXPECT_TRUE(surfaceControl->Implementation().IsFrozen());

    // Puts the processor control in the state that lets Thaw send. Of the two Thaw calls, both
    // answering 0, only this second one reaches the surface, so the thaw count ends at 1.
    processorControl->Implementation().QuickFreeze(false);
    EXPECT_EQ(processorControl->Thaw(), 0);
    EXPECT_FALSE(processorControl->Implementation().IsFrozen());
    EXPECT_FALSE(surfaceControl->Implementation().IsFrozen());
    EXPECT_EQ(sides.SurfaceEventCount(kEVT_Thawed), 1);
}

TEST(ControlImplPeers, RefreshSendsFromTheProcessorSideOnly)
{
    ControlSides sides;
    auto processorControl = sides.ProcessorControl();
    auto surfaceControl = sides.SurfaceControl();
    // Takes id 2, since the first surface control already has the default id 1.
    auto otherSurfaceControl = sides.SurfaceControl(kCTL_Slider, 2);
    sides.Peer(*processorControl, *surfaceControl);
    // A surface control that would raise a refresh, were one sent to it.
    sides.Peer(*surfaceControl, *otherSurfaceControl);

    processorControl->Refresh();
    ASSERT_EQ(sides.SurfaceEventCount(kEVT_Refreshed), 1);
    EXPECT_EQ(sides.surfaceEvents[0].control, surfaceControl.get());
    EXPECT_EQ(sides.surfaceEvents[0].dataKind, ImplKyControl::kDataNone);

    // The surface control has a recorded peer, so a missing peer cannot be why nothing is sent.
    // The count stays at 1 because of the side it is on.
    surfaceControl->Refresh();
    EXPECT_EQ(sides.SurfaceEventCount(kEVT_Refreshed), 1);
}

// Destruction sends a freeze only when the control is not yet frozen, so the surface gets at most
// one: 1 event in the first case, 0 in the second.
TEST(ControlImplPeers, DestroyingAnUnfrozenProcessorControlFreezesItsSurfaceControls)
{
    struct Case {
        const char* name;
        bool frozenBefore;
        int32_t frozenEvents;
    };
    const Case cases[] = {{"not frozen", false, 1}, {"frozen already", true, 0}};
    for (const Case& c : cases) {
        // Made anew for each case, so the event counts start at zero.
        ControlSides sides;
        auto surfaceControl = sides.SurfaceControl();
        // Given its processor but held by none, so that only its own
        // destruction can freeze the surface control.
        auto processorControl = std::make_unique<KyControlLegacy>(kCTL_Slider, u"going");
        // No holder adds this control, so the node and the parent processor are given by hand.
        // Both have to be in place before the reset below, which is what sends the freeze.
        processorControl->Implementation().AttachNode(&sides.node, static_cast<uint32_t>(sides.node.GetNodeId()));
        processorControl->SetParentProcessor(&sides.processor);
        sides.Peer(*processorControl, *surfaceControl);
        if (c.frozenBefore)
            processorControl->Implementation().QuickFreeze(false);
        processorControl.reset();
        EXPECT_EQ(sides.SurfaceEventCount(kEVT_Frozen), c.frozenEvents) << c.name;
        EXPECT_EQ(surfaceControl->Implementation().IsFrozen(), c.frozenEvents > 0) << c.name;
        for (const ControlEventSeen& seen : sides.surfaceEvents)
            EXPECT_EQ(seen.dataKind, ImplKyControl::kDataNone) << c.name;
    }
}

// The call's status is 0 in all three cases. Whether the control is ready comes back only through
// the output argument, and the control becomes frozen only when that is 1.
TEST(ControlImplPeers, FreezeControlAnswersWhatTheSurfaceClientSays)
{
    struct Case {
        const char* name;
        bool onSurface;
        int32_t notReady;
        int32_t ready;
        bool frozen;
    };
    const Case cases[] = {
        {"no parent surface", false, 0, 0, false},
        {"surface answers ready", true, 0, 1, true},
        {"surface answers not ready", true, 1, 0, false},
    };
    for (const Case& c : cases) {
        ControlSides sides;
        std::unique_ptr<KyControlLegacy> control =
            c.onSurface ? sides.SurfaceControl() : std::make_unique<KyControlLegacy>(kCTL_Slider, u"loose");
        // The surface callback uses up one count per freeze request. With 1 it writes 0 into the
        // answer word, so ready is 0 and the control stays unfrozen. With 0 it leaves the word
        // alone and ready is 1, so a client that says nothing counts as ready.
        sides.notReadyAnswers[control.get()] = c.notReady;
        // Starts at a value that is neither answer, so a call that leaves it unwritten fails the
        // check.
        int32_t ready = -1;
        EXPECT_EQ(control->Implementation().FreezeControl(ready), 0) << c.name;
        EXPECT_EQ(ready, c.ready) << c.name;
        EXPECT_EQ(control->Implementation().IsFrozen(), c.frozen) << c.name;
        EXPECT_EQ(sides.SurfaceEventCount(kEVT_Frozen), c.onSurface ? 1 : 0) << c.name;
    }
}

// ---- Queries ----

TEST(ControlImplQueries, BasicControlInfoIsFilledAndAnswers5)
{
    ControlSides sides;
    auto control = sides.ProcessorControl(kCTL_Fader, 12);
    ImplKyControl& implementation = control->Implementation();
    implementation.Attributes().SetAttribute(ImplKyControl::kAttrLayoutName0, tString(u"left"), 0u);
    implementation.Attributes().SetAttribute(ImplKyControl::kAttrLayoutName1, tString(u"right"), 0u);

    DOF_RAZEV_Types::BasicControlInfoW_WN info;
    // An old text that the call has to replace with the layout name "left".
    info.textAttribute35 = u"stale";
    // The status is kNotProvided although the fields below are filled in, so a caller cannot take
    // this status to mean that the record is empty.
    EXPECT_EQ(implementation.GetBasicControlInfo(info), KyStatus::kNotProvided);
    EXPECT_EQ(info.controlType, kCTL_Fader);
    EXPECT_EQ(info.containedControlCount, 0);
    EXPECT_EQ(info.containedPrimitiveCount, 15);
    EXPECT_EQ(info.isControlArray, 0);
    EXPECT_EQ(info.nodeId, sides.node.GetNodeId());
    EXPECT_EQ(info.objectKeyA, implementation.GetRemoteHandle().index);
    EXPECT_EQ(info.objectKeyB, implementation.GetRemoteHandle().serial);
    EXPECT_EQ(info.controlId, 12);
    // A control that is no member of an array reports -1 here, which keeps it apart from a member
    // with id 0.
    EXPECT_EQ(info.memberId, -1);
    EXPECT_EQ(info.textAttribute35, u"left");
    EXPECT_EQ(info.textAttribute36, u"right");
    EXPECT_EQ(info.hasPeer, 0);
    EXPECT_EQ(info.isPeer, 0);
    EXPECT_EQ(info.peerIndex, 0);
    EXPECT_EQ(info.hasChild, 0);

    DOF_RAZEV_Types::OneKyControlBasicData base;
    EXPECT_EQ(implementation.GetBaseData(base), 0);
    EXPECT_EQ(base.controlId, 12);
    EXPECT_EQ(base.memberId, -1);
    EXPECT_EQ(base.controlTypeAttribute, kCTL_Fader);
    // Without a peer this record says -1, while peerIndex in the record above says 0. There,
    // hasPeer is what tells the two cases apart.
    EXPECT_EQ(base.peerId, -1);
    EXPECT_FALSE(base.isControlArray || base.isPeer || base.hasPeer || base.hasChild);
}

TEST(ControlImplQueries, ThePrimitivesAttributesAreListedByIdAndTheSingleLookupAnswers20)
{
    KyControlLegacy control(kCTL_Knob, u"knob");
    ImplKyControl& implementation = control.Implementation();
    // Starts with two records, one with a made-up index, to show that the call replaces the
    // contents and does not append to them.
    std::vector<DOF_RAZEV_Types::AllAttributesForOneObjectW> objects(2);
    objects[1].objectIndex = 99;
    ASSERT_EQ(implementation.GetAllAttributesForAllContainedPrimitiveControlsW(objects), 0);
    const KyControlKind& kind = KyFindControlKind(kCTL_Knob);
    // One record per primitive in id order, each naming its id: the knob's
    // ids end with 14, which is listed too.
    ASSERT_EQ(objects.size(), kind.primitives.size());
    // Compares place by place, which relies on the kind's own table being in id order as well.
    for (size_t place = 0; place < kind.primitives.size(); ++place) {
        const KyKindPrimitive& primitive = kind.primitives[place];
        const DOF_RAZEV_Types::AllAttributesForOneObjectW& object = objects[place];
        EXPECT_EQ(object.objectIndex, static_cast<int32_t>(primitive.id));
        tString name;
        for (const DOF_RAZEV_Types::OneFullAttributeW& attribute : object.attributes) {
            // The attribute with key 3 carries the primitive's name, which is compared with the
            // name in the kind's table.
            if (attribute.keyNumber == 3)
                name = attribute.valueText;
        }
        EXPECT_EQ(name, tString(primitive.name)) << primitive.id;
    }
    EXPECT_EQ(objects.back().objectIndex, 14);

    DOF_RAZEV_Types::OneFullAttributeW attribute;
    attribute.keyNumber = 77;
    // Only the list form above gives out attributes. The single lookup answers kNotFound and
    // leaves the key in the passed record as it was.
    EXPECT_EQ(implementation.GetAttributeForContainedPrimitiveControlW(0, attribute), KyStatus::kNotFound);
    EXPECT_EQ(attribute.keyNumber, 77);
}

// The queries differ in how they treat a control that is no array. Counts and flags answer 0 with
// a plain value, while calls that need a member answer kNotArray and empty their output.
TEST(ControlImplQueries, APlainControlAnswersTheArrayAndAssignmentSlotsAsNoArray)
{
    KyControlLegacy control(kCTL_Slider, u"slider");
    ImplKyControl& implementation = control.Implementation();
    int32_t number = -1;
    EXPECT_EQ(implementation.GetContainedControlCount(number), 0);
    EXPECT_EQ(number, 0);
    // Made non-empty so that the check after the refused call shows the handle was cleared.
    tRemoteHandleSpec handle = tRemoteHandleSpec::Make(1, 2, 3);
    EXPECT_EQ(implementation.GetOneContainedControlByIndex(0, handle), KyStatus::kNotArray);
    EXPECT_TRUE(handle.IsEmpty());
    std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> controls(1);
    EXPECT_EQ(implementation.GetAllContainedControls(controls), KyStatus::kNotArray);
    EXPECT_TRUE(controls.empty());
    EXPECT_EQ(implementation.EngageChild(0), KyStatus::kNotArray);
    EXPECT_EQ(implementation.GetIsControlArray(number), 0);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(implementation.GetControlType(number), 0);
    EXPECT_EQ(number, kCTL_Slider);
    EXPECT_EQ(implementation.GetAssignedMemberControlID(number), 0);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(implementation.GetPeerKnobCell(handle, number), KyStatus::kNotProvided);
    EXPECT_EQ(implementation.UnassignByFullPersistenceIDW(u"x", true), KyStatus::kTargetMissing);
    EXPECT_EQ(implementation.AssignToPeerControl(handle, 0), 0);  // whatever the assignment answered
    int32_t count = -1;
    EXPECT_EQ(implementation.GetContainedPrimitiveControlCount(count), 0);
    // One primitive, which came with the slider, as the test adds none.
    EXPECT_EQ(count, 1);
}
