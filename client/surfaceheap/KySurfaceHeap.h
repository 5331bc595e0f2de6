// The surface program's global allocation operators: every object it makes
// with new lives in the protocol library's heap. What the operators chose,
// for the program to tell and its tests to see.
#pragma once

#include <cstdint>

namespace KySurfaceHeap {

enum class Source {
    Unbound,      // nothing allocated and nothing bound yet
    Binding,      // the library is loading; its own allocations meanwhile come from a reserve
    Library,      // the library heap, through the allocator exports
    RuntimeHeap,  // the library could not be loaded or lacks the allocator exports: the C runtime's heap
};

// Where allocations go now. Settled before main: Library or RuntimeHeap.
Source CurrentSource();

// Bytes handed out from the reserve while the library was loading (its own
// static set-up allocates through these operators). They are never freed.
uint64_t ReserveBytesUsed();

}  // namespace KySurfaceHeap
