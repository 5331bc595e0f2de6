// The matching rule of one-shot assignment, from both sides.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/model/KyLayoutMatch.h"

namespace {

DOF_RAZEV_Types::OneKyControlEntryW_WN SurfaceControl(int32_t code)
{
    // Only the code is filled in; the entry's other fields keep the values default construction
    // gives them.
    DOF_RAZEV_Types::OneKyControlEntryW_WN entry;
    entry.matchKey = code;
    return entry;
}

}  // namespace

// Each row builds a fresh container, matches it against a plain list of surface entries and
// compares the resulting pairs in sequence. For the codes {9, 2} on both sides, code 2 sits at
// position 1 and comes first, so the result is (1, 1) and then (0, 0), not the order in which the
// controls were added.
TEST(KyLayoutMatchTest, ProcessorControlsMeetSurfaceControlsByCode)
{
    struct Case {
        const char* name;
        std::vector<int32_t> processorCodes;  // in the order added
        int32_t rule;
        std::vector<int32_t> surfaceCodes;
        // per match: (processor control position, surface position), in code order
        std::vector<std::pair<size_t, size_t>> matches;
    };
    const std::vector<Case> cases = {
        {"code 0 takes part under rule 0", {0, 5}, 0, {5, 0}, {{0, 1}, {1, 0}}},
        {"code 0 takes part under rule 1", {0}, 1, {0}, {{0, 0}}},
        {"code 0 stays out under rule 2", {0, 5}, 2, {0, 5}, {{1, 1}}},
        {"the first of two equal codes wins", {7, 7}, 0, {7, 7}, {{0, 0}}},
        {"each surface control is used once", {3, 4}, 0, {3}, {{0, 0}}},
        {"ascending code order", {9, 2}, 0, {9, 2}, {{1, 1}, {0, 0}}},
        {"no partner, no match", {6}, 0, {1, 2}, {}},
    };
    for (const Case& c : cases) {
        KyControlContainer container("test");
        std::vector<std::unique_ptr<RecordingControl>> controls;
        for (size_t i = 0; i < c.processorCodes.size(); ++i) {
            // Ids count up from 1, so the controls of a row differ in id even where their codes
            // are equal, as with {7, 7}.
            controls.push_back(std::make_unique<RecordingControl>(uint32_t(i + 1), c.processorCodes[i]));
            auto entry = std::make_unique<KyContainedControl>();
            // The entry holds a plain pointer; the control itself stays owned by the vector above.
            entry->control = controls.back().get();
            container.Append(std::move(entry));
        }
        std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> surface;
        for (int32_t code : c.surfaceCodes)
            surface.push_back(SurfaceControl(code));
        KyLayoutMatch::LayoutMap map;
        KyLayoutMatch::BuildLayoutMap(container, map);
        const std::vector<KyLayoutMatch::Match> matches = KyLayoutMatch::MatchProcessorControls(map, c.rule, surface);
        // The sizes must agree before the loop, which indexes the expected pairs by the position
        // of the actual ones.
        ASSERT_EQ(matches.size(), c.matches.size()) << c.name;
        for (size_t i = 0; i < matches.size(); ++i) {
            // Comparing addresses tells two controls with the same code apart, which comparing
            // codes could not.
            EXPECT_EQ(matches[i].control, controls[c.matches[i].first].get()) << c.name;
            EXPECT_EQ(matches[i].surfacePosition, c.matches[i].second) << c.name;
        }
        // The vector of controls is declared after the container and is destroyed first, so the
        // entries are dropped while the controls they point to still exist.
        container.Clear();
    }
}

