// A surface-side node receiving the group messages of its peer: mirrors are
// made, filled, given a master and destroyed, and the client hears of each
// through event 53; members resolve to the node's surfaces assigned to the
// remote objects; messages shorter than their subtype needs, or whose
// counts do not fit their words, change nothing; a push request is answered
// to the node that sent it.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyGroupLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyMembershipList.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeClient.h"

namespace {

using DOF_RAZEV_Types::BackdoorSendData;
using KyDOF::BonjORB;

// The fixture's callback drops the other events, such as those that registering the surfaces may
// raise.
constexpr int32_t kGroupEvent = 53;
// First word of every remote handle built here. A handle is three words; in this data the last is
// 2 for groups and 1 for processors.
constexpr int32_t kRemoteNode = 0x5151;
// The remote group's handle and two remote processors.
const std::vector<int32_t> kGroupHandle = {kRemoteNode, 40, 2};
const std::vector<int32_t> kFirstProcessor = {kRemoteNode, 11, 1};
const std::vector<int32_t> kSecondProcessor = {kRemoteNode, 12, 1};

// A node whose manager records the targets of the pushes it is asked for.
class PushRecordingManager : public KyRelationshipManager {
public:
    // The targets go into a vector owned by the node, because the test can reach the node's member
    // directly but sees the manager only as its base type.
    PushRecordingManager(KyNodeLegacy& node, std::vector<int32_t>& targets)
        : KyRelationshipManager(node), targets_(targets)
    {}
    // The base version is not called, so a push request leaves a trace in the vector and nothing
    // else happens.
    void PushAllGroups(int32_t target) override { targets_.push_back(target); }

private:
    std::vector<int32_t>& targets_;
};

class PushRecordingNode : public KyNodeLegacy {
public:
    std::vector<int32_t> pushTargets;

protected:
    // Being virtual, this is reached only when the manager is made after the base constructor has
    // finished; a call from within that constructor would pick the base version.
    std::unique_ptr<KyRelationshipManager> MakeRelationshipManager() override
    {
        return std::make_unique<PushRecordingManager>(*this, pushTargets);
    }
};

// Builds a record the way a peer sends it. The handles are laid end to end in `integers` without
// counts or separators, followed by `more`. A member list for the group with the second processor
// thus becomes 0x5151, 40, 2, 0x5151, 12, 1, and the receiver has to cut it into threes by itself.
BackdoorSendData Message(int32_t subtype, int32_t value, std::vector<tString> texts,
                         std::vector<std::vector<int32_t>> handles, std::vector<int32_t> more = {})
{
    BackdoorSendData record;
    // The third value is the field that subtypes 12 and 7 use as their member count. The fourth is
    // always 0 here; a test that needs another value sets it afterwards.
    record.values = {14, subtype, value, 0};
    record.texts = std::move(texts);
    for (const auto& handle : handles)
        record.integers.insert(record.integers.end(), handle.begin(), handle.end());
    record.integers.insert(record.integers.end(), more.begin(), more.end());
    return record;
}

class KyNodeGroupMessagesTest : public ::testing::Test {
protected:
    // BonjORB comes first and the node next, then the surfaces that register with it. The checks
    // use EXPECT because fatal assertions cannot be used in a constructor.
    KyNodeGroupMessagesTest()
    {
        BonjORB::Create(std::make_unique<FakeDNSSD>());
        node_ = std::make_unique<PushRecordingNode>();
        node_->RegisterNodeCallback(
            [this](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads& payloads, int32_t&) {
                if (event != kGroupEvent)
                    return;
                // Each event becomes "name subtype", with " change" added when the third payload
                // is an attribute change. An event without a name keeps the leading space, as in "
                // 5".
                std::string seen;
                if (payloads[0].kind == kPayloadWideText) {
                    const auto* name = static_cast<const tString*>(payloads[0].data);
                    // Narrows unit by unit, which is enough for the plain ASCII names used in
                    // these tests.
                    seen.assign(name->begin(), name->end());
                }
                // Read without a look at its kind: event 53 must carry the subtype as a number in
                // its second payload.
                seen += " " + std::to_string(*static_cast<const int32_t*>(payloads[1].data));
                if (payloads[2].kind == kPayloadAttributeChange)
                    seen += " change";
                events_.push_back(seen);
            });
        first_ = std::make_unique<KySurfaceLegacy>();
        second_ = std::make_unique<KySurfaceLegacy>();
        EXPECT_EQ(node_->RegisterSurface(*first_), 0);
        EXPECT_EQ(node_->RegisterSurface(*second_), 0);
        // Each surface is assigned to one remote processor.
        first_->Implementation().AddPeer(kFirstProcessor[0], kFirstProcessor[1], kFirstProcessor[2]);
        // This link is what lets a message name a local surface: the handle 0x5151, 12, 1 now
        // resolves to `second_`.
        second_->Implementation().AddPeer(kSecondProcessor[0], kSecondProcessor[1], kSecondProcessor[2]);
    }
    // Surfaces go before the node they are registered with, and BonjORB goes last. Resetting a
    // pointer that a test has already emptied does nothing, so tests may destroy the surfaces
    // early.
    ~KyNodeGroupMessagesTest() override
    {
        first_.reset();
        second_.reset();
        node_.reset();
        BonjORB::Destroy();
    }

