// Change callbacks within one process: its own changes reach it on the
// notification thread, registration rules, the client slots and the state
// mutex of a process that died holding it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "VAIFixture.h"

namespace {

// What the callback heard, for the test to wait on.
struct Heard {
    // Guards the list of changes, which the notification thread fills while the test thread reads
    // it.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint64_t> changes;
    int delayMilliseconds = 0;

    // Searches everything heard so far, so a change that arrived before the wait began also
    // counts. Returns false if it has not come within the given seconds.
    bool WaitFor(uint64_t change, int seconds = 10)
    {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(seconds), [&] {
            for (const uint64_t seen : changes) {
                if (seen == change)
                    return true;
            }
            return false;
        });
    }
};
// Global because the callback is a plain function that receives nothing but the change.
Heard g_heard;

// Sleeps before taking the lock, so a slow callback holds up the notification thread but not a
// test that is reading the list.
void Record(uint64_t change)
{
    if (g_heard.delayMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(g_heard.delayMilliseconds));
    std::lock_guard<std::mutex> hold(g_heard.mutex);
    g_heard.changes.push_back(change);
    g_heard.changed.notify_all();
}

// Exists only to have an address different from Record.
void Other(uint64_t) {}

// Packs the type into the low 32 bits and the argument into the high 32: type 2 with argument 1
// gives 0x100000002.
uint64_t Change(int32_t type, int32_t argument)
{
    return static_cast<uint64_t>(type) | (static_cast<uint64_t>(argument) << 32);
}

class VAINotificationTest : public VAIFixture {
protected:
    void SetUp() override
    {
        VAIFixture::SetUp();
        std::lock_guard<std::mutex> hold(g_heard.mutex);
        // The list outlives each test, so changes left from the one before would satisfy a wait
        // too early.
        g_heard.changes.clear();
        g_heard.delayMilliseconds = 0;
    }
};

// The callback stays the process's one function for the test program's
// life, so every test registers Record.
TEST_F(VAINotificationTest, AProcessHearsItsOwnChangesOfTheTypesItRegistered)
{
    ASSERT_EQ(VAIOpen(1), kVAIOk);
    ASSERT_EQ(VAIRegisterCallback(kVAIChangeDim, Record), kVAIOk);
    ASSERT_EQ(VAIRegisterCallback(kVAIChangeSources, Record), kVAIOk);
    ASSERT_EQ(VAISetCut(2, 1), kVAIOk);  // not registered
    ASSERT_EQ(VAISetDim(1, 1), kVAIOk);
    // Written out by hand once, so the packing is checked without relying on Change().
    EXPECT_TRUE(g_heard.WaitFor((uint64_t{1} << 32) | 2));
    // An empty list of sources is a change like any other and is told.
    ASSERT_EQ(VAISetSources(2, {}), kVAIOk);
    EXPECT_TRUE(g_heard.WaitFor(Change(kVAIChangeSources, 2)));
    ASSERT_EQ(VAIUnRegisterCallback(kVAIChangeDim), kVAIOk);
    ASSERT_EQ(VAISetDim(0, 1), kVAIOk);
    ASSERT_EQ(VAISetSources(0, {}), kVAIOk);
    // This change was made after the unregistered dim, so hearing it gives the loop below a point
    // by which a wrongly told dim should have shown up.
    EXPECT_TRUE(g_heard.WaitFor(Change(kVAIChangeSources, 0)));
    std::lock_guard<std::mutex> hold(g_heard.mutex);
    for (const uint64_t change : g_heard.changes) {
        EXPECT_NE(change & 0xFFFFFFFF, static_cast<uint64_t>(kVAIChangeCut));
        EXPECT_NE(change, Change(kVAIChangeDim, 0)) << "dim was unregistered";
    }
}

// The monitor controller's driver opens without callbacks first; the
// controller's own open after it still gets its slot and its thread.
TEST_F(VAINotificationTest, AnOpenWithCallbacksAfterOneWithoutAddsThem)
{
    ASSERT_EQ(VAIOpen(0), kVAIOk);
    ASSERT_EQ(VAIOpen(1), kVAIOk);
    ASSERT_EQ(VAIRegisterCallback(kVAIChangeDim, Record), kVAIOk);
    ASSERT_EQ(VAISetDim(2, 1), kVAIOk);
    EXPECT_TRUE(g_heard.WaitFor(Change(kVAIChangeDim, 2)));
    // Opening again, with or without callbacks, keeps them.
    EXPECT_EQ(VAIOpen(1), kVAIOk);
    EXPECT_EQ(VAIOpen(0), kVAIOk);
    ASSERT_EQ(VAISetDim(1, 1), kVAIOk);
    EXPECT_TRUE(g_heard.WaitFor(Change(kVAIChangeDim, 1)));
}

