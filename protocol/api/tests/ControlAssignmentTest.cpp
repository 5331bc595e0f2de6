// Assignment of one control to another: the surface side asking for the
// processor control's state, the processor side pushing it, the
// attribute-only form, what each side records, and the refusals.
#include <gtest/gtest.h>

#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/tests/ControlAssignmentFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyBatchLayout.h"
#include "protocol/model/KyControlMessageTables.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

using namespace DOF_RAZEV_Types;

namespace {

// gtest builds a new fixture object for each test, so the hooks and flags a test sets on
// sides_.node end with it. Within a test they stay in force until the test clears them, which is
// why some tests reset a hook halfway.
class ControlAssignmentTest : public ::testing::Test {
protected:
    AssignmentSides sides_;
};

// The pull direction: the surface control calls AssignTo with the processor control's handle and
// loads what comes back. The checks go from the copied state to the peer recorded on either side,
// and end with a live request through the new link.
TEST_F(ControlAssignmentTest, AssignToMirrorsTheProcessorControlAndBothSidesRecordTheOther)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();
    // Set on the processor control alone and before the assignment, so Blue on the surface can
    // only have come with the answer.
    processorSlider.Implementation().Attributes().SetAttribute(u"Colour", u"Blue", 0u);

    ASSERT_EQ(surfaceSlider.Implementation().AssignTo(AssignmentSides::Handle(processorSlider)), 0);

    EXPECT_EQ(AssignmentSides::TableSize(surfaceSlider), AssignmentSides::kTableSize);
    EXPECT_EQ(AssignmentSides::Index(surfaceSlider), AssignmentSides::kIndex);
    tString colour;
    surfaceSlider.Implementation().Attributes().GetAttribute(u"Colour", colour);
    EXPECT_EQ(colour, u"Blue");

    const std::vector<KyPeerEntry> surfacePeers = AssignmentSides::Peers(surfaceSlider);
    // Asserted rather than expected, because the reads of element 0 below would run past the end
    // of an empty vector.
    ASSERT_EQ(surfacePeers.size(), 1u);
    EXPECT_EQ(surfacePeers[0].index, processorSlider.Implementation().GetRemoteHandle().index);
    EXPECT_EQ(surfacePeers[0].name, u"/Strip1/Fader");  // the processor control's full persistence id
    const std::vector<KyPeerEntry> processorPeers = AssignmentSides::Peers(processorSlider);
    ASSERT_EQ(processorPeers.size(), 1u);
    EXPECT_EQ(processorPeers[0].index, surfaceSlider.Implementation().GetRemoteHandle().index);
    EXPECT_EQ(processorPeers[0].name, u"Fader");  // the surface control's simple persistence id

    // Assigned, a request of the surface reaches the processor.
    ASSERT_EQ(AssignmentSides::Primitive(surfaceSlider).RequestToChangeIndex(700, false, 0), 0);
    // The request was made on the surface primitive and its effect is read on the processor
    // control, so 700 here means it crossed from one side to the other.
    EXPECT_EQ(AssignmentSides::Index(processorSlider), 700);
}

