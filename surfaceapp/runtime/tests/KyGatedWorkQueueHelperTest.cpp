// The gated work-queue helper against a real worker thread: its edge cases as
// rows of traces, and a fast stream of posts for one key from another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "surfaceapp/runtime/src/KyGatedWorkQueueHelper.h"
#include "surfaceapp/runtime/tests/WorkQueueTestSupport.h"

namespace {

using namespace WorkQueueTest;
using Helper = std::shared_ptr<KyGatedWorkQueueHelper>;

Helper MakeHelper(KyWorkQueue& queue)
{
    return std::make_shared<KyGatedWorkQueueHelper>(&queue);
}

// The waiting keys, oldest first, in brackets.
std::string Keys(const KyGatedWorkQueueHelper& helper)
{
    std::string text = "[";
    for (uint32_t key : helper.WaitingKeys()) {
        if (text.size() > 1)
            text += ' ';
        text += std::to_string(key);
    }
    text += ']';
    return text;
}

// A worker thread, the global application lock published, and a helper
// bound to the worker; Hold keeps the worker in a "busy" command until
// Release.
struct Rig {
    Worker w;
    PublishedAppLock published;
    Gate gate;
    Helper h = MakeHelper(w.thread);

    void Hold(Trace& t) { gate.Hold(w.thread, t); }
    void Release() { gate.release.Set(); }
    // Returns once every command posted so far has run.
    void Drain() { WorkQueueTest::Drain(w.thread); }
    // Writes the waiting keys and the number of listed commands.
    void AddState(Trace& t) const
    {
        t.Add(Keys(*h));
        t.Add(std::to_string(h->PendingCount()));
    }
};

// Posts a call that writes word.
bool PostWord(const Helper& helper, Trace& t, uint32_t key, const char* word)
{
    return helper->PostKeyed([&t, word] { t.Add(word); }, key, helper);
}

const Row kRows[] = {
    {"keys 5, 7, 5 wait as two entries with two commands; 5 runs its later call, then 7",
     [](Trace& t) {
         Rig r;
         r.Hold(t);
         PostWord(r.h, t, 5, "5-first");
         PostWord(r.h, t, 7, "7");
         PostWord(r.h, t, 5, "5-second");
         r.AddState(t);
         t.Add(std::to_string(r.w.thread.PendingCount()));
         r.Release();
         r.Drain();
         r.AddState(t);
     },
     "busy [5 7] 2 2 5-second 7 [] 0"},
    {"a call that posts its own key replaces its running entry's call, dropped with the entry; no command",
     [](Trace& t) {
         Rig r;
         // Only the running command stays listed.
         r.h->PostKeyed(
             [&] {
                 t.Add("first");
                 PostWord(r.h, t, 5, "reposted");
                 r.AddState(t);
             },
             5, r.h);
         r.Drain();
         r.AddState(t);
         // The key is free again.
         PostWord(r.h, t, 5, "later");
         r.Drain();
     },
     "first [5] 1 [] 0 later"},
    {"a post from another thread while the call for its key runs waits and is served by a command of its own",
     [](Trace& t) {
         Rig r;
         r.h->PostKeyed([&] { r.gate.Command(t, "running")->Execute(); }, 5, r.h);
         r.gate.entered.Wait(-1);
         std::thread poster([&] { PostWord(r.h, t, 5, "posted meanwhile"); });
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         r.Release();
         poster.join();
         r.Drain();
         r.AddState(t);
     },
     "running posted meanwhile [] 0"},
    {"a command that finds no waiting call does nothing",
     [](Trace& t) {
         Rig r;
         r.h->RunFront();
         PostWord(r.h, t, 5, "5");
         r.Drain();
         r.h->RunFront();
         r.AddState(t);
     },
     "5 [] 0"},
    {"cancelling through the base drops the commands and leaves the waiting list",
     [](Trace& t) {
         Rig r;
         r.Hold(t);
         PostWord(r.h, t, 5, "5 ran");
         PostWord(r.h, t, 7, "7 ran");
         r.h->CancelAll(false);
         r.AddState(t);
         r.Release();
         r.Drain();
         r.AddState(t);
     },
     "busy [5 7] 0 [5 7] 0"},
    {"calls are dropped while the global application lock is not published, and their keys freed",
     [](Trace& t) {
         Rig r;
         KyPublishGlobalAppLock(false);
         PostWord(r.h, t, 5, "unpublished ran");
         r.Drain();
         r.AddState(t);
         KyPublishGlobalAppLock(true);
         PostWord(r.h, t, 5, "published ran");
         r.Drain();
     },
     "[] 0 published ran"},
    {"an empty call, another helper's pointer and a closed queue are refused with nothing kept",
     [](Trace& t) {
         Rig r;
         Helper other = MakeHelper(r.w.thread);
         const auto word = [](bool posted) { return posted ? "posted" : "refused"; };
         t.Add(word(r.h->PostKeyed(nullptr, 5, r.h)));
         t.Add(word(r.h->PostKeyed([&t] { t.Add("wrong helper ran"); }, 5, other)));
         t.Add(word(r.h->PostKeyed([&t] { t.Add("wrong helper ran"); }, 5, nullptr)));
         r.w.thread.Stop(false, true);
         t.Add(word(PostWord(r.h, t, 5, "closed queue ran")));
         r.AddState(t);
         t.Add(Keys(*other));
     },
     "refused refused refused refused [] 0 []"},
};

class GatedWorkQueueHelperEdgeCase : public ::testing::TestWithParam<Row> {};

TEST_P(GatedWorkQueueHelperEdgeCase, Trace)
{
    ExpectRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, GatedWorkQueueHelperEdgeCase, ::testing::ValuesIn(kRows), RowName);

// A producer posts an increasing value for one key as fast as it can while
// the worker runs the calls: each call sees a later value than the one
// before, no command waits beyond the entries, and the last value runs.
TEST(GatedWorkQueueHelper, FastStreamForOneKeyEndsWithItsLastValue)
{
    constexpr int kPosts = 20000;
    Rig r;
    const Helper& h = r.h;
    int last = 0;  // written by the worker's calls only
    int runs = 0;
    bool ordered = true;
    bool bounded = true;
    std::thread producer([&] {
        for (int value = 1; value <= kPosts; ++value) {
            h->PostKeyed(
                [&, value] {
                    ordered = ordered && value > last;
                    last = value;
                    ++runs;
                    // The running call's command stays listed, and its entry
                    // waits, until it returns: a command per entry at most.
                    bounded = bounded && h->PendingCount() <= h->WaitingKeys().size();
                },
                1, h);
        }
    });
    producer.join();
    r.Drain();
    EXPECT_EQ(last, kPosts);
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(bounded);
    EXPECT_GE(runs, 1);
    EXPECT_LE(runs, kPosts);
    EXPECT_EQ(Keys(*h), "[]");
    EXPECT_EQ(h->PendingCount(), 0u);
}

}  // namespace
