// The remote-injection indicator's view: told of each change once and in
// order, of the state it finds when set, of the close only while shown, and
// never again once replaced, even while another thread keeps switching.
#include "surfaceapp/app/CRemoteInjectionIndicator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The vector records each call in turn, so comparing it checks order and count together. The five
// changes give three calls: the leading false matches the hidden state the indicator starts in,
// and the second true repeats what already shows.
TEST(RemoteInjectionIndicatorTest, TheViewFollowsTheChanges)
{
    CRemoteInjectionIndicator indicator;
    std::vector<bool> told;
    indicator.SetView([&](bool shown) { told.push_back(shown); });
    indicator.OnRemoteInjectionChanged(false);
    indicator.OnRemoteInjectionChanged(true);
    indicator.OnRemoteInjectionChanged(true);
    indicator.OnRemoteInjectionChanged(false);
    indicator.OnRemoteInjectionChanged(true);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(indicator.IsShown());
    // Closing while shown reaches the view as one more false, the fourth entry.
    indicator.Close();
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(indicator.IsShown());
    // Hidden, a close tells nothing.
    indicator.OnRemoteInjectionChanged(true);
    indicator.OnRemoteInjectionChanged(false);
    indicator.Close();
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(RemoteInjectionIndicatorTest, AViewSetLaterIsToldWhatShows)
{
    CRemoteInjectionIndicator indicator;
    std::vector<bool> first;
    std::vector<bool> second;
    indicator.SetView([&](bool shown) { first.push_back(shown); });
    indicator.OnRemoteInjectionChanged(true);
    indicator.SetView([&](bool shown) { second.push_back(shown); });
    indicator.OnRemoteInjectionChanged(false);
    EXPECT_EQ(first, (std::vector<bool>{true}));
    EXPECT_EQ(second, (std::vector<bool>{true, false}));

    // Hidden when set: nothing to tell.
    std::vector<bool> third;
    indicator.SetView([&](bool shown) { third.push_back(shown); });
    EXPECT_TRUE(third.empty());
}

// The counter and the flags are atomic because a second thread drives the indicator while this one
// replaces the view and reads the counts.
TEST(RemoteInjectionIndicatorTest, AReplacedViewIsNeverCalledAgain)
{
    CRemoteInjectionIndicator indicator;
    std::atomic<int> calls{0};
    indicator.SetView([&](bool) { calls.fetch_add(1); });

    std::atomic<bool> stop{false};
    std::atomic<int> switches{0};
    std::thread filter([&] {
        // The value flips on each pass, so no call is dropped as a repeat and the view is told for
        // as long as it is set.
        for (bool remote = true; !stop.load(); remote = !remote) {
            indicator.OnRemoteInjectionChanged(remote);
            switches.fetch_add(1);
        }
    });
    // Polls for at most 10 s and asks once more at the end, so a condition met just at the
    // deadline still counts.
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return done();
    };
    EXPECT_TRUE(waitFor([&] { return calls.load() >= 50; }));
    // The count is read right after this returns, so the last check holds only if no call to the
    // old view is still running by then.
    indicator.SetView({});
    const int told = calls.load();
    const int since = switches.load();
    // Fifty more switches show that the thread went on after the replacement; without them an
    // unchanged count would prove nothing.
    EXPECT_TRUE(waitFor([&] { return switches.load() >= since + 50; }));
    stop = true;
    filter.join();
    EXPECT_EQ(calls.load(), told);
}

}  // namespace
