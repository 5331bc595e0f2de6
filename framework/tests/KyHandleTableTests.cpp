#include "framework/KyHandleTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One step of a scripted run against a fresh table.
struct Step {
    enum Kind { kAllocate, kFree, kRetag } kind;
    uint32_t index;       // kAllocate: expected index; else the index given
    uint32_t generation;  // kAllocate: expected generation; else the generation given
    int32_t result;       // kFree: status; kRetag: 1 when re-tagged (generation + 1)
    int32_t highest;      // highest index in use afterwards
};

struct Script {
    const char* name;
    std::vector<Step> steps;
};

TEST(KyHandleTable, ScriptedCases)
{
    using S = Step;
    const Script scripts[] = {
        {"index 0 is a placeholder, never handed out",
         {{S::kFree, 0, 0, 25, -1}, {S::kAllocate, 1, 0, 0, 1}, {S::kFree, 0, 0, 25, 1}}},
        {"index outside the table answers 9",
         {{S::kFree, 1, 0, 9, -1}, {S::kAllocate, 1, 0, 0, 1}, {S::kFree, 2, 0, 9, 1}, {S::kFree, 1000, 0, 9, 1}}},
        {"a freed index returns with the next generation",
         {{S::kAllocate, 1, 0, 0, 1}, {S::kFree, 1, 0, 0, -1}, {S::kAllocate, 1, 1, 0, 1}}},
        {"a stale generation or a second free answers 25",
         {{S::kAllocate, 1, 0, 0, 1},
          {S::kFree, 1, 1, 25, 1},
          {S::kFree, 1, 0, 0, -1},
          {S::kFree, 1, 0, 25, -1},
          {S::kFree, 1, 1, 25, -1}}},
        {"the most recently freed index is reused first",
         {{S::kAllocate, 1, 0, 0, 1},
          {S::kAllocate, 2, 0, 0, 2},
          {S::kAllocate, 3, 0, 0, 3},
          {S::kFree, 1, 0, 0, 3},
          {S::kFree, 2, 0, 0, 3},
          {S::kAllocate, 2, 1, 0, 3},
          {S::kAllocate, 1, 1, 0, 3},
          {S::kAllocate, 4, 0, 0, 4}}},
        {"freeing the highest lowers it past free entries",
         {{S::kAllocate, 1, 0, 0, 1},
          {S::kAllocate, 2, 0, 0, 2},
          {S::kAllocate, 3, 0, 0, 3},
          {S::kFree, 2, 0, 0, 3},
          {S::kFree, 3, 0, 0, 1},
          {S::kFree, 1, 0, 0, -1}}},
        {"retag raises the generation of an entry in use only",
         {{S::kAllocate, 1, 0, 0, 1},
          {S::kRetag, 1, 0, 1, 1},
          {S::kRetag, 1, 0, 0, 1},
          {S::kFree, 1, 0, 25, 1},
          {S::kFree, 1, 1, 0, -1},
          {S::kRetag, 1, 2, 0, -1},
          {S::kRetag, 0, 0, 0, -1},
          {S::kRetag, 7, 0, 0, -1}}},
    };
    for (const Script& script : scripts) {
        KyHandleTable table;
        int object = 0;
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const Step& step = script.steps[i];
            const std::string where = std::string(script.name) + ", step " + std::to_string(i);
            switch (step.kind) {
                case Step::kAllocate: {
                    uint32_t index = 99, generation = 99;
                    table.Allocate(&object, index, generation);
                    EXPECT_EQ(index, step.index) << where;
                    EXPECT_EQ(generation, step.generation) << where;
                    break;
                }
                case Step::kFree:
                    EXPECT_EQ(table.Free(step.index, step.generation), step.result) << where;
                    break;
                case Step::kRetag: {
                    uint32_t generation = step.generation;
                    EXPECT_EQ(table.Retag(step.index, generation), step.result == 1) << where;
                    EXPECT_EQ(generation, step.generation + (step.result == 1 ? 1u : 0u)) << where;
                    break;
                }
            }
            EXPECT_EQ(table.HighestInUse(), step.highest) << where;
        }
    }
}

TEST(KyHandleTable, GrowsPastItsReservation)
{
    KyHandleTable table;
    uint32_t index = 0, generation = 0;
    for (uint32_t i = 1; i <= 3000; ++i) {
        table.Allocate(nullptr, index, generation);
        ASSERT_EQ(index, i);
    }
    EXPECT_EQ(table.Size(), 3001u);
    EXPECT_EQ(table.HighestInUse(), 3000);
    EXPECT_EQ(table.Free(1500, 0), KyHandleTable::kOk);
    EXPECT_EQ(table.HighestInUse(), 3000);
}