// The processor control sends its values from the moment it has answered:
// one that arrives before the surface control has taken the answer in is
// newer than the state the answer carries, and is applied after it.
TEST_F(ControlAssignmentTest, AValueThatArrivesWhileTheAnswerIsTakenInIsAppliedAfterItsState)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();
    // Builds the message by which a peer tells a control its new index: the kind word, primitive 0
    // and the index. It is handed straight to Send, so the test decides the exact moment of
    // arrival.
    const auto indexMessage = [](int32_t index) {
        ControlSendDataW_WN message;
        message.ints[KyControlMessage::kWordKind] = KyPrimitiveMessage::kIndex;
        message.ints[KyControlMessage::kWordPrimitive] = 0;
        message.ints[KyPrimitiveMessage::kWordIndex] = index;
        return message;
    };
    // The hook is used for its timing and leaves the answer as it is. It runs inside AssignTo,
    // when the processor control has answered and the surface has not yet loaded the state, so
    // both messages fall into that gap.
    sides_.node.tamperAnswer = [&](OneProcessorSideControlFullAssignDataW3_WN&) {
        surfaceSlider.Implementation().Send(indexMessage(250));
        surfaceSlider.Implementation().Send(indexMessage(260));
    };
    ASSERT_EQ(surfaceSlider.Implementation().AssignTo(AssignmentSides::Handle(processorSlider)), 0);
    // The value tells the order: kIndex would mean that the answer's state overwrote the waiting
    // messages, 250 that they were applied in the wrong order or the second was lost.
    EXPECT_EQ(AssignmentSides::Index(surfaceSlider), 260);

    // Taken in, the control applies what comes at once.
    surfaceSlider.Implementation().Send(indexMessage(300));
    EXPECT_EQ(AssignmentSides::Index(surfaceSlider), 300);
    // An assignment that fails lets the messages through again too.
    sides_.node.tamperAnswer = nullptr;
    sides_.node.raise = true;
    EXPECT_NE(surfaceSlider.Implementation().AssignTo(AssignmentSides::Handle(processorSlider)), 0);
    surfaceSlider.Implementation().Send(indexMessage(310));
    // 310 instead of the earlier 300 shows that the message was applied at once. If a failed
    // assignment left the control holding messages back, the index would stay at 300.
    EXPECT_EQ(AssignmentSides::Index(surfaceSlider), 310);
}

// What AssignTo takes from a processor's answer that differs from the usual
// one: a cut or odd answer loads what it may and reads nothing beyond it.
TEST_F(ControlAssignmentTest, AssignToTakesNoPrimitiveStateTheAnswerDoesNotVouchFor)
{
    // One way to alter the answer before the surface loads it. A null tamper leaves the answer
    // alone, and primitiveLoaded says whether the surface primitive should end with the full
    // table.
    struct Case {
        const char* name;
        std::function<void(OneProcessorSideControlFullAssignDataW3_WN&)> tamper;
        bool primitiveLoaded;
    };
    // The answer for this slider lists one primitive. A count of 1000 still loads that one entry
    // and stops at the end of the list, while a count of 0 or -5 loads nothing although the entry
    // is there. Both the count and the list therefore limit what is read.
    const std::vector<Case> cases = {
        {"unchanged", nullptr, true},
        {"not a plain control", [](auto& data) { data.flag = false; }, false},
        {"valid word 0", [](auto& data) { data.primitives.at(0).tableFlag = 0; }, false},
        {"count 0", [](auto& data) { data.primitiveCount = 0; }, false},
        {"negative count", [](auto& data) { data.primitiveCount = -5; }, false},
        {"count past the list", [](auto& data) { data.primitiveCount = 1000; }, true},
        {"unknown primitive id", [](auto& data) { data.primitives.at(0).primitiveId = 77; }, false},
    };
    // Every case gets its own pair of sliders, so a table or peer left by an earlier case cannot
    // satisfy a later one.
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyControlLegacy& processorSlider = sides_.ProcessorSlider(id);
        // The increment happens here, so the tag set below and the tag compared at the end both
        // use the raised id. In the first case the sliders have id 1 and the tag is t2; in the
        // seventh they have id 7 and the tag is t8.
        KyControlLegacy& surfaceSlider = sides_.SurfaceSlider(id++);
        processorSlider.Implementation().Attributes().SetAttribute(u"Tag", tString(u"t") + tString(1, u'0' + id), 0u);
        // Assigned in every round, also when it is null, so that the hook of the case before does
        // not stay in place.
        sides_.node.tamperAnswer = c.tamper;
        ASSERT_EQ(surfaceSlider.Implementation().AssignTo(AssignmentSides::Handle(processorSlider)), 0);
        // Compares two truth values, so a table that was loaded when it should not be fails the
        // case just as a missing one does.
        EXPECT_EQ(AssignmentSides::TableSize(surfaceSlider) == AssignmentSides::kTableSize, c.primitiveLoaded);
        // The attributes and the peer are taken in every case.
        tString tag;
        surfaceSlider.Implementation().Attributes().GetAttribute(u"Tag", tag);
        EXPECT_EQ(tag, tString(u"t") + tString(1, u'0' + id));
        EXPECT_EQ(AssignmentSides::Peers(surfaceSlider).size(), 1u);
    }
}

