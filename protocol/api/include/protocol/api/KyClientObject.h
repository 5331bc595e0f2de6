// KyClientObject: the one polymorphic base of every object the library hands
// to a client. Its objects live on the library heap, so a plain `delete` of a
// handed-out pointer runs the right destructor and gives the block back to
// the heap it came from. Each object is in the registry of live objects
// (KyClientObjectRegistry) from its construction until its destruction begins: a
// `delete` first takes it out and waits for the exported calls that other
// threads have under way on it; a second `delete` that loses that race does
// nothing.
#pragma once

#include <cstddef>
#include <new>

class KyClientObject {
public:
    KyClientObject();
    virtual ~KyClientObject();
    KyClientObject(const KyClientObject&) = delete;
    KyClientObject& operator=(const KyClientObject&) = delete;

    // From the library heap; std::bad_alloc when the heap is exhausted.
    static void* operator new(std::size_t size);
    // A delete: out of the registry, the calls under way waited for, then
    // the destructor and the block back to the heap.
    static void operator delete(KyClientObject* object, std::destroying_delete_t) noexcept;
    // A constructor that threw (the object never became whole).
    static void operator delete(void* block) noexcept;
};
