// The work queues' edge cases, one row each: every row drives a queue and
// writes what happened, in order, into a trace that the row names.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/runtime/tests/WorkQueueTestSupport.h"

namespace {

using namespace WorkQueueTest;

// A queue in wake mode 2 (nobody woken) whose numbering can start anywhere.
class PlainQueue : public KyWorkQueue {
public:
    // Mode 2 leaves the posted commands where they are until the row itself calls ProcessCommands,
    // so a row can post, count and run on one thread and its order is fixed.
    PlainQueue() : KyWorkQueue("test queue", nullptr, 2) {}
    using KyWorkQueue::SetNextSequence;
};

// A thread that waits for the command and then writes word.
std::thread Waiter(KyWorkQueue& queue, int32_t seq, Trace& trace, const char* word)
{
    // The queue and the trace are captured by reference, so a row has to join the thread before
    // either goes out of scope.
    return std::thread([&queue, seq, &trace, word] {
        queue.WaitForCommand(seq);
        trace.Add(word);
    });
}

// A row's text is compared whole: words and numbers stand in the order they were added, with one
// blank between them. A number is added when the call that returned it is over, a word when the
// command runs.
const Row kRows[] = {
    {"commands run in post order with consecutive numbers",
     [](Trace& t) {
         PlainQueue q;
         // The numbers come from the posts and the letters from the run, so "0 1 2" stands ahead
         // of "A B C" although each letter's command was posted together with its number.
         for (const char* word : {"A", "B", "C"})
             t.Add(std::to_string(Post(q, Make([&t, word] { t.Add(word); }))));
         q.ProcessCommands();
     },
     "0 1 2 A B C"},
    {"a command posted from a running command runs in the same call after those pending",
     [](Trace& t) {
         PlainQueue q;
         // When A runs, B is already pending, so C is queued behind it. The one ProcessCommands
         // call goes on until nothing is left, hence the pending count of 0.
         Post(q, Make([&] {
                  t.Add("A");
                  Post(q, Make([&t] { t.Add("C"); }));
              }));
         Post(q, Make([&t] { t.Add("B"); }));
         t.Add(std::to_string(q.ProcessCommands()));
         t.Add(std::to_string(q.PendingCount()));
     },
     "A B C 0 0"},
    {"after the last post every post reports -1 and never runs",
     [](Trace& t) {
         PlainQueue q;
         // The third argument marks the last post. That command itself is still accepted, with
         // number 0, and runs below; only the posts after it are refused.
         t.Add(std::to_string(Post(q, Make([&t] { t.Add("last"); }), true)));
         KyWorkQueue::CommandPtr late = Make([&t] { t.Add("late"); });
         // Starting from -2 shows that the -1 in the trace was written by PostCommand and is not a
         // value left over.
         int32_t seq = -2;
         // A refused post also empties the caller's pointer, which the word "released" records.
         q.PostCommand(late, &seq, false);
         t.Add(std::to_string(seq));
         t.Add(late ? "kept" : "released");
         q.ProcessCommands();
     },
     "0 -1 released last"},
    {"waiting for a finished or unknown command returns 0 at once; cancelling an unknown one 2",
     [](Trace& t) {
         PlainQueue q;
         const int32_t seq = Post(q, Make([&t] { t.Add("ran"); }));
         q.ProcessCommands();
         t.Add(std::to_string(q.WaitForCommand(seq)));
         t.Add(std::to_string(q.WaitForCommand(77)));
         t.Add(std::to_string(q.CancelCommand(77, true)));
     },
     "ran 0 0 2"},
    {"waiting for a pending command returns once it has run",
     [](Trace& t) {
         Worker w;
         Gate gate;
         gate.Hold(w.thread, t);
         const int32_t seq = Post(w.thread, Make([&t] { t.Add("pending"); }));
         // The order of release and wait does not matter here: the waiter either waits for the
         // pending command or finds it finished, and "waited" follows "pending" both ways.
         std::thread waiter = Waiter(w.thread, seq, t, "waited");
         gate.release.Set();
         waiter.join();
     },
     "busy pending waited"},
    {"cancelling a pending command frees its waiter at once and it never runs",
     [](Trace& t) {
         Worker w;
         Gate gate;
         gate.Hold(w.thread, t);
         const int32_t seq = Post(w.thread, Make([&t] { t.Add("cancelled ran"); }));
         std::thread waiter = Waiter(w.thread, seq, t, "waited");
         // The cancel frees the waiter at once: its answer is written once
         // the waiter has written its own.
         const int32_t cancelled = w.thread.CancelCommand(seq, false);
         waiter.join();
         t.Add(std::to_string(cancelled));
         gate.release.Set();
         // Stop(false, true) lets the worker run whatever is still queued, so a command that had
         // survived the cancel would write "cancelled ran" before the row ends. The gate has to be
         // open by then, or the stop would wait for the held body.
         w.thread.Stop(false, true);
     },
     "busy waited 0"},
    {"cancelling the running command with wait returns after its Execute",
     [](Trace& t) {
         Worker w;
         Gate gate;
         // The command runs until the cancel has marked it, so the cancel
         // always finds it running and has to wait for its end.
         KyWorkQueue::CommandPtr command;
         // The body reads the variable command by reference, so it is declared first and filled
         // here. Post takes its own copy of the pointer, which leaves the variable set while the
         // body polls it.
         command = Make([&] {
             t.Add("running");
             gate.entered.Set();
             while (!command->IsCancelled())
                 std::this_thread::yield();
             t.Add("done");
         });
         const int32_t seq = Post(w.thread, command);
         gate.entered.Wait(-1);
         t.Add(std::to_string(w.thread.CancelCommand(seq, true)));
     },
     "running done 0"},
    {"Stop(true, false) inside a command drops the pending ones, finishes, and the thread ends",
     [](Trace& t) {
         Worker w;
         Gate gate;
         gate.Hold(w.thread, t);
         Post(w.thread, Make([&] {
                  int32_t stopSeq = -2;
                  // The second argument is false because this runs on the worker's own stack. A
                  // stopSeq of 0 or more shows that the stop was accepted and numbered.
                  w.thread.Stop(true, false, &stopSeq);
                  t.Add(stopSeq >= 0 ? "stopping" : "no stop");
              }));
         const int32_t dropped = Post(w.thread, Make([&t] { t.Add("dropped ran"); }));
         gate.release.Set();
         w.thread.Join();
         t.Add(w.thread.IsStopped() ? "stopped" : "running");
         // The dropped command counts as finished: waiting for its number after the thread has
         // ended returns 0 instead of blocking.
         t.Add(std::to_string(w.thread.WaitForCommand(dropped)));
     },
     "busy stopping stopped 0"},
    {"Stop(false, true) from another thread runs what came before, then returns",
     [](Trace& t) {
         Worker w;
         for (const char* word : {"A", "B"})
             Post(w.thread, Make([&t, word] { t.Add(word); }));
         w.thread.Stop(false, true);
         t.Add(w.thread.IsStopped() ? "stopped" : "running");
         t.Add(std::to_string(Post(w.thread, Make([&t] { t.Add("late"); }))));
     },
     "A B stopped -1"},
    {"Stop(false, true) on the owner's own stack runs the pending commands without hanging",
     [](Trace& t) {
         Worker w;
         Gate gate;
         gate.Hold(w.thread, t);
         Post(w.thread, Make([&] {
                  // The waiting stop is called by the thread it waits for, so it runs the pending
                  // command within its own call; that is why "pending ran" comes before "stop
                  // returned".
                  w.thread.Stop(false, true);
                  t.Add("stop returned");
              }));
         Post(w.thread, Make([&t] { t.Add("pending ran"); }));
         gate.release.Set();
         // The queue ends closed, not stopped: the destructor stops it.
         while (w.thread.PendingCount() != 0 || t.Text().find("stop returned") == std::string::npos)
             std::this_thread::yield();
     },
     "busy pending ran stop returned"},
    {"commands dropped by Stop signal their done events",
     [](Trace& t) {
         Worker w;
         Gate gate;
         gate.Hold(w.thread, t);
         const int32_t seq = Post(w.thread, Make([&t] { t.Add("dropped ran"); }));
         std::thread waiter = Waiter(w.thread, seq, t, "waiter freed");
         // The waiter holds the done event before the stop drops the command.
         while (w.thread.PendingCount() != 1)
             std::this_thread::yield();
         // Gives the waiter time to enter its wait. The expected text does not hang on it, since a
         // wait for a number that is no longer known returns at once.
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         w.thread.Stop(true, false);
         // The join comes before the gate opens, so the waiter must be freed by the stop itself
         // while the worker is still held in "busy". Join on the worker needs the gate open.
         waiter.join();
         gate.release.Set();
         w.thread.Join();
     },
     "busy waiter freed"},
    {"numbering wraps to 0 past the largest signed number",
     [](Trace& t) {
         PlainQueue q;
         // 0x7FFFFFFE is 2147483646, so the second post gets the largest signed number and the
         // third starts again at 0. Numbers of accepted commands thus stay clear of the -1 of a
         // refused post.
         q.SetNextSequence(0x7FFFFFFEu);
         for (int i = 0; i < 4; ++i)
             t.Add(std::to_string(Post(q, Make([] {}))));
         q.ProcessCommands();
     },
     "2147483646 2147483647 0 1"},
    {"a wake-by-function queue calls its wake function once per post",
     [](Trace& t) {
         int wakes = 0;
         // The wake function only counts and runs nothing, so the two commands are still queued
         // when the count is written and the row runs them itself.
         KyWorkQueue q(
             "main thr work queue", [&wakes](KyWorkQueue*) { ++wakes; }, KyWorkQueue::kWakeByFunction);
         Post(q, Make([] {}));
         Post(q, Make([] {}));
         t.Add(std::to_string(wakes));
         q.ProcessCommands();
     },
     "2"},
    {"a command posted twice runs twice and is done after the second run only",
     [](Trace& t) {
         PlainQueue q;
         auto command = Make([&t] { t.Add("run"); });
         const int32_t first = Post(q, command);
         Post(q, command);
         q.ProcessCommands();
         t.Add(std::to_string(q.WaitForCommand(first)));
     },
     "run run 0"},
    {"the current command is known inside its Execute only",
     [](Trace& t) {
         PlainQueue q;
         auto probe = Make([&] { t.Add(KyWorkQueue::CurrentCommand() != nullptr ? "inside" : "none"); });
         Post(q, probe);
         q.ProcessCommands();
         t.Add(KyWorkQueue::CurrentCommand() == nullptr ? "outside" : "leaked");
     },
     "inside outside"},
    {"a call posted under RunUnderAppLock runs while the lock is published, not after",
     [](Trace& t) {
         Worker w;
         // The table of queues is shared by the whole process, so the row takes its entry back at
         // the end, before the worker it points to is gone.
         KyWorkQueue::SetQueue(0, &w.thread);
         KyPublishGlobalAppLock(true);
         KyAutoWorkerCommand::Post(RunUnderAppLock, [&t] { t.Add("published"); });
         KyEvent ran(0, 0);
         // This marker is queued behind the first call. Once it has run, that call has run too,
         // and the lock can be withdrawn without racing it.
         KyWorkQueue::RunOnQueue(Make([&ran] { ran.Set(); }), 0);
         ran.Wait(-1);
         KyPublishGlobalAppLock(false);
         KyAutoWorkerCommand::Post(RunUnderAppLock, [&t] { t.Add("withdrawn"); });
         // The stop lets the worker reach the second call while the lock is withdrawn, so
         // "withdrawn" would appear in the trace if the call were run.
         w.thread.Stop(false, true);
         KyWorkQueue::SetQueue(0, nullptr);
     },
     "published"},
    {"posting helpers ignore an index without a queue and an empty command",
     [](Trace& t) {
         PlainQueue q;
         // The 5 shows that a refused post overwrites the number with -1. Refused posts use up no
         // number either: the accepted one below still gets 0.
         int32_t seq = 5;
         KyWorkQueue::PostToQueue(Make([&t] { t.Add("index 3"); }), &seq, 3, &q);
         t.Add(std::to_string(seq));
         KyWorkQueue::PostToQueue(nullptr, &seq, 2, &q);
         t.Add(std::to_string(seq));
         KyWorkQueue::PostToQueue(Make([&t] { t.Add("index 2"); }), &seq, 2, &q);
         t.Add(std::to_string(seq));
         q.ProcessCommands();
     },
     "-1 -1 0 index 2"},
};

class WorkQueueEdgeCase : public ::testing::TestWithParam<Row> {};

TEST_P(WorkQueueEdgeCase, Trace)
{
    ExpectRow(GetParam());
}

// The tests are named by index, since a parameter name in GoogleTest cannot hold the blanks and
// punctuation of the rows' sentences. Moving a row therefore renames the tests after it.
INSTANTIATE_TEST_SUITE_P(Rows, WorkQueueEdgeCase, ::testing::ValuesIn(kRows), RowName);

}  // namespace