TEST_F(ControlAssignmentTest, AssignToRecordsNothingWhenTheCallFailsOrRaises)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();
    ImplKyControl& surface = surfaceSlider.Implementation();

    // A processor control that is not there: the node's answer passes on.
    tRemoteHandleSpec gone = AssignmentSides::Handle(processorSlider);
    // Moving objectKeyA alone leaves the rest of the handle as it was, so the call still goes out
    // and it is the control that cannot be found.
    gone.objectKeyA += 1000;
    EXPECT_NE(surface.AssignTo(gone), 0);
    sides_.node.raise = true;
    // A node that raises does not carry the error out of AssignTo; the caller gets a status
    // instead.
    EXPECT_EQ(surface.AssignTo(AssignmentSides::Handle(processorSlider)), KyStatus::kTargetMissing);

    // Checked once after both failures, so neither of them may have left a peer on either side or
    // a table on the surface.
    EXPECT_TRUE(AssignmentSides::Peers(surfaceSlider).empty());
    EXPECT_TRUE(AssignmentSides::Peers(processorSlider).empty());
    EXPECT_EQ(AssignmentSides::TableSize(surfaceSlider), 0);

    // Without a node nothing is asked.
    KyControlLegacy loose(kCTL_Slider, u"loose");
    EXPECT_EQ(loose.Implementation().AssignTo(AssignmentSides::Handle(processorSlider)), KyStatus::kTargetMissing);
}

// The push direction: the processor control calls FullAssignTo with the surface control's handle.
// The state ends up as after AssignTo, but the processor now records the surface control's full
// id, /Mixer/Fader, where AssignTo leaves it with the simple id, Fader.
TEST_F(ControlAssignmentTest, FullAssignToPushesTheStateAndMarksThePrimitivesAssigned)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();

    ASSERT_EQ(processorSlider.Implementation().FullAssignTo(AssignmentSides::Handle(surfaceSlider)), 0);

    EXPECT_EQ(AssignmentSides::TableSize(surfaceSlider), AssignmentSides::kTableSize);
    EXPECT_EQ(AssignmentSides::Index(surfaceSlider), AssignmentSides::kIndex);
    ASSERT_NE(surfaceSlider.Implementation().FindPrimitiveEntry(0), nullptr);
    EXPECT_EQ(surfaceSlider.Implementation().FindPrimitiveEntry(0)->assigned, 1);
    const std::vector<KyPeerEntry> processorPeers = AssignmentSides::Peers(processorSlider);
    ASSERT_EQ(processorPeers.size(), 1u);
    EXPECT_EQ(processorPeers[0].name, u"/Mixer/Fader");  // the surface control's answer
    const std::vector<KyPeerEntry> surfacePeers = AssignmentSides::Peers(surfaceSlider);
    ASSERT_EQ(surfacePeers.size(), 1u);
    EXPECT_EQ(surfacePeers[0].name, u"/Strip1/Fader");

    // A failing or raising call records nothing more.
    KyControlLegacy& other = sides_.SurfaceSlider(2);
    sides_.node.raise = true;
    EXPECT_EQ(processorSlider.Implementation().FullAssignTo(AssignmentSides::Handle(other)), KyStatus::kTargetMissing);
    EXPECT_EQ(AssignmentSides::Peers(processorSlider).size(), 1u);
    EXPECT_TRUE(AssignmentSides::Peers(other).empty());
}

