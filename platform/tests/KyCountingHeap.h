// KyCountingHeap: a second heap for the tests of the boundary string record,
// standing for the other module's. It counts its allocations, reallocations
// and frees, so that a test sees whose functions sized or freed a record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/KyStringBuffer.h"

struct KyCountingHeap {
    static inline int allocations = 0;
    static inline int reallocations = 0;
    static inline int frees = 0;
    static void Reset() { allocations = reallocations = frees = 0; }

    static void* Allocate(uint64_t size)
    {
        ++allocations;
        return std::malloc(size);
    }
    // A size of 0 frees the block, as the record expects.
    static void* Reallocate(void* block, uint64_t size)
    {
        ++reallocations;
        if (size == 0) {
            std::free(block);
            ++frees;
            return nullptr;
        }
        return std::realloc(block, size);
    }
    static void Free(void* block)
    {
        if (block != nullptr)
            ++frees;
        std::free(block);
    }
    // Initialises the record empty with this heap's functions.
    static void InitRecord(KyStringBuffer* record, int32_t placement)
    {
        ASSERT_TRUE(KyStringBufferInitWithAllocator(record, 0, nullptr, placement, &Allocate, &Reallocate, &Free));
    }
};
