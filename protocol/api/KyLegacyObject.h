// KyLegacyObject: the one polymorphic base of every object the library hands
// to a client. Its objects live on the library heap, so a plain `delete` of a
// handed-out pointer runs the right destructor and gives the block back to
// the heap it came from.
#pragma once

#include <cstddef>

class KyLegacyObject {
public:
    KyLegacyObject() = default;
    virtual ~KyLegacyObject();
    KyLegacyObject(const KyLegacyObject&) = delete;
    KyLegacyObject& operator=(const KyLegacyObject&) = delete;

    // From the library heap; std::bad_alloc when the heap is exhausted.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};