// A value the processor sets while the surface takes a pushed state in is
// newer than that state and went out before the surface was a peer: once
// the surface is one, it is sent again, straight or in the next batch, also
// for a primitive that sends only changes.
class PushedStateTest : public ::testing::TestWithParam<bool> {
protected:
    // The test parameter picks the path a value takes to the surface: false sends it straight,
    // true leaves it for the next batch.
    static bool Batching() { return GetParam(); }
    // The index records of the processor's next batch.
    static std::vector<int32_t> NextBatchIndexes()
    {
        std::vector<uint8_t> bytes;
        // A return of 0 means there was nothing to write. The tests also count on a call taking
        // out what it writes, and call this helper just to empty the batch before they measure.
        if (KyProcessorBatchSender::GetInstance().WriteBatch(bytes) == 0)
            return {};
        KyBatchLayout::Batch batch;
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(KyBatchLayout::Read(bytes, batch));
        std::vector<int32_t> indexes;
        // Records of other kinds are passed over, so the result compares directly with a list of
        // expected indexes in the order they were written.
        for (const KyBatchLayout::Record& record : batch.records)
            if (record.kind == KyBatchLayout::kIndex)
                indexes.push_back(record.value);
        return indexes;
    }

    // Declared before sides_ because members are constructed in that order: the setting has to be
    // in place when the controls are built, and it outlives them on the way out.
    BatchingSetting batching_{Batching()};
    AssignmentSides sides_;
};

TEST_P(PushedStateTest, AValueSetWhileTheSurfaceTakesTheStateInIsSentAgainOnceItIsAPeer)
{
    // Both kinds of primitive matter. One that sends only changes has already sent 400 by the time
    // the surface becomes a peer, so sending it again cannot depend on the value having changed
    // once more.
    for (const bool changesOnly : {false, true}) {
        SCOPED_TRACE(changesOnly ? "changes only" : "every value");
        // Separate ids give the second round a fresh pair; the surface control of the first round
        // is already a peer of its own processor control.
        const uint32_t id = changesOnly ? 2 : 1;
        KyControlLegacy& processorSlider =
            sides_.ProcessorSlider(id, AssignmentSides::kTableSize, AssignmentSides::kIndex, changesOnly);
        KyControlLegacy& surfaceSlider = sides_.SurfaceSlider(id);
        ImplKyPrimitiveControl& primitive = AssignmentSides::Primitive(processorSlider);
        // Makes sure that the primitive really takes the path the parameter names; otherwise both
        // runs could test the same one unnoticed.
        ASSERT_EQ((primitive.GetFlags() & ImplKyPrimitiveControl::kProcessorBatching) != 0, Batching());
        // The result is dropped on purpose: records from setting up the slider or from the
        // previous round must not mix with the ones expected below.
        NextBatchIndexes();
        // Runs inside FullAssignTo, after the surface has loaded the state and before the
        // processor has recorded it as a peer. It captures locals of this round by reference, so
        // it has to be cleared before the round ends.
        sides_.node.afterSurfaceTookState = [&] {
            // 400 is set with no peer to receive it. In the batched run it leaves in the batch
            // written just below, so the surface can get it only if it is sent a second time; in
            // the straight run that batch stays empty.
            EXPECT_EQ(primitive.SetCurrentIndex(400, 0), 0);
            // A batch leaves before the surface is a peer.
            EXPECT_EQ(NextBatchIndexes(), Batching() ? std::vector<int32_t>{400} : std::vector<int32_t>{});
        };

        ASSERT_EQ(processorSlider.Implementation().FullAssignTo(AssignmentSides::Handle(surfaceSlider)), 0);
        sides_.node.afterSurfaceTookState = nullptr;
        // Batched, 400 has to show up in a second batch, exactly once. Sent straight, it has to be
        // at the surface control by the time FullAssignTo returns.
        if (Batching()) {
            EXPECT_EQ(NextBatchIndexes(), std::vector<int32_t>{400});
        } else {
            EXPECT_EQ(AssignmentSides::Index(surfaceSlider), 400);
            // Later values travel as always.
            EXPECT_EQ(primitive.SetCurrentIndex(410, 0), 0);
            EXPECT_EQ(AssignmentSides::Index(surfaceSlider), 410);
        }
    }
}