TEST_F(VAINotificationTest, RegistrationRefusesUnknownTypesButKeepsTheFunction)
{
    ASSERT_EQ(VAIOpen(1), kVAIOk);
    // The type is refused, but Record is kept as the process's function, as StoredCallback shows
    // below.
    EXPECT_EQ(VAIRegisterCallback(17, Record), kVAIBadArgument);
    EXPECT_EQ(VAIRegisterCallback(0, nullptr), kVAIBadArgument);
    EXPECT_EQ(VAIRegisterCallback(10, Record), kVAIBadArgument);
    EXPECT_EQ(VAIProcess::Instance().StoredCallback(), &Record);
    // Type 2 is valid; the refusal is about the second function, and has its own code.
    EXPECT_EQ(VAIRegisterCallback(2, Other), kVAIOtherCallback);
    // Unregistering a type that was never registered succeeds, as long as the type exists.
    EXPECT_EQ(VAIUnRegisterCallback(5), kVAIOk);
    EXPECT_EQ(VAIUnRegisterCallback(12), kVAIBadArgument);
}

TEST_F(VAINotificationTest, AChangeMadeWhileTheMutexIsBusyIsStillTold)
{
    ASSERT_EQ(VAIOpen(1), kVAIOk);
    ASSERT_EQ(VAIRegisterCallback(kVAIChangeDimLevel, Record), kVAIOk);
    VAISharedBlock& block = Block();
    const int own = VAIProcess::Instance().OwnSlot();
    // A change marked and told while another holder keeps the mutex longer
    // than the thread's try: no later change comes to collect it.
    pthread_mutex_lock(&block.Control().mutex);
    // Does by hand what a setter does: marks the type for this process's slot, then raises that
    // slot's event.
    block.State().notifications[kVAIChangeDimLevel][own].changed = 1;
    VAISetEvent(block.Control().notify[own]);
    // Long enough for the thread to wake, fail to get the mutex and have to try again on its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pthread_mutex_unlock(&block.Control().mutex);
    EXPECT_TRUE(g_heard.WaitFor(Change(kVAIChangeDimLevel, 0)));
}

TEST_F(VAINotificationTest, ASlowCallbackLosesNoChangeType)
{
    ASSERT_EQ(VAIOpen(1), kVAIOk);
    for (const int32_t type : {kVAIChangeLevel, kVAIChangeCut, kVAIChangeDim})
        ASSERT_EQ(VAIRegisterCallback(type, Record), kVAIOk);
    // With a millisecond per callback, the 6000 calls below come much faster than they can be
    // told.
    g_heard.delayMilliseconds = 1;
    std::thread other([] {
        for (int k = 0; k < 2000; ++k) {
            VAISetDim(k % 3, k % 2);
            VAISetCut(k % 3, k % 2);
        }
    });
    for (int k = 0; k < 2000; ++k)
        VAISetLevel(1 + k % 2, 0.5F);
    // Joined first, so the three changes that follow are the last ones made.
    other.join();
    ASSERT_EQ(VAISetLevel(2, 0.25F), kVAIOk);
    ASSERT_EQ(VAISetCut(1, 1), kVAIOk);
    ASSERT_EQ(VAISetDim(0, 1), kVAIOk);
    // The waits ask that each type gets through, not that every single call was told.
    EXPECT_TRUE(g_heard.WaitFor(Change(kVAIChangeLevel, 2)));
    EXPECT_TRUE(g_heard.WaitFor(Change(kVAIChangeCut, 1)));
    EXPECT_TRUE(g_heard.WaitFor(Change(kVAIChangeDim, 0)));
}

TEST_F(VAINotificationTest, WithBothSlotsHeldElsewhereOpeningWithCallbacksGivesEight)
{
    // Attaches without opening: Block() needs an attached block, and no slot may be taken yet.
    ASSERT_NE(Bytes(), nullptr);
    int held[2];
    for (int slot = 0; slot < 2; ++slot) {
        held[slot] = open(Block().SlotFile(slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(held[slot], 0);
        // A flock lock belongs to the opened file, so this second opening conflicts with the one
        // made by VAIOpen even within one process, and can play the part of another.
        ASSERT_EQ(flock(held[slot], LOCK_EX | LOCK_NB), 0);
    }
    EXPECT_EQ(VAIOpen(1), kVAISlotsTaken);
    // Closing the descriptor drops its lock and frees slot 0, while slot 1 stays held until the
    // end.
    close(held[0]);
    EXPECT_EQ(VAIOpen(1), kVAIOk);
    EXPECT_EQ(VAIProcess::Instance().OwnSlot(), 0);
    close(held[1]);
}

TEST_F(VAINotificationTest, AfterAHolderDiedTheNextCallerGetsThreeOnceAndTheMutexWorksAgain)
{
    ASSERT_EQ(VAIOpen(0), kVAIOk);
    // Fetched before the fork, so the child locks the shared mutex directly without going through
    // the process object.
    pthread_mutex_t* mutex = &Block().Control().mutex;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pthread_mutex_lock(mutex);
        // Leaves without running exit handlers or destructors, so the mutex stays locked and the
        // child does not clean up state it shares with the parent.
        _exit(0);
    }
    int status = 0;
    // The child must be gone before the next call, or the mutex would merely be busy.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    float level = 0.0F;
    // The first caller after the death gets the error once; the calls after it, reading and
    // writing, work normally.
    EXPECT_EQ(VAIGetLevel(0, &level), kVAIWaitFailed);
    EXPECT_EQ(VAIGetLevel(0, &level), kVAIOk);
    EXPECT_EQ(VAISetLevel(0, 0.5F), kVAIOk);
}

}  // namespace
