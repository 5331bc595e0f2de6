// Processors and surfaces as containers: controls join and leave through
// their membership lists, lookups by index, names from the node's prefixes.
#include <gtest/gtest.h>

#include <memory>

#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"

namespace {

// Both kinds of holder, so that each test runs on a processor and a surface.
template <class Holder>
class HolderTest : public ::testing::Test {};
using Holders = ::testing::Types<KyProcessorLegacy, KySurfaceLegacy>;
// Each typed test below is built once for a processor and once for a surface, so it may use only
// what both offer: adding and removing controls, names, node attachment and index lookups. What
// differs between the two, above all what a control is told when it is removed, is checked in the
// separate tests after them.
TYPED_TEST_SUITE(HolderTest, Holders);

// An overload for each holder type lets the typed tests call HeldCount with either one. The count
// starts at -1, so a call that leaves it unset cannot be mistaken for an empty holder.
int32_t HeldCount(KyProcessorLegacy& holder)
{
    int32_t count = -1;
    holder.Implementation().GetContainedControlCount(count);
    return count;
}
int32_t HeldCount(KySurfaceLegacy& holder)
{
    int32_t count = -1;
    holder.Implementation().GetContainedControlCount(count);
    return count;
}

}  // namespace

// Adding the same control again is accepted and counted: control, other, control makes three held
// and two entries in the control's own membership list. Destroying the control must clear both
// places, leaving only other.
TYPED_TEST(HolderTest, ADestroyedControlLeavesItsHolderEveryTimeItWasAdded)
{
    TypeParam holder;
    auto control = std::make_unique<RecordingControl>();
    RecordingControl other(2);
    ASSERT_EQ(holder.AddControl(*control), 0);
    ASSERT_EQ(holder.AddControl(other), 0);
    ASSERT_EQ(holder.AddControl(*control), 0);
    EXPECT_EQ(HeldCount(holder), 3);
    EXPECT_EQ(control->GetMembershipList().Entries().size(), 2u);

    // The control is destroyed while the holder is alive, which is why it sits in a unique_ptr and
    // not on the stack like other.
    control.reset();

    std::vector<KyContainerControl*> held;
    holder.GetContainedControls(held);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0], &other);
}

// The reverse of the previous case: the inner scope ends the holder while the control lives on.
// The control must then have no membership entry, no attachment and no pointer to the node.
TYPED_TEST(HolderTest, ADestroyedHolderLeavesItsControlsMembershipLists)
{
    LoopbackNode node;
    RecordingControl control;
    {
        TypeParam holder;
        // Attached before the control is added, so the node id checked below can only have come to
        // the control through AddControl.
        holder.Implementation().AttachNode(&node, static_cast<uint32_t>(node.GetNodeId()));
        holder.AddControl(control);
        EXPECT_EQ(control.ControlImplementation().GetNodeId(), static_cast<uint32_t>(node.GetNodeId()));
        EXPECT_EQ(control.GetMembershipList().Entries().size(), 1u);
        EXPECT_EQ(control.ControlImplementation().GetAttachmentCount(), 1);
    }
    EXPECT_TRUE(control.GetMembershipList().Entries().empty());
    EXPECT_EQ(control.ControlImplementation().GetAttachmentCount(), 0);
    EXPECT_EQ(control.ControlImplementation().GetNode(), nullptr);
}

// The answer is 20 both for a holder with no controls and for one that holds only others. A
// removal that succeeds also takes the holder out of the control's membership list, and repeating
// it answers 20 again.
TYPED_TEST(HolderTest, RemovingAControlNotHeldAnswers20)
{
    TypeParam holder;
    RecordingControl held(1);
    RecordingControl stranger(2);
    EXPECT_EQ(holder.RemoveControl(held), 20);  // holds none
    holder.AddControl(held);
    EXPECT_EQ(holder.RemoveControl(stranger), 20);
    EXPECT_EQ(holder.RemoveControl(held), 0);
    EXPECT_EQ(HeldCount(holder), 0);
    EXPECT_TRUE(held.GetMembershipList().Entries().empty());
    EXPECT_EQ(holder.RemoveControl(held), 20);
}