    // Hands the record straight to the node's message entry, as if it had just arrived from the
    // peer.
    void Receive(int32_t code, const BackdoorSendData& record) { node_->GetAppNode().SendNodeMessage(code, record); }
    void Receive(const BackdoorSendData& record) { Receive(14, record); }

    KyRelationshipManager& Manager() { return node_->GetRelationshipManager(); }

    // Looks the group up afresh at each call. The pointer starts as null, so a handle that finds
    // no group gives null.
    KyGroupLegacy* Mirror()
    {
        KyGroupLegacy* group = nullptr;
        Manager().GetGroupByRemoteHandle(kGroupHandle[0], kGroupHandle[1], kGroupHandle[2], group);
        return group;
    }

    // Creates the mirror by message, then clears the events, so a test's own list does not begin
    // with "Drums 2".
    KyGroupLegacy& MadeMirror()
    {
        Receive(Message(2, 0, {u"Drums"}, {kGroupHandle}));
        KyGroupLegacy* group = Mirror();
        EXPECT_NE(group, nullptr);
        events_.clear();
        return *group;
    }

    // Converts to the element type of Members(), so that one comparison checks both which surfaces
    // are members and their order.
    std::vector<KyCommonLegacy*> Surfaces(std::initializer_list<KySurfaceLegacy*> surfaces)
    {
        return {surfaces.begin(), surfaces.end()};
    }

    KyTestSettingsHome home_;
    std::unique_ptr<PushRecordingNode> node_;
    std::unique_ptr<KySurfaceLegacy> first_;
    std::unique_ptr<KySurfaceLegacy> second_;
    std::vector<std::string> events_;
};

TEST_F(KyNodeGroupMessagesTest, AMirrorIsMadeFilledGivenAMasterAndDestroyed)
{
    Receive(Message(2, 0, {u"Drums"}, {kGroupHandle}));
    KyGroupLegacy* group = Mirror();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->IsOrigin());
    EXPECT_EQ(group->Name(), u"Drums");

    // The value field is the count, 2, matching the two handles after the group's. They are sent
    // second before first to show that the order of the message is kept.
    Receive(Message(12, 2, {}, {kGroupHandle, kSecondProcessor, kFirstProcessor}));
    EXPECT_EQ(group->Members(), Surfaces({second_.get(), first_.get()}));

    // The master's handle follows the group's; the value field says nothing.
    Receive(Message(14, 0, {}, {kGroupHandle, kFirstProcessor}));
    EXPECT_EQ(group->Master(), first_.get());

    // The event for this message already reads "Perc 11", so the change is applied before the
    // client is told.
    Receive(Message(11, 0, {u"Perc"}, {kGroupHandle}));
    Receive(Message(10, 0, {}, {kGroupHandle}, {1}));
    bool active = false;
    group->GetActive(active);
    EXPECT_TRUE(active);

    Receive(Message(15, 0, {}, {kGroupHandle}));
    EXPECT_EQ(group->Master(), nullptr);
    Receive(Message(13, 0, {}, {kGroupHandle}));
    EXPECT_TRUE(group->Members().empty());

    Receive(Message(4, 0, {}, {kGroupHandle}));
    EXPECT_EQ(Mirror(), nullptr);
    // The last entry still has its name: for subtype 4 the client hears which group went, although
    // the mirror can no longer be looked up.
    EXPECT_EQ(events_, (std::vector<std::string>{"Drums 2", "Drums 12", "Drums 14", "Perc 11", "Perc 10", "Perc 15",
                                                 "Perc 13", "Perc 4"}));
}

