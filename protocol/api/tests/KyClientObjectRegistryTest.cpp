// The registry of live library objects and the holds of exported calls: a
// destroy by another thread never runs while a call is inside the object, the
// destroying thread's own call does not stop its destroy, a thread's holds
// past its places are refused rather than left unguarded, and calls racing
// destroys and re-creations on many threads only ever see whole objects,
// and lookups racing the growth of the registry's index (each index it
// replaces is freed) find every live object and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyClientObject.h"
#include "protocol/api/KyClientObjectRegistry.h"

namespace {

constexpr uint64_t kAlive = 0x1A11FE0B1EC7ull;
constexpr uint64_t kDead = 0xDEADull;

// Marks itself dead when its destructor runs, and counts the destructions
// that ran while a caller said it was inside.
class Watched : public KyClientObject {
public:
    Watched(std::atomic<int>& inside, std::atomic<int>& violations) : inside_(inside), violations_(violations) {}
    ~Watched() override
    {
        state.store(kDead);
        if (inside_.load() != 0)
            violations_.fetch_add(1);
    }

    std::atomic<uint64_t> state{kAlive};

private:
    std::atomic<int>& inside_;
    std::atomic<int>& violations_;
};

TEST(KyClientObjectRegistry, ADestroyWaitsForAnotherThreadsCall)
{
    std::atomic<int> inside{0};
    std::atomic<int> violations{0};
    for (int round = 0; round < 5; ++round) {
        void* const handle = KyApiHandle(new Watched(inside, violations));
        std::atomic<bool> held{false};
        std::thread caller([&] {
            const KyApiRef<Watched> object(handle);
            if (!object) {
                ADD_FAILURE() << "a live object was refused";
                held.store(true);
                return;
            }
            inside.store(1);
            held.store(true);
            // Long enough that a destroy which did not wait would run now.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(object.get()->state.load(), kAlive);
            inside.store(0);
        });
        while (!held.load())
            std::this_thread::yield();
        KyApiDestroy<Watched>(handle, "test destroy");
        EXPECT_EQ(inside.load(), 0) << "the destroy returned while the call was inside";
        caller.join();
        EXPECT_FALSE(KyApiRef<Watched>(handle)) << "a destroyed object was found";
    }
    EXPECT_EQ(violations.load(), 0);
}

TEST(KyClientObjectRegistry, TheDestroyingThreadsOwnCallDoesNotStopItsDestroy)
{
    std::atomic<int> inside{0};
    std::atomic<int> violations{0};
    auto* watched = new Watched(inside, violations);
    void* const handle = KyApiHandle(watched);
    {
        const KyApiRef<Watched> outer(handle);
        ASSERT_TRUE(outer);
        // A destroy export called from inside a call on the same object.
        KyApiDestroy<Watched>(handle, "test destroy");
    }
    EXPECT_FALSE(KyApiRef<KyClientObject>(handle));
    KyApiDestroy<Watched>(handle, "test destroy");  // the second destroy finds nothing
}

TEST(KyClientObjectRegistry, HoldsPastTheThreadsPlacesAreRefused)
{
    std::atomic<int> inside{0};
    std::atomic<int> violations{0};
    auto* watched = new Watched(inside, violations);
    void* const handle = KyApiHandle(watched);
    std::vector<std::unique_ptr<KyApiRef<Watched>>> holds;
    constexpr size_t kCap = 1000;
    while (holds.size() < kCap) {
        auto hold = std::make_unique<KyApiRef<Watched>>(handle);
        if (!*hold)
            break;
        holds.push_back(std::move(hold));
    }
    ASSERT_LT(holds.size(), kCap) << "holds never ran out of places";
    EXPECT_GE(holds.size(), 8u);
    // An unheld call would let another thread's destroy free the object
    // under it: it is refused, until a place is free again.
    EXPECT_FALSE(KyApiRef<Watched>(handle));
    holds.pop_back();
    EXPECT_TRUE(KyApiRef<Watched>(handle));
    // Holds ended out of turn free their places all the same.
    holds.erase(holds.begin(), holds.begin() + 3);
    for (int i = 0; i < 3; ++i)
        holds.push_back(std::make_unique<KyApiRef<Watched>>(handle));
    for (const auto& hold : holds)
        EXPECT_TRUE(*hold);
    holds.clear();
    KyApiDestroy<Watched>(handle, "test destroy");
}

// Runs call(state) over and over on each of the caller threads (state: a
// number of the caller's own, first its index), and work on this thread
// once they have all started; the callers stop and are joined when work
// returns.
// The handles of n new watched objects.
std::vector<void*> MakeWatched(int n, std::atomic<int>& inside, std::atomic<int>& violations)
{
    std::vector<void*> handles;
    for (int i = 0; i < n; ++i)
        handles.push_back(KyApiHandle(new Watched(inside, violations)));
    return handles;
}

template <typename Call, typename Work>
void WithCallers(int callers, Call call, Work work)
{
    std::atomic<bool> done{false};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < callers; ++t) {
        threads.emplace_back([&, t] {
            auto state = uint32_t(t);
            started.fetch_add(1);
            while (!done.load())
                call(state);
        });
    }
    while (started.load() < callers)
        std::this_thread::yield();
    work();
    done.store(true);
    for (std::thread& thread : threads)
        thread.join();
}