TYPED_TEST(HolderTest, IndexLookupsOutsideTheListAnswer9WithACleanHandle)
{
    LoopbackNode node;
    TypeParam holder;
    holder.Implementation().AttachNode(&node, static_cast<uint32_t>(node.GetNodeId()));
    RecordingControl first(1);
    RecordingControl second(2);
    holder.AddControl(first);
    holder.AddControl(second);

    // Two controls are held, so 0 and 1 are valid and 2 is the first index past the end.
    for (int32_t index : {-1, 2, 1000}) {
        // Filled beforehand so that the IsEmpty check proves the failing lookup cleared the
        // handle, and not merely that it left it alone.
        tRemoteHandleSpec spec = tRemoteHandleSpec::Make(7, 7, 7);
        EXPECT_EQ(holder.Implementation().GetOneContainedControlByIndex(index, spec), 9) << index;
        EXPECT_TRUE(spec.IsEmpty()) << index;
    }
    tRemoteHandleSpec spec;
    // Index 1 is the second control added. The handle combines the node's id with the index and
    // serial of the control's own remote handle.
    ASSERT_EQ(holder.Implementation().GetOneContainedControlByIndex(1, spec), 0);
    EXPECT_EQ(spec.nodeId, node.GetNodeId());
    EXPECT_EQ(spec.objectKeyA, second.ControlImplementation().GetRemoteHandle().index);
    EXPECT_EQ(spec.objectKeyB, second.ControlImplementation().GetRemoteHandle().serial);

    // Looking up by id answers 0 and leaves the handle as it was sent.
    tRemoteHandleSpec untouched = tRemoteHandleSpec::Make(5, 6, 7);
    EXPECT_EQ(holder.Implementation().GetOneContainedControlByID(1, untouched), 0);
    EXPECT_EQ(untouched.objectKeyA, 6);
}

// A full name is the node's prefix, a slash and the holder's own name, and the slash stays when
// the prefix is empty. In these calls attribute 4 reads the full persistence id, 6 the user
// visible name and 2 the friendly name.
TYPED_TEST(HolderTest, FullNamesFollowTheNodesPrefixesAndReachTheControls)
{
    TypeParam holder;
    RecordingControl control;
    holder.AddControl(control);
    auto& implementation = holder.Implementation();
    tString text;

    holder.SetPersistenceID(u"Strip");
    implementation.GetStringAttributeW(4, text);
    EXPECT_EQ(text, u"/Strip");  // no prefix yet
    EXPECT_EQ(control.persistencePrefix, u"/Strip");

    // The control has been held since before these prefixes were set, so a change of prefix must
    // rebuild the holder's full name and pass it on: "/Strip" becomes "App/Strip" in both places.
    implementation.SetNodeInternalNamePrefix(u"Int");
    implementation.SetNodePersistencePrefix(u"App");
    implementation.SetNodeFriendlyNamePrefix(u"Friendly");
    implementation.SetNodeUserVisibleNamePrefix(u"Shown");
    implementation.GetStringAttributeW(4, text);
    EXPECT_EQ(text, u"App/Strip");
    EXPECT_EQ(control.persistencePrefix, u"App/Strip");

    holder.SetUserVisibleName(u"Channel 1");
    implementation.GetStringAttributeW(6, text);
    EXPECT_EQ(text, u"Shown/Channel 1");
    EXPECT_EQ(control.userVisiblePrefix, u"Shown/Channel 1");

    // Friendly names are not passed on.
    const tString before = control.persistencePrefix;
    holder.SetSimpleFriendlyName(u"Fader bank");
    implementation.GetStringAttributeW(2, text);
    EXPECT_EQ(text, u"Friendly/Fader bank");
    EXPECT_EQ(control.persistencePrefix, before);

    // A control added later starts with the names as they stand.
    RecordingControl later(2);
    holder.AddControl(later);
    EXPECT_EQ(later.persistencePrefix, u"App/Strip");
    EXPECT_EQ(later.userVisiblePrefix, u"Shown/Channel 1");
}

// The list of calls is compared as a whole, so the order counts and any further call fails the
// test. It also shows that AddControl records none of its own.
TEST(ImplKyProcessorTest, RemovingAControlFreezesAndDetachesIt)
{
    KyProcessorLegacy processor;
    RecordingControl control;
    processor.AddControl(control);
    EXPECT_EQ(control.parentProcessor, &processor);
    ASSERT_EQ(processor.RemoveControl(control), 0);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"Freeze", "FreezeForPeers", "DetachUnlessSuppressed"}));
    EXPECT_EQ(control.ControlImplementation().GetAttachmentCount(), 0);
}

