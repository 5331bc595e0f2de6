// The knob-select tree and the layout hints as a client uses them: each is
// made on the library heap and given back to it whole, the tree's node
// operations are not provided, and a hint made as one kind is freed as any
// other.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;

// The library heap's bytes in use (the eighth of its ten counters).
uint64_t HeapInUse()
{
    std::array<uint64_t, 10> counters{};
    EXPECT_EQ(RazevMemoryAllocatorRazevMallocInfo(counters.data()), counters.data());
    return counters[7];
}

using Constructor = void* (*)(void*);
using Destructor = void (*)(void*);

TEST(KnobSelectTreeExportsTest, ATreeLeavesTheHeapAsItWasAndHasNoNodeOperations)
{
    int wrapper = 0;
    // The first library object of a process also makes what the library
    // keeps for the process (its table of live objects): one tree first.
    KyKnobSelectTreeDestructor(KyKnobSelectTreeConstructor(&wrapper));
    const uint64_t before = HeapInUse();
    void* tree = KyKnobSelectTreeConstructor(&wrapper);
    ASSERT_NE(tree, nullptr);
    EXPECT_GT(HeapInUse(), before);

    EXPECT_EQ(KyKnobSelectTreeAddNode(tree), 5);
    KyKnobSelectTreeDestructor(tree);
    EXPECT_EQ(HeapInUse(), before);
    KyKnobSelectTreeDestructor(nullptr);
}

TEST(KnobSelectTreeExportsTest, AHintMadeAsOneKindIsFreedAsAnother)
{
    const Constructor constructors[] = {
        KyLayoutChannelConstructor, KyLayoutEditControlConstructor, KyLayoutJoystickConstructor,
        KyLayoutMonitorConstructor, KyLayoutNullConstructor,        KyLayoutPluginConstructor,
        KyLayoutSimpleConstructor,  KyLayoutSystemConstructor,      KyLayoutTransportConstructor,
    };
    // destructors[i] is the kind after constructors[i].
    const Destructor destructors[] = {
        KyLayoutEditControlDestructor, KyLayoutJoystickDestructor,  KyLayoutMonitorDestructor,
        KyLayoutNullDestructor,        KyLayoutPluginDestructor,    KyLayoutSimpleDestructor,
        KyLayoutSystemDestructor,      KyLayoutTransportDestructor, KyLayoutChannelDestructor,
    };
    int value = 0;
    for (size_t i = 0; i < std::size(constructors); ++i) {
        const uint64_t before = HeapInUse();
        void* hint = constructors[i](&value);
        ASSERT_NE(hint, nullptr) << i;
        EXPECT_GT(HeapInUse(), before) << i;
        destructors[i](hint);
        EXPECT_EQ(HeapInUse(), before) << i;
        destructors[i](nullptr);
    }
}

}  // namespace