// A handle that keeps only the low 8 bits of the generation must still match
// its entry after hundreds of reuses, in free and in retag.
TEST(KyHandleTable, NarrowGenerationsMatchAfterManyReuses)
{
    KyHandleTable narrow(8);
    KyHandleTable full;
    int object = 0;
    for (uint32_t cycle = 0; cycle < 600; ++cycle) {
        uint32_t index = 0, generation = 0;
        narrow.Allocate(&object, index, generation);
        ASSERT_EQ(index, 1u);
        ASSERT_EQ(generation, 2 * cycle);
        uint32_t carried = generation & 0xFF;
        ASSERT_TRUE(narrow.Retag(index, carried)) << "cycle " << cycle;
        ASSERT_EQ(carried, 2 * cycle + 1);
        ASSERT_EQ(narrow.Free(index, carried & 0xFF), KyHandleTable::kOk) << "cycle " << cycle;
        ASSERT_EQ(narrow.HighestInUse(), -1);
    }
    // Another 8-bit value is still stale.
    uint32_t index = 0, generation = 0;
    narrow.Allocate(&object, index, generation);
    EXPECT_EQ(narrow.Free(index, (generation + 1) & 0xFF), KyHandleTable::kStaleHandle);

    // A table of full generations compares all 32 bits.
    for (uint32_t cycle = 0; cycle < 300; ++cycle) {
        full.Allocate(&object, index, generation);
        ASSERT_EQ(full.Free(index, generation), KyHandleTable::kOk);
    }
    full.Allocate(&object, index, generation);
    EXPECT_EQ(generation, 300u);
    EXPECT_EQ(full.Free(index, generation & 0xFF), KyHandleTable::kStaleHandle);
}

}  // namespace