TEST_F(KyNodeGroupMessagesTest, AMemberListThatDoesNotFitItsCountChangesNothingButIsAnnounced)
{
    KyGroupLegacy& group = MadeMirror();
    Receive(Message(12, 1, {}, {kGroupHandle, kFirstProcessor}));
    ASSERT_EQ(group.Members(), Surfaces({first_.get()}));

    // Three words follow the group's handle, room for exactly one member. A count of 2 would need
    // six; 0 and -1 do not match either; the two extremes do not fit in 32 bits once multiplied by
    // three, so a careless check could wrap around.
    for (const int32_t count : {2, 0, -1, INT_MAX, INT_MIN})
        Receive(Message(12, count, {}, {kGroupHandle, kSecondProcessor}));
    EXPECT_EQ(group.Members(), Surfaces({first_.get()}));
    // One event for the list that fitted and five for those that did not: the group was found each
    // time, so each is announced.
    EXPECT_EQ(events_.size(), 6u);
}

TEST_F(KyNodeGroupMessagesTest, MessagesTooShortForTheirSubtypeAreIgnored)
{
    KyGroupLegacy& group = MadeMirror();
    // Gives the group a member, so that a broken message that emptied the list would be noticed at
    // the end.
    Receive(Message(12, 1, {}, {kGroupHandle, kFirstProcessor}));
    events_.clear();

    const std::vector<int32_t> shortHandle = {kGroupHandle[0], kGroupHandle[1]};
    struct Case {
        const char* what;
        BackdoorSendData record;
        // Just the cut master handle sets this: the group's own three words are complete, so the
        // group is found and event 14 is raised, but the two words left do not make a handle.
        bool announced = false;  // the group was found, the change not applied
    };
    // Handles 41 and 42 differ from the mirror's 40, so a group made by mistake would raise the
    // count checked after the loop. The two attribute rows split the need: one has the texts but
    // not the words, the other the words but not the texts.
    const std::vector<Case> cases = {
        {"creation without name", Message(2, 0, {}, {{kRemoteNode, 41, 2}})},
        {"creation with two names", Message(2, 0, {u"A", u"B"}, {{kRemoteNode, 41, 2}})},
        {"creation with a short handle", Message(2, 0, {u"A"}, {}, {kRemoteNode, 41})},
        {"destruction with a short handle", Message(4, 0, {}, {}, shortHandle)},
        {"active flag missing", Message(10, 0, {}, {kGroupHandle})},
        {"name missing", Message(11, 0, {}, {kGroupHandle})},
        {"members with a short handle", Message(12, 0, {}, {}, shortHandle)},
        {"master handle cut short", Message(14, 0, {}, {kGroupHandle}, {kRemoteNode, 11}), true},
        {"attribute without its words", Message(16, 0, {u"key", u"value"}, {kGroupHandle})},
        {"text attribute without texts", Message(16, 1, {}, {kGroupHandle}, {1, 2})},
        {"a pushed group without name", Message(7, 0, {}, {{kRemoteNode, 42, 2}})},
        {"an unknown group", Message(13, 0, {}, {{kRemoteNode, 99, 2}})},
    };
    for (const Case& c : cases) {
        Receive(c.record);
        EXPECT_EQ(events_, c.announced ? std::vector<std::string>{"Drums 14"} : std::vector<std::string>{}) << c.what;
        events_.clear();
    }
    // Checked after all rows together: still one group, with its name and member as before and no
    // master, although one master message got as far as its event.
    EXPECT_EQ(Manager().GetAllGroups().size(), 1u);
    EXPECT_EQ(group.Name(), u"Drums");
    EXPECT_EQ(group.Members(), Surfaces({first_.get()}));
    EXPECT_EQ(group.Master(), nullptr);
}

TEST_F(KyNodeGroupMessagesTest, APushedGroupCarriesItsMasterAndUpdatesAMirrorThatExists)
{
    // Members, then the master after them.
    Receive(Message(7, 1, {u"Drums"}, {kGroupHandle, kSecondProcessor, kFirstProcessor}));
    KyGroupLegacy* group = Mirror();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Members(), Surfaces({second_.get()}));
    EXPECT_EQ(group->Master(), first_.get());

    // Pushed again with other members and no master.
    Receive(Message(7, 1, {u"Drums"}, {kGroupHandle, kFirstProcessor}));
    // The same object is expected, not an equal one: a repeated push updates the mirror in place,
    // so pointers held to it stay good.
    EXPECT_EQ(Mirror(), group);
    // The member list is replaced, not added to: the second surface from the first push is gone.
    EXPECT_EQ(group->Members(), Surfaces({first_.get()}));
    EXPECT_EQ(Manager().GetAllGroups().size(), 1u);
    // A pushed group is announced as subtype 2 rather than 7, also when the mirror already
    // existed.
    EXPECT_EQ(events_, (std::vector<std::string>{"Drums 2", "Drums 2"}));
}