// Nothing changed meanwhile: nothing is sent again.
TEST_P(PushedStateTest, AStateThatStillHoldsIsNotSentAgain)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();
    NextBatchIndexes();
    // Taken after both sliders exist, so the comparison covers just the push. The empty batch and
    // the unchanged count together rule out a second send on either path.
    const size_t sendsBefore = sides_.node.controlSends;
    ASSERT_EQ(processorSlider.Implementation().FullAssignTo(AssignmentSides::Handle(surfaceSlider)), 0);
    EXPECT_TRUE(NextBatchIndexes().empty());
    EXPECT_EQ(sides_.node.controlSends, sendsBefore);
}

// Bool() yields false and true, so each test of the suite runs once per path, and the lambda turns
// the parameter into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(StraightAndBatched, PushedStateTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Batched" : "Straight";
                         });

// A caller of AssignToPeerControl cannot tell success from its result: the handle below reaches no
// control and the answer is still 0. The failure shows only in the peer that is missing.
TEST_F(ControlAssignmentTest, SlotTwentyFiveAnswersZeroWhateverTheAssignmentAnswered)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    tRemoteHandleSpec nowhere = AssignmentSides::Handle(processorSlider);
    nowhere.objectKeyA += 1000;
    EXPECT_EQ(processorSlider.Implementation().AssignToPeerControl(nowhere, 0), 0);
    EXPECT_TRUE(AssignmentSides::Peers(processorSlider).empty());

    // The exception to the zero answer: a control marked as an array, here also without a holder,
    // gets kTargetMissing.
    KyControlLegacy array(kCTL_Slider, u"array");
    array.Implementation().SetIsControlArray(true);
    EXPECT_EQ(array.Implementation().AssignToPeerControl(nowhere, 0), KyStatus::kTargetMissing);
}

TEST_F(ControlAssignmentTest, ApplyFullAssignmentRefusesARequesterWithoutNodeOrIndex)
{
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();
    ImplKyControl& surface = surfaceSlider.Implementation();
    // A well-formed attribute blob, written from a separate attribute set that ends with the
    // block. Because the blob itself could be applied, Colour missing afterwards means that the
    // refusal came before any attribute was taken in.
    std::vector<uint8_t> blob;
    {
        KyAttributes source(0x19);
        source.SetAttribute(u"Colour", u"Red", 0u);
        source.MarshalToOctetStream(blob, false);
    }
    // The first handle has node 0 and the second has index 0; the other words are filled in, so
    // each handle is refused for one missing part.
    for (const tRemoteHandleSpec& requester : {tRemoteHandleSpec::Make(0, 5, 1), tRemoteHandleSpec::Make(7, 0, 1)}) {
        std::vector<OneControlAssignmentReplyW> replies;
        tString own;
        EXPECT_EQ(surface.ApplyFullAssignment(requester, 0, replies, 0, u"/P", blob, {}, own),
                  KyStatus::kTargetMissing);
    }
    tString colour;
    // A result other than 0 means the attribute was not found.
    EXPECT_NE(surface.Attributes().GetAttribute(u"Colour", colour), 0);
    EXPECT_TRUE(AssignmentSides::Peers(surfaceSlider).empty());
}

TEST_F(ControlAssignmentTest, ApplyFullAssignmentSetsAssignedFromEachEntrysValidWord)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();
    // Set to 1 beforehand, so the 0 checked below has to come from the call and cannot be the
    // starting value.
    surfaceSlider.Implementation().FindPrimitiveEntry(0)->assigned = 1;

    std::vector<tOnePrimitveAssignmentData> primitives(2);
    // Entry 0 is filled from a real primitive and then loses just its valid word, so nothing else
    // about it can be the reason that it is not loaded.
    ASSERT_EQ(AssignmentSides::Primitive(processorSlider).DescribeForPeer(primitives[0]), 0);
    primitives[0].tableFlag = 0;    // not valid: nothing loaded, not assigned
    primitives[1].primitiveId = 9;  // no such primitive: skipped
    std::vector<OneControlAssignmentReplyW> replies;
    tString own;
    ASSERT_EQ(surfaceSlider.Implementation().ApplyFullAssignment(AssignmentSides::Handle(processorSlider), 0, replies,
                                                                 0, u"/P", {}, primitives, own),
              0);
    EXPECT_EQ(surfaceSlider.Implementation().FindPrimitiveEntry(0)->assigned, 0);
    EXPECT_EQ(AssignmentSides::TableSize(surfaceSlider), 0);
    // One reply per entry that came in, the skipped one included, so a reply can be matched to its
    // entry by position.
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(own, u"/Mixer/Fader");
}

