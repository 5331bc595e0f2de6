// RunUnderAppLock against a real worker thread, one row per case: whether a
// call runs depends on the global application lock being published when it
// runs, and it runs holding that lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/tests/ThreadState.h"
#include "surfaceapp/runtime/tests/WorkQueueTestSupport.h"

namespace {

using namespace WorkQueueTest;

// Posts call, run through RunUnderAppLock, and writes "dropped" when it was
// not run.
void PostUnderLock(KyWorkQueue& queue, Trace& t, std::function<void()> call)
{
    Post(queue, Make([&t, call = std::move(call)] {
             if (!RunUnderAppLock(call))
                 t.Add("dropped");
         }));
}

// Whether another thread can take the global application lock now.
const char* TakenElsewhere()
{
    bool taken = false;
    // Tried from a thread of its own: the caller may hold the lock, and a holder can take it
    // again.
    std::thread([&taken] {
        if (KyGlobalAppLock().TryLock()) {
            taken = true;
            KyGlobalAppLock().Unlock();
        }
    }).join();
    return taken ? "free" : "held";
}

// Each row holds a title, a body that writes words to the trace, and the words expected, in order.
const Row kRows[] = {
    {"a call run before the lock is published is dropped; one run after runs",
     [](Trace& t) {
         Worker w;
         PostUnderLock(w.thread, t, [&t] { t.Add("early ran"); });
         // The call has to run before the lock is published, since publication is checked when it
         // runs, not when it is posted.
         Drain(w.thread);
         PublishedAppLock published;
         PostUnderLock(w.thread, t, [&t] { t.Add("late ran"); });
         Drain(w.thread);
     },
     "dropped late ran"},
    {"a call runs holding the lock, which no other thread can take meanwhile",
     [](Trace& t) {
         Worker w;
         PublishedAppLock published;
         PostUnderLock(w.thread, t, [&t] { t.Add(TakenElsewhere()); });
         Drain(w.thread);
         // After the drain the call has returned and RunUnderAppLock has let the lock go.
         t.Add(TakenElsewhere());
     },
     "held free"},
    {"a call that takes the lock again, or runs a call under it, does not block",
     [](Trace& t) {
         Worker w;
         PublishedAppLock published;
         PostUnderLock(w.thread, t, [&t] {
             if (KyGlobalAppLock().TryLock()) {
                 t.Add("taken again");
                 KyGlobalAppLock().Unlock();
             } else {
                 t.Add("blocked");
             }
             // The nested run takes the lock once more on the worker's own stack and calls at
             // once.
             RunUnderAppLock([&t] { t.Add("nested ran"); });
         });
         Drain(w.thread);
     },
     "taken again nested ran"},
    {"calls queued before the lock is withdrawn are dropped when they run",
     [](Trace& t) {
         Worker w;
         Gate gate;
         {
             PublishedAppLock published;
             // Keeps the worker busy, so that the call stays queued until the lock is withdrawn at
             // the end of this block.
             gate.Hold(w.thread, t);
             PostUnderLock(w.thread, t, [&t] { t.Add("queued ran"); });
         }
         gate.release.Set();
         Drain(w.thread);
     },
     "busy dropped"},
    {"a call that waits for the lock while it is withdrawn under it is dropped",
     [](Trace& t) {
         Worker w;
         // Published by hand, since the withdrawal has to come while this thread holds the lock.
         KyPublishGlobalAppLock(true);
         {
             KyScopedLock held(KyGlobalAppLock());
             PostUnderLock(w.thread, t, [&t] { t.Add("waiting ran"); });
             // Gives the worker the time to reach the lock.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             // The worker has passed its first check and waits; once it gets the lock, the second
             // check finds null and drops the call. Had it been slower, the first check would drop
             // it, with the same trace.
             KyPublishGlobalAppLock(false);
         }
         Drain(w.thread);
     },
     "dropped"},
    {"withdrawing the lock waits for the call that runs under it",
     [](Trace& t) {
         Worker w;
         KyEvent entered(0, 0);
         KyEvent release(0, 0);
         KyPublishGlobalAppLock(true);
         PostUnderLock(w.thread, t, [&] {
             t.Add("running");
             entered.Set();
             release.Wait(-1);
             t.Add("call returns");
         });
         // A withdrawal before the call holds the lock would drop the call instead of waiting for
         // it.
         entered.Wait(-1);
         std::atomic<pid_t> withdrawing{0};
         std::thread withdrawer([&] {
             withdrawing = ThreadState::CurrentId();
             KyPublishGlobalAppLock(false);
             t.Add("withdrawn");
         });
         while (withdrawing == 0)
             std::this_thread::yield();
         ThreadState::AwaitAsleep(withdrawing);  // waits for the call
         // Set only once the withdrawer sleeps on the lock, so "withdrawn" after "call returns"
         // shows that it waited.
         release.Set();
         withdrawer.join();
         Drain(w.thread);
     },
     "running call returns withdrawn"},
    {"a command that replaces its call and posts itself to another queue runs there; a waiter on its first "
     "post waits for every stage",
     [](Trace& t) {
         Worker a;
         KyWorkerThread b("Second Thread");
         b.Start();
         Gate gateA;
         Gate gateB;
         gateA.Hold(a.thread, t);
         gateB.Hold(b, t);
         // Built empty, because its call needs the pointer to the command itself.
         auto command = std::make_shared<KyAutoWorkerCommand>(nullptr);
         KyEvent stageZero(0, 0);
         command->SetCall([&, command] {
             t.Add("stage 0 on a");
             stageZero.Set();
             command->SetCall([&, command] {
                 t.Add(b.IsOwnerThread() ? "stage 1 on b" : "stage 1 elsewhere");
                 // The earlier stages' calls hold the command that holds them; this one captures
                 // no pointer to it, which ends the cycle.
                 command->SetCall([&] { t.Add(a.thread.IsOwnerThread() ? "stage 2 on a" : "stage 2 elsewhere"); });
                 a.thread.PostCommand(command, false);
             });
             // The gate still holds b, so stage 1 cannot start before "releasing b" is written.
             b.PostCommand(command, false);
         });
         const int32_t first = Post(a.thread, command);
         // Lets the stages run once this thread waits for the first post.
         const pid_t waiter = ThreadState::CurrentId();
         std::thread releaser([&] {
             // The wait looks the command up by its first number, which the post to b overwrites,
             // so stage 0 must not run before this thread waits.
             ThreadState::AwaitAsleep(waiter);
             gateA.release.Set();
             stageZero.Wait(-1);
             t.Add("releasing b");
             gateB.release.Set();
         });
         // The posts overlap: the count goes from 1 to 2 when stage 0 posts to b, and stage 1
         // posts to a again before its own turn is counted off, so it reaches 0 only after stage
         // 2.
         a.thread.WaitForCommand(first);
         t.Add("done");
         releaser.join();
         b.Stop(false, true);
     },
     "busy busy stage 0 on a releasing b stage 1 on b stage 2 on a done"},
};

class AppLockEdgeCase : public ::testing::TestWithParam<Row> {};

TEST_P(AppLockEdgeCase, Trace)
{
    ExpectRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, AppLockEdgeCase, ::testing::ValuesIn(kRows), RowName);

}  // namespace