TEST_F(KyNodeGroupMessagesTest, AnAttributeChangeIsAppliedAndAnnouncedWithTheChange)
{
    KyGroupLegacy& group = MadeMirror();
    // Here the first text names the attribute and the second word after the handle, 7, is its
    // value.
    Receive(Message(16, 1, {u"colour", u""}, {kGroupHandle}, {0, 7}));
    int32_t value = 0;
    ASSERT_EQ(group.GetAttribute(tString(u"colour"), value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(events_, (std::vector<std::string>{"Drums 16 change"}));
}

// A peer may change any attribute of a group, its TUID too: the group still
// unlinks its members and master when it goes, and the surfaces that outlive
// it touch nothing of it.
TEST_F(KyNodeGroupMessagesTest, AGroupWhoseTUIDChangedLeavesNoEntryBehind)
{
    struct Case {
        const char* what;
        BackdoorSendData change;
    };
    BackdoorSendData asText = Message(16, 0, {u"", u"renamed"}, {kGroupHandle}, {0, 0});
    // With 1 in the fourth value, the second text, "renamed", is taken as the new value instead of
    // the number.
    asText.values[3] = 1;
    const std::vector<Case> cases = {
        {"a number", Message(16, 0, {}, {kGroupHandle}, {0, 12})},
        {"a text", asText},
    };
    // The group is destroyed at the end of each round, so the next one can create it again under
    // the same handle.
    for (const Case& c : cases) {
        KyGroupLegacy& group = MadeMirror();
        tString before;
        ASSERT_EQ(group.GetAttribute(KyCommonLegacy::kTUIDKey, before), 0);
        // Both surfaces become members and the second becomes master too, so there are links of
        // both sorts to undo.
        Receive(Message(12, 2, {}, {kGroupHandle, kFirstProcessor, kSecondProcessor}));
        Receive(Message(14, 0, {}, {kGroupHandle, kSecondProcessor}));
        ASSERT_EQ(group.Master(), second_.get()) << c.what;
        Receive(c.change);
        tString after;
        // The return is not checked, and `after` starts empty, so a TUID that can no longer be
        // read as text counts as changed too.
        group.GetAttribute(KyCommonLegacy::kTUIDKey, after);
        ASSERT_NE(after, before) << c.what;

        Receive(Message(4, 0, {}, {kGroupHandle}));
        ASSERT_EQ(Mirror(), nullptr) << c.what;
        // Just the entries for the surface's place in the node may remain. A member or master link
        // still filed under the earlier TUID would show up here as another operation.
        for (KySurfaceLegacy* surface : {first_.get(), second_.get()}) {
            for (const KyMembershipEntry& entry : surface->GetMembershipList().Entries())
                EXPECT_EQ(entry.operation, KyMembershipOperation::kNodeSurface) << c.what;
        }
    }
    // Each surface's going undoes what its list still holds.
    first_.reset();
    second_.reset();
}

TEST_F(KyNodeGroupMessagesTest, DestroyingAllAnnouncesWithoutNameAndKeepsHeldGroupsDead)
{
    KyGroupLegacy& group = MadeMirror();
    // An extra hold keeps the object alive through its destruction by message, so that it can
    // still be asked whether it is dead.
    group.retain();
    Receive(Message(12, 1, {}, {kGroupHandle, kFirstProcessor}));
    Receive(Message(5, 0, {}, {}));
    EXPECT_TRUE(Manager().GetAllGroups().empty());
    EXPECT_TRUE(group.IsDead());
    EXPECT_EQ(events_.back(), " 5");
    // Gives up the hold taken above; `group` must not be used after this.
    group.release(false);
    // The surface was unlinked: its going touches no group.
    first_.reset();
}

TEST_F(KyNodeGroupMessagesTest, APushRequestIsAnsweredToTheNodeThatAsked)
{
    BackdoorSendData request;
    // Subtype 3 under code 15 asks for a push, and the third value names the node to answer.
    request.values = {15, 3, 0x2468, 0};
    Receive(15, request);
    // Just the subtype changes and the target stays, so a node that ignored the subtype would
    // record 0x2468 twice.
    request.values[1] = 2;  // not a push request
    Receive(15, request);
    EXPECT_EQ(node_->pushTargets, (std::vector<int32_t>{0x2468}));
}

}  // namespace