// The surface side asks for one control at a time and remembers the taken ones in the vector of
// flags. For code 4 the candidates sit at positions 0, 1 and 2: the idless one is passed over, the
// next two are handed out in turn, and the third request finds nothing left.
TEST(KyLayoutMatchTest, SurfaceSideSkipsUsedAndIdlessControlsAndThoseBeyondThePlaces)
{
    KyControlContainer container("test");
    RecordingControl idless(KyContainerControl::kNoControlId, 4);
    RecordingControl first(1, 4);
    RecordingControl second(2, 4);
    RecordingControl beyond(3, 8);
    for (RecordingControl* control : {&idless, &first, &second, &beyond}) {
        auto entry = std::make_unique<KyContainedControl>();
        entry->control = control;
        container.Append(std::move(entry));
    }
    // The size of this vector sets how many positions are searched. The control with code 8 sits
    // at position 3, so the last call below misses it although its code fits.
    std::vector<bool> used(3, false);  // the fourth control is not considered
    EXPECT_EQ(KyLayoutMatch::MatchSurfaceControl(container, 4, 0, used), &first);
    EXPECT_EQ(KyLayoutMatch::MatchSurfaceControl(container, 4, 0, used), &second);
    EXPECT_EQ(KyLayoutMatch::MatchSurfaceControl(container, 4, 0, used), nullptr);
    EXPECT_EQ(KyLayoutMatch::MatchSurfaceControl(container, 8, 0, used), nullptr);
    container.Clear();
}

// Runs the rule through a whole assignment. Code 12 exists on both sides and is the one pair;
// codes 20 and 99 have no partner, so their controls must see no assignment call at all.
TEST(KyLayoutMatchTest, OneShotAssignmentFromTheProcessorRecordsTheSurface)
{
    LoopbackNode node;
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
    processor.Implementation().AttachNode(&node, nodeId);
    surface.Implementation().AttachNode(&node, nodeId);
    RecordingControl processorFader(1, 12);
    RecordingControl processorKnob(2, 20);
    RecordingControl surfaceFader(7, 12);
    RecordingControl surfaceOther(8, 99);
    processor.AddControl(processorFader);
    processor.AddControl(processorKnob);
    surface.AddControl(surfaceFader);
    surface.AddControl(surfaceOther);

    // The caller collects the surface's control entries and its handle beforehand and passes both
    // to the processor.
    std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> surfaceControls;
    surface.Implementation().GetAllContainedControls(surfaceControls);
    tRemoteHandleSpec surfaceHandle;
    ASSERT_EQ(surface.Implementation().GetRemoteHandleSpec(surfaceHandle), 0);
    ASSERT_EQ(processor.Implementation().AssignToSurfaceEnhanced(surfaceHandle, surfaceControls), 0);

    // One matched pair means one request for assignment data on the processor's control, one
    // application on the surface's control and one remote member recorded back on the processor's
    // control.
    EXPECT_EQ(processorFader.Count("GetFullAssignData"), 1);
    EXPECT_EQ(processorKnob.Count("GetFullAssignData"), 0);
    EXPECT_EQ(surfaceFader.Count("ApplyFullAssignment"), 1);
    EXPECT_EQ(surfaceOther.Count("ApplyFullAssignment"), 0);
    EXPECT_EQ(processorFader.Count("RecordRemoteMember"), 1);
    // The link must be known at both ends: the processor lists the surface under the index from
    // its handle, and the surface lists the processor under the index of its own.
    KyPeerList processorPeers;
    processor.Implementation().GetPeers(processorPeers);
    ASSERT_EQ(processorPeers.Count(), 1u);
    EXPECT_EQ(processorPeers.Entries()[0].index, surfaceHandle.objectKeyA);
    KyPeerList surfacePeers;
    surface.Implementation().GetPeers(surfacePeers);
    ASSERT_EQ(surfacePeers.Count(), 1u);
    EXPECT_EQ(surfacePeers.Entries()[0].index, processor.Implementation().GetRemoteHandle().index);

    // An empty handle is refused with 29 even though the control entries passed with it are the
    // ones that worked before.
    EXPECT_EQ(processor.Implementation().AssignToSurfaceEnhanced(tRemoteHandleSpec{}, surfaceControls), 29);
}