namespace {

// The process-wide table of implementation objects hands out serial 1 first.
TEST(KyHandleTable, FirstSerialAndLookupCodes)
{
    KyHandleTable table(32, 1);
    int first = 0, second = 0;
    uint32_t index = 0, serial = 0;
    table.Allocate(&first, index, serial);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(serial, 1u);
    ASSERT_EQ(table.Free(1, 1), KyHandleTable::kOk);
    table.Allocate(&second, index, serial);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(serial, 2u);

    struct Case {
        int64_t index;
        uint32_t serial;
        int32_t result;
        void* object;
    } const cases[] = {
        {1, 2, KyHandleTable::kOk, &second},
        {1, 1, KyHandleTable::kStaleHandle, nullptr},  // the removed handle
        {0, 0, KyHandleTable::kOk, nullptr},           // the placeholder
        {0, 1, KyHandleTable::kStaleHandle, nullptr},
        {-1, 0, KyHandleTable::kIndexOutOfRange, nullptr},
        {2, 1, KyHandleTable::kIndexOutOfRange, nullptr},  // index = size
        {int64_t{1} << 33, 1, KyHandleTable::kIndexOutOfRange, nullptr},
    };
    for (const Case& c : cases) {
        void* object = &first;  // must be overwritten on every path
        EXPECT_EQ(table.Lookup(c.index, c.serial, object), c.result) << c.index << "/" << c.serial;
        EXPECT_EQ(object, c.object) << c.index << "/" << c.serial;
    }
    // A free entry with its current serial is live but holds no object.
    ASSERT_EQ(table.Free(1, 2), KyHandleTable::kOk);
    void* object = &first;
    EXPECT_EQ(table.Lookup(1, 3, object), KyHandleTable::kOk);
    EXPECT_EQ(object, nullptr);
}

TEST(KyHandleTable, RegistrationAtAWantedIndex)
{
    KyHandleTable table(32, 1);
    int a = 0, b = 0, c = 0;
    uint32_t index = 0, generation = 0;

    // Wanted index 0 is an ordinary allocation.
    table.Register(&a, 0, 77, index, generation);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(generation, 1u);

    // A wanted index past the end grows the table; the entries in between
    // stay free and are never handed out by an allocation.
    table.Register(&b, 5, 9, index, generation);
    EXPECT_EQ(index, 5u);
    EXPECT_EQ(generation, 9u);
    EXPECT_EQ(table.Size(), 6u);
    EXPECT_EQ(table.HighestInUse(), 5);
    void* found = nullptr;
    EXPECT_EQ(table.Lookup(5, 9, found), KyHandleTable::kOk);
    EXPECT_EQ(found, &b);
    table.Allocate(&c, index, generation);
    EXPECT_EQ(index, 6u);
    ASSERT_EQ(table.Free(6, 1), KyHandleTable::kOk);

    // An entry in use refuses, and so do indexes no table should grow to.
    struct Refused {
        int32_t index;
    } const refused[] = {{5}, {1}, {-3}, {KyHandleTable::kMaxWantedIndex + 1}};
    for (const Refused& r : refused) {
        index = 99;
        generation = 99;
        table.Register(&c, r.index, 4, index, generation);
        EXPECT_EQ(index, 0u) << r.index;
        EXPECT_EQ(generation, 0u) << r.index;
    }
    EXPECT_EQ(table.Size(), 7u);

    // Taking a freed entry by its index takes it off the free list: the next
    // allocation must not hand the same entry out again.
    ASSERT_EQ(table.Free(1, 1), KyHandleTable::kOk);
    table.Register(&c, 1, 40, index, generation);
    ASSERT_EQ(index, 1u);
    table.Allocate(&a, index, generation);
    EXPECT_EQ(index, 6u);  // the other freed entry
    table.Allocate(&a, index, generation);
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(table.Lookup(1, 40, found), KyHandleTable::kOk);
    EXPECT_EQ(found, &c);
}

// The table against a plain model (entries in use, the free list as a stack,
// the highest found by looking at every entry) over a long run of
// registrations at indexes on and beside the edges of the in-use bit words,
// allocations, frees (mostly of the highest) and cuts: every index handed
// out and the highest in use after every step are the model's.
TEST(KyHandleTable, HandedOutIndexesAndHighestFollowAModel)
{
    const uint32_t wanted[] = {1, 62, 63, 64, 65, 127, 128, 4095, 4096, 4097, 8191, 8192, 8193, 9000};
    KyHandleTable table;
    std::vector<bool> used(1, false);         // the placeholder at index 0
    std::vector<uint32_t> generations(1, 0);  // of the entries in use
    std::vector<uint32_t> freeList;
    const auto highest = [&used] {
        for (std::size_t i = used.size(); i-- > 0;)
            if (used[i])
                return static_cast<int32_t>(i);
        return -1;
    };
    uint32_t state = 12345;
    const auto next = [&state](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    int object = 0;
    for (int step = 0; step < 5000; ++step) {
        const std::string where = "step " + std::to_string(step);
        const uint32_t kind = next(16);
        uint32_t index = 0, generation = 0;
        if (kind < 3) {
            const uint32_t at = wanted[next(std::size(wanted))];
            table.Register(&object, static_cast<int32_t>(at), 0, index, generation);
            if (used.size() <= at) {
                used.resize(at + 1, false);
                generations.resize(at + 1, 0);
            }
            if (!used[at]) {
                ASSERT_EQ(index, at) << where;
                used[at] = true;
                generations[at] = generation;
                std::erase(freeList, at);
            } else {
                ASSERT_EQ(index, 0u) << where;
            }
        } else if (kind < 8) {
            table.Allocate(&object, index, generation);
            uint32_t expected = static_cast<uint32_t>(used.size());
            if (!freeList.empty()) {
                expected = freeList.back();
                freeList.pop_back();
            } else {
                used.push_back(false);
                generations.push_back(0);
            }
            ASSERT_EQ(index, expected) << where;
            used[expected] = true;
            generations[expected] = generation;
        } else if (kind < 15) {
            // Mostly the highest; else any entry in use.
            const int32_t top = highest();
            if (top < 0)
                continue;
            auto at = static_cast<uint32_t>(top);
            if (kind == 14) {
                for (at = next(static_cast<uint32_t>(used.size())); !used[at]; at = (at + 1) % used.size()) {
                }
            }
            ASSERT_EQ(table.Free(at, generations[at]), KyHandleTable::kOk) << where;
            used[at] = false;
            freeList.push_back(at);
        } else {
            const uint32_t count = 1 + next(static_cast<uint32_t>(used.size()) + 100);
            table.Resize(count);
            used.resize(count, false);
            generations.resize(count, 0);
            std::erase_if(freeList, [count](uint32_t at) { return at >= count; });
        }
        ASSERT_EQ(table.HighestInUse(), highest()) << where;
        ASSERT_EQ(table.Size(), used.size()) << where;
    }
}

TEST(KyHandleTable, MirrorReleaseAndResize)
{
    KyHandleTable table(32, 1);
    int a = 0;
    uint32_t index = 0, generation = 0;
    table.Register(&a, 3, 12, index, generation);
    ASSERT_EQ(index, 3u);
    // A mirrored entry goes back to the first generation and off the free list.
    EXPECT_EQ(table.Free(3, 12, true), KyHandleTable::kOk);
    EXPECT_EQ(table.HighestInUse(), -1);
    table.Allocate(&a, index, generation);
    EXPECT_EQ(index, 4u);
    table.Register(&a, 3, 1, index, generation);
    EXPECT_EQ(index, 3u);

    table.Resize(10);
    EXPECT_EQ(table.Size(), 10u);
    ASSERT_EQ(table.Free(4, 1), KyHandleTable::kOk);
    table.Resize(4);  // cuts entry 4 and takes it off the free list
    EXPECT_EQ(table.Size(), 4u);
    EXPECT_EQ(table.HighestInUse(), 3);
    table.Allocate(&a, index, generation);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(generation, 1u);
    table.Resize(0);
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.HighestInUse(), -1);
}

}  // namespace
