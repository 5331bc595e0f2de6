// The client's entry to the protocol library: RazevManager starts and stops
// it, Razev (one per process, made by a successful start) registers nodes
// and lists what the library knows, RazevMemoryAllocator reaches the
// library's heap.
#pragma once

#include <cstdint>

#include "protocol/api/public/Razev2Types.h"

class RazevManager {
public:
    static tERR Initialize(int32_t priority, int32_t revision);
    static tERR Destroy();
};

class Razev {
public:
    // The protocol object; null before the first successful start and after
    // the library is destroyed.
    static Razev* GetInstance();
};

class RazevMemoryAllocator {
public:
    static void* RazevNew(size_t size);
    static void* RazevNewArray(size_t size);
    static void RazevDelete(void* block);
    static void RazevDeleteArray(void* block);
};
