// The knob-select tree and the layout hints as a client uses them: each is
// made on the library heap and given back to it whole, the tree's node
// operations are not provided, and a hint made as one kind is freed as any
// other.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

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

// What a cycle of making an object and giving it back did to the library
// heap. The library's own threads use the heap too, so a cycle is tried
// again while another thread's use blurred it: a block kept back shows in
// every cycle.
struct HeapCycle {
    bool made = false;
    bool grew = false;
    bool returned = false;
};
HeapCycle MeasureCycle(const std::function<void*()>& make, const std::function<void(void*)>& free)
{
    HeapCycle cycle;
    for (int attempt = 0; attempt < 5 && !(cycle.grew && cycle.returned); ++attempt) {
        const uint64_t before = HeapInUse();
        void* object = make();
        if (object == nullptr)
            return cycle;
        cycle.made = true;
        const bool grew = HeapInUse() > before;
        free(object);
        const bool returned = HeapInUse() == before;
        cycle.grew = cycle.grew || grew;
        cycle.returned = grew && returned;
    }
    return cycle;
}

TEST(KnobSelectTreeExportsTest, ATreeLeavesTheHeapAsItWasAndHasNoNodeOperations)
{
    int wrapper = 0;
    // The first library object of a process also makes what the library
    // keeps for the process (its table of live objects): one tree first.
    KyKnobSelectTreeDestructor(KyKnobSelectTreeConstructor(&wrapper));
    const HeapCycle cycle = MeasureCycle([&] { return KyKnobSelectTreeConstructor(&wrapper); },
                                         [](void* tree) {
                                             EXPECT_EQ(KyKnobSelectTreeAddNode(tree), 5);
                                             KyKnobSelectTreeDestructor(tree);
                                         });
    ASSERT_TRUE(cycle.made);
    EXPECT_TRUE(cycle.grew);
    EXPECT_TRUE(cycle.returned);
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
        const HeapCycle cycle = MeasureCycle([&] { return constructors[i](&value); }, destructors[i]);
        ASSERT_TRUE(cycle.made) << i;
        EXPECT_TRUE(cycle.grew) << i;
        EXPECT_TRUE(cycle.returned) << i;
        destructors[i](nullptr);
    }
}

}  // namespace