// Slot 36: the attributes of the control always, the primitives' data and
// their attribute lists when the flag is 0; a list shorter than the data
// gives the entries without a list no attributes.
TEST_F(ControlAssignmentTest, AttributeAssignmentAppliesOnlyTheListsThatCame)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();
    KyPrimitiveControlLegacy* second = nullptr;
    std::unique_ptr<KyPrimitiveControlLegacy> extra = KyMakePrimitive(kPRM_Switch);
    // Id 1 makes this primitive the target of data[1]; the slider's own primitive has id 0 and
    // takes data[0].
    extra->SetId(1);
    surfaceSlider.AddPrimitiveControl(*extra);
    ASSERT_EQ(surfaceSlider.GetPrimitive(1, second), 0);

    // Two integer tables of three rows at index 2.
    std::vector<OneControlAssignmentDataW> data(2);
    for (uint32_t i = 0; i < 2; ++i) {
        data[i].primitiveId = static_cast<int32_t>(i);
        data[i].active = 1;
        data[i].tableSize = 3;
        data[i].currentIndex = 2;
        data[i].entries.resize(3);
    }
    std::vector<AllAttributesForOneObjectW> lists(1);  // one list for two entries
    // Kinds of 1 go with the text fields for key and value. The entry for attribute 13 further
    // down leaves its kinds at their defaults and uses the number fields.
    OneFullAttributeW label;
    label.keyKind = 1;
    label.keyText = u"Label";
    label.valueKind = 1;
    label.valueText = u"Gain";
    lists[0].attributes.push_back(label);
    std::vector<OneFullAttributeW> own;
    OneFullAttributeW textKey = label;
    textKey.keyText = u"Mode";
    textKey.valueText = u"Fine";
    own.push_back(textKey);
    OneFullAttributeW reserved;  // attribute 13 is the library's own
    reserved.keyNumber = 13;
    reserved.valueNumber = 99;
    own.push_back(reserved);
    std::vector<OneControlAssignmentReplyW> replies;
    tString answer;

    ASSERT_EQ(surfaceSlider.Implementation().DoFullAssignToAllPrimitivesW(AssignmentSides::Handle(processorSlider), 0,
                                                                          data, replies, 0, u"/P", lists, own, answer),
              0);
    tString mode;
    surfaceSlider.Implementation().Attributes().GetAttribute(u"Mode", mode);
    EXPECT_EQ(mode, u"Fine");
    int32_t objectType = 0;
    surfaceSlider.Implementation().Attributes().GetAttribute(13, objectType);
    // The 99 that was sent for attribute 13 is dropped without failing the call, and the control
    // keeps its own value. Mode from the same list was applied, so one refused entry does not stop
    // the others.
    EXPECT_EQ(objectType, 4);
    tString labelSeen;
    AssignmentSides::Primitive(surfaceSlider).Attributes().GetAttribute(u"Label", labelSeen);
    EXPECT_EQ(labelSeen, u"Gain");
    tString secondLabel;
    EXPECT_NE(second->Implementation().Attributes().GetAttribute(u"Label", secondLabel), 0);
    // The second primitive is assigned although no attribute list came for it: the data and the
    // lists are applied independently.
    EXPECT_EQ(surfaceSlider.Implementation().FindPrimitiveEntry(1)->assigned, 1);
    EXPECT_EQ(AssignmentSides::TableSize(surfaceSlider), 3);
    EXPECT_EQ(AssignmentSides::Index(surfaceSlider), 2);
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(answer, u"/Mixer/Fader");
    EXPECT_EQ(AssignmentSides::Peers(surfaceSlider).size(), 1u);

    // An entry whose assign flag is clear unassigns its primitive.
    data[1].active = 0;
    ASSERT_EQ(surfaceSlider.Implementation().DoFullAssignToAllPrimitivesW(AssignmentSides::Handle(processorSlider), 0,
                                                                          data, replies, 0, u"/P", lists, own, answer),
              0);
    // The same entry gave 1 in the first call, so the change comes from the active word alone.
    EXPECT_EQ(surfaceSlider.Implementation().FindPrimitiveEntry(1)->assigned, 0);
}

