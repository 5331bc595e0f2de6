// Groups changed from two threads at once: a transport thread delivers the
// peer's group messages to a surface-side node while the client's thread
// reads and changes the same groups and members through the group and
// manager operations and destroys members that are in groups. Every step
// runs under the groups lock (a thread sanitizer build reports any step
// that does not); afterwards no member keeps an entry of a group. Client
// events are raised with that lock let go.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyGroupLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyGroupLock.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeClient.h"

namespace {

using DOF_RAZEV_Types::BackdoorSendData;
using KyDOF::BonjORB;

// The callbacks in both tests act on this event number alone; node events with another number are
// ignored.
constexpr int32_t kGroupEvent = 53;
constexpr int32_t kRemoteNode = 0x5252;
constexpr int kRounds = 300;
// The three integers keep one order everywhere in the file: node, object key, serial.
// GetGroupByRemoteHandle and AddPeer receive them one by one in that order, so a handle written in
// another order would name a different object.
const std::vector<int32_t> kGroupHandle = {kRemoteNode, 41, 3};
const std::vector<int32_t> kFirstProcessor = {kRemoteNode, 21, 1};
const std::vector<int32_t> kSecondProcessor = {kRemoteNode, 22, 1};

// The handles are laid end to end in record.integers with no separators, so their order carries
// the meaning: the group first, then any members. A kMembersChanged message naming two processors
// holds nine integers, and its value of 2 equals the number of member handles that follow the
// group.
BackdoorSendData Message(int32_t subtype, int32_t value, std::vector<tString> texts,
                         std::vector<std::vector<int32_t>> handles)
{
    BackdoorSendData record;
    record.values = {14, subtype, value, 0};
    record.texts = std::move(texts);
    for (const auto& handle : handles)
        record.integers.insert(record.integers.end(), handle.begin(), handle.end());
    return record;
}

// An object can be listed as a member, as a master or as both, so both operations are counted.
// Zero therefore means that no trace of a group is left in the membership list.
size_t GroupEntries(KyCommonLegacy& object)
{
    size_t count = 0;
    for (const KyMembershipEntry& entry : object.GetMembershipList().Entries()) {
        if (entry.operation == KyMembershipOperation::kGroupMember ||
            entry.operation == KyMembershipOperation::kGroupMaster)
            ++count;
    }
    return count;
}

// Joins a node with two registered surfaces to the group messages of a pretend peer. Receive hands
// a message straight to the application node, on whichever thread calls it, while Manager and
// HeldMirror give the client's view of the same groups. The member handles in the messages are the
// peers given to the two surfaces here, which ties the mirrored group to local objects that the
// client can also pass to group operations.
class GroupsAcrossThreadsTest : public ::testing::Test {
protected:
    GroupsAcrossThreadsTest()
    {
        BonjORB::Create(std::make_unique<FakeDNSSD>());
        node_ = std::make_unique<KyNodeLegacy>();
        first_ = std::make_unique<KySurfaceLegacy>();
        second_ = std::make_unique<KySurfaceLegacy>();
        EXPECT_EQ(node_->RegisterSurface(*first_), 0);
        EXPECT_EQ(node_->RegisterSurface(*second_), 0);
        first_->Implementation().AddPeer(kFirstProcessor[0], kFirstProcessor[1], kFirstProcessor[2]);
        second_->Implementation().AddPeer(kSecondProcessor[0], kSecondProcessor[1], kSecondProcessor[2]);
    }
    // Surfaces go before the node they are registered with, and the node goes before BonjORB. The
    // explicit resets are needed because the unique_ptr members would otherwise be destroyed after
    // this body, and so after BonjORB::Destroy.
    ~GroupsAcrossThreadsTest() override
    {
        first_.reset();
        second_.reset();
        node_.reset();
        BonjORB::Destroy();
    }

    void Receive(const BackdoorSendData& record) { node_->GetAppNode().SendNodeMessage(14, record); }
    KyRelationshipManager& Manager() { return node_->GetRelationshipManager(); }

    // The mirror with a reference of the caller's, or null.
    KyGroupLegacy* HeldMirror()
    {
        // Lives until the return, so it spans both the lookup and the retain. If the two were
        // separate steps, a kGroupDestroyed message handled between them could leave the pointer
        // without a group behind it.
        KyGroupCall call;
        KyGroupLegacy* group = nullptr;
        Manager().GetGroupByRemoteHandle(kGroupHandle[0], kGroupHandle[1], kGroupHandle[2], group);
        if (group != nullptr)
            group->retain();
        return group;
    }

