// The section base on the running library: its names, its path look-ups,
// the surface-state flags, and the cancelling of posted work when it is
// disabled; and the work-queue helper beneath it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "client/KyCallbackArgForms.h"
#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"
#include "surfaceapp/sections/CKySurfaceBase.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::WorkerRig;

// A section that hands its surface events to the standard handler and lets
// the test post through it.
class PlainSection : public CKySurfaceBase {
public:
    PlainSection(const std::string& name, CSectionNode* node) : CKySurfaceBase(name, node) {}
    // Cancelled here, while the section is still whole, because posted calls hold references to
    // the test's locals and must not be left waiting when the base part goes.
    ~PlainSection() override { CancelPosted(); }
    void OnSurfaceCallback(tEVT event, uint32_t, void*) override { HandleSurfaceState(event); }
    // Makes the same call as the destructor, but on a section that lives on, so that a test can
    // see how it answers a later post.
    void Close() { CancelPosted(); }
    bool Post(std::function<void()> call)
    {
        KyScopedLock held(lock_);
        return PostSectionCall(std::move(call));
    }
};

// Whether another thread than the caller's holds the lock now, as seen
// from a third thread.
bool HeldElsewhere(KyLock& lock)
{
    // The try is made on a fresh thread, so a lock held by the calling thread also counts as held.
    // The posted call further down relies on this: it runs on the worker that holds the lock and
    // asks about that same lock.
    bool taken = false;
    std::thread probe([&] {
        if (lock.TryLock()) {
            taken = true;
            lock.Unlock();
        }
    });
    // The join comes before the read of the plain bool, which therefore needs no atomic.
    probe.join();
    return !taken;
}

class SectionBaseTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The worker rig and the node are
    // members and exist before this check.
    void SetUp() override { ASSERT_EQ(SectionTest::InitializationStatus(), 0); }
    WorkerRig rig_;
    FakeSectionNode node_;
};

TEST_F(SectionBaseTest, TheNameIsTheFriendlyAndTheUserVisibleName)
{
    PlainSection section("Marker", &node_);
    ASSERT_NE(section.Handle(), nullptr);
    for (uint32_t attribute : {CKySurfaceBase::kAttrSimpleFriendlyName, CKySurfaceBase::kAttrSimpleUserVisibleName}) {
        tString name;
        EXPECT_EQ(section.GetAttributeUint32String(attribute, name), 0) << attribute;
        EXPECT_EQ(name, u"Marker") << attribute;
    }
    EXPECT_EQ(section.GetName(), "Marker");
}

TEST_F(SectionBaseTest, PathLookUpsFindNothingAndLeaveTheOutputAlone)
{
    PlainSection section("System", &node_);
    // Made-up non-null values that are never dereferenced. They differ from each other and from
    // null, so a look-up that cleared or swapped its output would show.
    auto* primitive = reinterpret_cast<KyPrimitiveControl*>(0x10);
    auto* control = reinterpret_cast<KyControl*>(0x20);
    EXPECT_EQ(section.FindPrimitiveByPath(u"a/b", primitive), CKySurfaceBase::kNoSuchPath);
    EXPECT_EQ(section.FindControlByPath(u"a/b", control), CKySurfaceBase::kNoSuchPath);
    EXPECT_EQ(primitive, reinterpret_cast<KyPrimitiveControl*>(0x10));
    EXPECT_EQ(control, reinterpret_cast<KyControl*>(0x20));
    EXPECT_TRUE(section.IsAvailable());
}

TEST_F(SectionBaseTest, SurfaceEventsSetAndClearTheFlags)
{
    PlainSection section("Transport", &node_);
    EXPECT_FALSE(section.IsFrozen());
    EXPECT_FALSE(section.IsEnabled());
    section.OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    EXPECT_TRUE(section.IsFrozen());
    // A refresh in the frozen state leaves the flag set; in this sequence only the thaw clears it.
    section.OnSurfaceCallback(kEVT_Refreshed, 0, nullptr);
    EXPECT_TRUE(section.IsFrozen());
    section.OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    EXPECT_FALSE(section.IsFrozen());

    section.SetAssigned(true, true);
    EXPECT_TRUE(section.IsAssigned());
    EXPECT_TRUE(section.IsKeptVisible());
    // One unassignment event clears both flags that SetAssigned raised together.
    section.OnSurfaceCallback(kEVT_Unassignment, 0, nullptr);
    EXPECT_FALSE(section.IsAssigned());
    EXPECT_FALSE(section.IsKeptVisible());
}