TEST_F(ControlAssignmentTest, AssignAttributesToSendsOnlyTheAttributes)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider();
    KyControlLegacy& surfaceSlider = sides_.SurfaceSlider();
    // Numeric keys of the library's own (13, 35, ...) do not travel; 60 does.
    constexpr int32_t kFreeKey = 60;
    processorSlider.Implementation().Attributes().SetAttribute(kFreeKey, 42, 0u);

    EXPECT_EQ(processorSlider.Implementation().AssignAttributesTo(AssignmentSides::Handle(surfaceSlider)), 0);

    // Starts at 0, so the 42 below must have been written by GetAttribute, whose status is not
    // looked at.
    int32_t value = 0;
    surfaceSlider.Implementation().Attributes().GetAttribute(kFreeKey, value);
    EXPECT_EQ(value, 42);
    // Still 0: the primitive's table stays behind. The processor control records the surface as a
    // peer all the same, as the checks after this one show.
    EXPECT_EQ(AssignmentSides::TableSize(surfaceSlider), 0);
    ASSERT_EQ(AssignmentSides::Peers(processorSlider).size(), 1u);
    EXPECT_EQ(AssignmentSides::Peers(processorSlider)[0].name, u"/Mixer/Fader");
}

TEST_F(ControlAssignmentTest, GetFullAssignDataLeavesTheCallersWordsAndRecordsNothing)
{
    KyControlLegacy& processorSlider = sides_.ProcessorSlider(5);
    OneProcessorSideControlFullAssignDataW3_WN data;
    // Both words get values that differ from a fresh struct, so that an overwrite by the call
    // would show.
    data.filled = true;
    data.number2 = 12;
    ASSERT_EQ(processorSlider.Implementation().GetFullAssignData(data), 0);
    EXPECT_TRUE(data.filled);
    EXPECT_EQ(data.number2, 12);
    EXPECT_EQ(data.controlId, 5);
    // False even for this plain slider. AssignTo loads no primitive state from an answer whose
    // flag is false, so data filled by this call alone would not load any.
    EXPECT_FALSE(data.flag);
    EXPECT_EQ(data.fullPersistenceId, u"/Strip1/Fader");
    EXPECT_EQ(data.controlType, kCTL_Slider);
    // Checked together with the size of the list before element 0 is read.
    ASSERT_EQ(data.primitiveCount, 1);
    ASSERT_EQ(data.primitives.size(), 1u);
    EXPECT_EQ(data.primitives[0].tableFlag, 1);
    EXPECT_EQ(data.objectKeyA, processorSlider.Implementation().GetRemoteHandle().index);
    // Reading the state does not make anyone a peer, unlike AssignTo, which leaves an entry on
    // both sides.
    EXPECT_TRUE(AssignmentSides::Peers(processorSlider).empty());

    // Without a holder the state cannot be described, and the status is kNotInThisState, where
    // AssignTo on such a control answers kTargetMissing.
    KyControlLegacy loose(kCTL_Slider, u"loose");
    EXPECT_EQ(loose.Implementation().GetFullAssignData(data), KyStatus::kNotInThisState);
}

}  // namespace