// A surface takes another path than a processor: the control gets this single request and none of
// the freeze or detach calls.
TEST(ImplKySurfaceTest, RemovingAControlAsksItsProcessorControlToDropIt)
{
    KySurfaceLegacy surface;
    RecordingControl control;
    surface.AddControl(control);
    EXPECT_EQ(control.parentSurface, &surface);
    ASSERT_EQ(surface.RemoveControl(control), 0);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"UnassignThisRemoteSurfaceControl"}));
}

// Lookups by layout name or control type answer the first match in the order of adding. fader and
// second share the value 12, and the record comes back with id 2, that of fader; for type 3 it is
// id 1, the first control held.
TEST(ImplKyProcessorTest, LayoutAndTypeLookups)
{
    KyProcessorLegacy processor;
    RecordingControl unnamed(1);
    RecordingControl fader(2, 12);
    RecordingControl second(3, 12);
    processor.AddControl(unnamed);
    processor.AddControl(fader);
    processor.AddControl(second);
    DOF_RAZEV_Types::OneKyControlEntryW_WN record;
    ASSERT_EQ(processor.Implementation().GetContainedControlByLayoutName(12, record), 0);
    EXPECT_EQ(record.controlId, 2);
    EXPECT_EQ(record.matchKey, 12);
    EXPECT_EQ(processor.Implementation().GetContainedControlByLayoutName(0, record), 20);  // none has 0 set
    ASSERT_EQ(processor.Implementation().GetContainedControlByControlType(3, record), 0);
    EXPECT_EQ(record.controlId, 1);
    EXPECT_EQ(processor.Implementation().GetContainedControlByControlType(4, record), 20);

    std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> all;
    processor.Implementation().GetAllContainedControls(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].objectKeyA, second.ControlImplementation().GetRemoteHandle().index);
    // The expected value does not fit a positive int32_t, so the cast turns it into the negative
    // number that the method returns.
    EXPECT_EQ(processor.Implementation().AssignToSurface(tRemoteHandleSpec::Make(1, 2, 3)),
              static_cast<int32_t>(0x80004005));
}

// On joining, the node's simple persistence id becomes the prefix of the processor's full one, and
// both the new name and the node reach a control that was added earlier. "ProcApp" and "Strip1"
// give "ProcApp/Strip1".
TEST(ImplKyContainerRegistrationTest, RegistrationGivesThePrefixesAndTheNode)
{
    LoopbackNode node;
    node.Attributes().SetAttribute(kATR_SimplePersistenceID, tString(u"ProcApp"), 0u);
    node.Attributes().SetAttribute(kATR_SimpleUserVisibleName, tString(u"Mixer"), 0u);
    KyProcessorLegacy processor;
    processor.SetPersistenceID(u"Strip1");
    RecordingControl control;
    processor.AddControl(control);

    processor.Implementation().JoinNode(node);
    tString full;
    processor.Implementation().GetStringAttributeW(kATR_FullPersistenceID, full);
    EXPECT_EQ(full, u"ProcApp/Strip1");
    EXPECT_EQ(control.persistencePrefix, u"ProcApp/Strip1");
    EXPECT_EQ(processor.Implementation().GetNodeId(), static_cast<uint32_t>(node.GetNodeId()));
    EXPECT_EQ(control.ControlImplementation().GetNode(), &node);  // the node reaches the controls

    node.Attributes().SetAttribute(kATR_SimplePersistenceID, tString(u"Renamed"), 0u);
    // Has the processor take up the node's names again: the prefix changes to "Renamed" while its
    // own part, "Strip1", stays.
    processor.Implementation().FollowNodeNames(node);
    processor.Implementation().GetStringAttributeW(kATR_FullPersistenceID, full);
    EXPECT_EQ(full, u"Renamed/Strip1");

    // The processor still holds the control, so leaving the node has to detach the control as
    // well, exactly once.
    processor.Implementation().LeaveNode(false);
    EXPECT_EQ(processor.Implementation().GetNode(), nullptr);
    EXPECT_EQ(control.Count("DetachUnlessSuppressed"), 1);
}