// Every object is made before the callers start: an object made at the
// address of one destroyed during the race would be found live through the
// old handle while its constructor still runs (the registry cannot tell
// such a handle from the new object's own).
TEST(KyClientObjectRegistry, CallsRacingDestroysOnlySeeWholeObjects)
{
    constexpr int kObjects = 3000;
    constexpr int kCallers = 3;
    std::atomic<int> inside{0};
    std::atomic<int> violations{0};
    const std::vector<void*> handles = MakeWatched(kObjects, inside, violations);
    std::atomic<int> next{0};
    std::atomic<int> broken{0};
    std::atomic<int64_t> calls{0};
    WithCallers(
        kCallers,
        [&](uint32_t& pick) {
            pick = pick * 1664525u + 1013904223u;
            // At or just past the object being destroyed, so that calls
            // meet destroys.
            const int index = std::min(kObjects - 1, next.load() + int((pick >> 16) % 4));
            const KyApiRef<Watched> object(handles[size_t(index)]);
            if (!object)
                return;
            calls.fetch_add(1, std::memory_order_relaxed);
            for (int i = 0; i < 4; ++i) {
                if (object.get()->state.load() != kAlive)
                    broken.fetch_add(1);
            }
        },
        [&] {
            for (int i = 0; i < kObjects; ++i) {
                next.store(i);
                KyApiDestroy<Watched>(handles[size_t(i)], "test destroy");
            }
        });
    EXPECT_EQ(broken.load(), 0) << "a call saw its object destroyed under it";
    EXPECT_EQ(violations.load(), 0);
    EXPECT_GT(calls.load(), 0);
}

TEST(KyClientObjectRegistry, LookupsWhileTheIndexGrowsFindEveryLiveObjectAndNoOther)
{
    // Enough objects that the index is replaced by larger ones several
    // times while the callers look up objects made before, and an address
    // no object has.
    constexpr int kKnown = 64;
    constexpr int kGrowth = 40000;
    constexpr int kCallers = 8;
    std::atomic<int> inside{0};
    std::atomic<int> violations{0};
    const std::vector<void*> known = MakeWatched(kKnown, inside, violations);
    const auto stranger = std::make_unique<uint64_t>(kAlive);
    std::atomic<int> missed{0};
    std::atomic<int> strangersFound{0};
    std::atomic<int64_t> lookups{0};
    std::vector<void*> grown;
    WithCallers(
        kCallers,
        [&](uint32_t& i) {
            i = uint32_t((i + 1) % known.size());
            if (!KyApiRef<Watched>(known[i]))
                missed.fetch_add(1);
            if (KyApiRef<KyClientObject>(stranger.get()))
                strangersFound.fetch_add(1);
            lookups.fetch_add(1, std::memory_order_relaxed);
        },
        [&] { grown = MakeWatched(kGrowth, inside, violations); });
    EXPECT_EQ(missed.load(), 0) << "a live object was not found while the index grew";
    EXPECT_EQ(strangersFound.load(), 0);
    EXPECT_GT(lookups.load(), 0);
    for (void* handle : grown)
        EXPECT_TRUE(KyApiRef<Watched>(handle));
    for (void* handle : grown)
        KyApiDestroy<Watched>(handle, "test destroy");
    for (void* handle : known)
        KyApiDestroy<Watched>(handle, "test destroy");
    EXPECT_EQ(violations.load(), 0);
}

}  // namespace