    // Declared first, so it is set up before the node and surfaces are made and is destroyed after
    // them.
    KyTestSettingsHome home_;
    std::unique_ptr<KyNodeLegacy> node_;
    std::unique_ptr<KySurfaceLegacy> first_;
    std::unique_ptr<KySurfaceLegacy> second_;
};

TEST_F(GroupsAcrossThreadsTest, ReceivedMessagesAndClientOperationsOnTheSameGroups)
{
    // Atomic because the callback can run on the transport thread as well as on the client's.
    std::atomic<int> events{0};
    node_->RegisterNodeCallback([&](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads&, int32_t&) {
        if (event == kGroupEvent)
            events.fetch_add(1);
    });
    std::atomic<bool> done{false};
    std::thread transport([&] {
        // One round is a whole life of the mirror: created, given both members, given the second
        // as master, then that member and the master are taken away and the group is destroyed.
        // The next round can thus create a group under the same handle again.
        for (int round = 0; round < kRounds; ++round) {
            Receive(Message(KyRelationshipManager::kGroupCreated, 0, {u"Drums"}, {kGroupHandle}));
            Receive(Message(KyGroupLegacy::kMembersChanged, 2, {}, {kGroupHandle, kFirstProcessor, kSecondProcessor}));
            Receive(Message(KyGroupLegacy::kMasterSet, 0, {}, {kGroupHandle, kSecondProcessor}));
            Receive(Message(KyGroupLegacy::kMembersChanged, 1, {}, {kGroupHandle, kSecondProcessor}));
            Receive(Message(KyGroupLegacy::kMasterRemoved, 0, {}, {kGroupHandle}));
            Receive(Message(KyRelationshipManager::kGroupDestroyed, 0, {}, {kGroupHandle}));
        }
        done.store(true);
    });

    int clientRounds = 0;
    // The second condition guarantees one client pass even if the transport thread has finished
    // all its rounds before the loop is reached.
    while (!done.load() || clientRounds == 0) {
        ++clientRounds;
        // A member that goes while it is in the mirror and in a local group.
        auto passing = std::make_unique<KySurfaceLegacy>();
        KyGroupLegacy* local = nullptr;
        ASSERT_EQ(Manager().CreateGroup(u"Local", local), 0);
        // The two surfaces that the mirror names also join this local group, so their membership
        // lists can carry entries of two groups at once.
        local->AddMembers({first_.get(), second_.get(), passing.get()});
        local->SetMaster(first_.get());
        // Whether the mirror exists at this moment depends on timing. For the same reason the
        // results of the calls below are not checked: the transport thread may change the group
        // between any two of them.
        if (KyGroupLegacy* mirror = HeldMirror()) {
            std::vector<KyCommonLegacy*> members;
            mirror->GetMembers(false, members);
            mirror->AddMember(passing.get());
            mirror->RemoveMember(first_.get());
            mirror->AddMember(first_.get());
            mirror->RemoveMaster();
            mirror->SetMaster(second_.get());
            bool hasMaster = false;
            mirror->GetHasMaster(hasMaster);
            mirror->ReplaceMembers({second_.get()}, {first_.get()});
            // On passes 3, 6, 9 and so on the client destroys the mirror itself while messages
            // about it may still arrive. The reference taken by HeldMirror keeps the object usable
            // until the release below.
            if (clientRounds % 3 == 0)
                Manager().DestroyGroup(mirror, true);
            // Gives back the reference from HeldMirror; mirror must not be used after this.
            mirror->release(false);
        }
        KyGroupLegacy* found = nullptr;
        Manager().GetContainingGroup(first_.get(), found);
        Manager().IsMaster(second_.get());
        // Destroyed without being removed from the local group first, so its destruction has to
        // take it out. The DestroyGroup call that follows must still succeed on a group that has
        // lost a member this way.
        passing.reset();
        EXPECT_EQ(Manager().DestroyGroup(local, true), 0);
    }
    // Everything after the join runs on one thread, so the final checks see a settled state.
    transport.join();

    EXPECT_GT(events.load(), 0);
    EXPECT_EQ(Manager().DestroyAllGroups(), 0);
    EXPECT_TRUE(Manager().GetAllGroups().empty());
    EXPECT_EQ(GroupEntries(*first_), 0u);
    EXPECT_EQ(GroupEntries(*second_), 0u);
}

TEST_F(GroupsAcrossThreadsTest, ClientEventsRunWithTheGroupsLockLetGo)
{
    // Another thread can take the lock while the event runs only when the
    // delivering thread has let it go.
    std::vector<bool> free;
    node_->RegisterNodeCallback([&](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads&, int32_t&) {
        if (event != kGroupEvent)
            return;
        bool taken = false;
        std::thread other([&] {
            auto& lock = KyGroupLock();
            // TryLock and not a blocking lock: the delivering thread waits in join below, so if it
            // still held the groups lock, a blocking attempt would never return.
            if (lock.TryLock()) {
                taken = true;
                lock.Unlock();
            }
        });
        // Joining first makes the plain bool taken readable without further synchronization.
        other.join();
        free.push_back(taken);
    });
    Receive(Message(KyRelationshipManager::kGroupCreated, 0, {u"Drums"}, {kGroupHandle}));
    Receive(Message(KyGroupLegacy::kMembersChanged, 1, {}, {kGroupHandle, kFirstProcessor}));
    Receive(Message(KyRelationshipManager::kGroupDestroyed, 0, {}, {kGroupHandle}));
    // Three messages must give exactly three group events, as the comparison covers the length
    // too: a lost or an extra event fails the test just like a held lock.
    EXPECT_EQ(free, std::vector<bool>({true, true, true}));
}

}  // namespace