TEST_F(SectionBaseTest, DisablingCancelsWhatWasPostedAndNotRun)
{
    PlainSection section("Monitor", &node_);
    section.SetEnabled(true);
    std::atomic<int> ran{0};
    SectionTest::WorkerGate gate;
    // The gate closes before the first post. With the worker free, the calls could run before the
    // pending count is read.
    gate.Close();
    // The calls add 1 and 10, so a wrong sum names the culprit: 1 is the first call, 10 the
    // second, 11 both.
    ASSERT_TRUE(section.Post([&ran] { ran += 1; }));
    ASSERT_TRUE(section.Post([&ran] { ran += 10; }));
    EXPECT_EQ(section.QueueHelper().PendingCount(), 2u);
    // The count drops to zero while the worker is still held, so the cancelling is done by the
    // disabling call itself.
    section.SetEnabled(false);
    EXPECT_FALSE(section.IsEnabled());
    EXPECT_EQ(section.QueueHelper().PendingCount(), 0u);
    // The worker gets its chance to run anything left over; without the flush a count of 0 would
    // prove nothing.
    gate.Open();
    rig_.Flush();
    EXPECT_EQ(ran.load(), 0);

    // Enabled again, what it posts runs, under the global application lock.
    section.SetEnabled(true);
    std::atomic<bool> underLock{false};
    ASSERT_TRUE(section.Post([&] {
        underLock = HeldElsewhere(KyGlobalAppLock());
        ran += 100;
    }));
    rig_.Flush();
    // Exactly 100 also shows that enabling again does not bring back the two cancelled calls.
    EXPECT_EQ(ran.load(), 100);
    EXPECT_TRUE(underLock.load());
    EXPECT_EQ(section.QueueHelper().PendingCount(), 0u);
}

TEST_F(SectionBaseTest, AClosedSectionTakesNoMorePosts)
{
    PlainSection section("Colour", &node_);
    section.SetEnabled(true);
    // The section stays enabled, so the refusal below comes from the closing and not from the
    // disabled state.
    section.Close();
    std::atomic<bool> ran{false};
    EXPECT_FALSE(section.Post([&ran] { ran = true; }));
    rig_.Flush();
    EXPECT_FALSE(ran.load());
}

TEST_F(SectionBaseTest, ACommandAlreadyRunningCompletesWhenTheSectionIsDisabled)
{
    PlainSection section("Edit Controller", &node_);
    section.SetEnabled(true);
    // The call keeps its own copies of the shared pointers, so the events live as long as it still
    // uses them.
    auto entered = std::make_shared<KyEvent>(0, 0);
    auto release = std::make_shared<KyEvent>(0, 0);
    std::atomic<bool> finished{false};
    ASSERT_TRUE(section.Post([&, entered, release] {
        entered->Set();
        release->Wait(-1);
        finished = true;
    }));
    // Disabling before the call has begun could cancel it, and it would then never finish.
    entered->Wait(-1);
    // Must return while the call is still blocked, since the event that frees it is set only
    // afterwards. Waiting for the call here would hang the test.
    section.SetEnabled(false);
    release->Set();
    rig_.Flush();
    EXPECT_TRUE(finished.load());
}

TEST(KyWorkQueueHelper, WithoutAQueueNothingIsPosted)
{
    KyWorkQueueHelper helper(nullptr);
    EXPECT_EQ(helper.GetQueue(), nullptr);
    EXPECT_FALSE(helper.Post([] {}));
    EXPECT_FALSE(helper.IsQueueThread());
    helper.CancelAll(true);
    EXPECT_EQ(helper.PendingCount(), 0u);
}

TEST(KyWorkQueueHelper, PostsRunOnTheQueueThreadInOrderAndAreForgottenOnceRun)
{
    WorkerRig rig;
    // Built without an argument, the helper finds the rig's worker as its queue, so the rig has to
    // exist first.
    KyWorkQueueHelper helper;
    ASSERT_EQ(helper.GetQueue(), &rig.Worker());
    std::vector<int> order;
    // Starts true and is combined with each call's answer, so one call on a wrong thread turns it
    // false for good.
    std::atomic<bool> onQueueThread{true};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(helper.Post([&, i] {
            order.push_back(i);
            onQueueThread = onQueueThread && helper.IsQueueThread();
        }));
    // The vector has no lock of its own: the worker fills it, and the test reads it only after
    // this flush.
    rig.Flush();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onQueueThread.load());
    EXPECT_FALSE(helper.IsQueueThread());
    EXPECT_EQ(helper.PendingCount(), 0u);
}

}  // namespace
