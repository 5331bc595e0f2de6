// A careless client in the same process as the library: handles that are
// null, never valid, destroyed or of another kind, handed to the exports as
// the object of a call, as another object it names, or inside a list;
// objects destroyed twice or by another family's destructor; blocks freed
// twice or never allocated by the library. Every case answers (41, or the
// zero of a call that has no status) and leaves the host running.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;
using namespace LibraryTest;

constexpr int64_t kRefused = 41;

// The families whose objects the cases make.
enum class Family { kNode, kProcessor, kSurface, kControl, kPrimitive, kTable, kGroup };

std::unique_ptr<Exported> Make(Family family)
{
    switch (family) {
        case Family::kNode:
            return std::make_unique<Exported>(&KyNodeConstructor, &KyNodeDestructor);
        case Family::kProcessor:
            return std::make_unique<Exported>(&KyProcessorConstructor, &KyProcessorDestructor);
        case Family::kSurface:
            return std::make_unique<Exported>(&KySurfaceConstructor, &KySurfaceDestructor);
        case Family::kControl:
            return std::make_unique<Control>(&KyControlSliderConstructor);
        case Family::kPrimitive:
            return std::make_unique<Primitive>(&KyPrimitiveSliderConstructor);
        case Family::kTable:
            return std::make_unique<Exported>(&KyPrimitiveTableConstructor, &KyPrimitiveTableDestructor);
        case Family::kGroup:
            return std::make_unique<Exported>(&KyGroupConstructor, &KyGroupDestructor);
    }
    return nullptr;
}

// Handles that never named a library object: a small number, and a block of
// the client's own filled with junk.
void* const kNeverValid = reinterpret_cast<void*>(uintptr_t{0x1234});
struct JunkBlock {
    JunkBlock() { std::memset(words, 0xA5, sizeof words); }
    uint64_t words[16];
};

// One export called with the handle under test in one place.
struct Probe {
    const char* name;
    // The family the place wants (null-kind probes have no live object to
    // destroy: the destroyed case is left out).
    Family family;
    bool canDestroy;
    // A live object of another family for the wrong-kind case.
    Family wrongKind;
    // What the call answers when it refuses the handle.
    int64_t refused;
    std::function<int64_t(void*)> call;
};

KyTextArgument& Text()
{
    static KyTextArgument text(u"misuse");
    return text;
}

std::vector<Probe> Probes()
{
    return {
        {"KyNodeRegisterOnCallbackV21", Family::kNode, true, Family::kSurface, kRefused,
         [](void* h) { return KyNodeRegisterOnCallbackV21(h, nullptr); }},
        {"KyNodeFreeze", Family::kNode, true, Family::kProcessor, kRefused, [](void* h) { return KyNodeFreeze(h); }},
        {"KyProcessorAddControl (processor)", Family::kProcessor, true, Family::kNode, kRefused,
         [](void* h) {
             Control control(&KyControlSliderConstructor);
             return KyProcessorAddControl(h, control.get());
         }},
        {"KyProcessorSetPersistenceID", Family::kProcessor, true, Family::kSurface, kRefused,
         [](void* h) { return KyProcessorSetPersistenceID(h, Text().record()); }},
        {"KySurfaceSetPersistenceID", Family::kSurface, true, Family::kProcessor, kRefused,
         [](void* h) { return KySurfaceSetPersistenceID(h, Text().record()); }},
        {"KyControlSliderGetTypeV21", Family::kControl, true, Family::kProcessor, kRefused,
         [](void* h) {
             int32_t type = 0;
             return KyControlSliderGetTypeV21(h, &type);
         }},
        {"KyPrimitiveControlSetCurrentIndex", Family::kPrimitive, true, Family::kControl, kRefused,
         [](void* h) { return KyPrimitiveControlSetCurrentIndex(h, 1, 0); }},
        {"KyRefCountedObjretain", Family::kControl, true, Family::kTable, kRefused,
         [](void* h) { return KyRefCountedObjretain(h); }},
        {"KyCommonGetAttributeUint32Int32V21", Family::kProcessor, true, Family::kTable, kRefused,
         [](void* h) {
             int32_t value = 0;
             return KyCommonGetAttributeUint32Int32V21(h, 13, &value);
         }},
        {"KyCommonGetUserPointerV21", Family::kNode, true, Family::kTable, 0,
         [](void* h) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(KyCommonGetUserPointerV21(h))); }},
        {"KyBrowserGetSimpleFriendlyName", Family::kNode, false, Family::kNode, kRefused,
         [](void* h) {
             KyTextResult name;
             return KyBrowserGetSimpleFriendlyName(h, name.record());
         }},
        {"KyPrimitiveTableGetTableTUID", Family::kTable, true, Family::kPrimitive, kRefused,
         [](void* h) {
             KyTextResult tuid;
             return KyPrimitiveTableGetTableTUID(h, tuid.record());
         }},
        {"KyGroupGetGroupName", Family::kGroup, true, Family::kNode, kRefused,
         [](void* h) {
             KyTextResult name;
             return KyGroupGetGroupName(h, name.record());
         }},
        // The other object a call names, beside a live object of the call.
        {"KyProcessorAddControl (control)", Family::kControl, true, Family::kNode, kRefused,
         [](void* h) {
             Exported processor(&KyProcessorConstructor, &KyProcessorDestructor);
             return KyProcessorAddControl(processor.get(), h);
         }},
        {"KyNodeRegisterProcessor (processor)", Family::kProcessor, true, Family::kSurface, kRefused,
         [](void* h) {
             Exported node(&KyNodeConstructor, &KyNodeDestructor);
             return KyNodeRegisterProcessor(node.get(), h);
         }},
    };
}

enum class Misuse { kNull, kNeverValid, kJunk, kDestroyed, kWrongKind };

const char* NameOf(Misuse misuse)
{
    switch (misuse) {
        case Misuse::kNull:
            return "null";
        case Misuse::kNeverValid:
            return "never valid";
        case Misuse::kJunk:
            return "junk block";
        case Misuse::kDestroyed:
            return "destroyed";
        case Misuse::kWrongKind:
            return "wrong kind";
    }
    return "?";
}

TEST(MisuseExports, BadHandlesAreRefusedByEveryFamily)
{
    int cases = 0;
    for (const Probe& probe : Probes()) {
        for (Misuse misuse :
             {Misuse::kNull, Misuse::kNeverValid, Misuse::kJunk, Misuse::kDestroyed, Misuse::kWrongKind}) {
            if (misuse == Misuse::kDestroyed && !probe.canDestroy)
                continue;
            JunkBlock junk;
            std::unique_ptr<Exported> other;
            void* handle = nullptr;
            switch (misuse) {
                case Misuse::kNull:
                    break;
                case Misuse::kNeverValid:
                    handle = kNeverValid;
                    break;
                case Misuse::kJunk:
                    handle = &junk;
                    break;
                case Misuse::kDestroyed:
                    other = Make(probe.family);
                    handle = other->get();
                    other->Destroy();
                    break;
                case Misuse::kWrongKind:
                    other = Make(probe.wrongKind);
                    handle = other->get();
                    break;
            }
            EXPECT_EQ(probe.call(handle), probe.refused) << probe.name << ", " << NameOf(misuse);
            ++cases;
        }
    }
    EXPECT_GT(cases, 0);
}

// A handle inside a list: the meters of a node's format call. The live meter
// beside the bad ones still takes the format.
TEST(MisuseExports, BadHandlesInsideAListArePassedOver)
{
    Exported node(&KyNodeConstructor, &KyNodeDestructor);
    Control meter(&KyControlMultiMeterConstructor);
    Control gone(&KyControlMultiMeterConstructor);
    void* const goneHandle = gone.get();
    gone.Destroy();
    JunkBlock junk;
    Exported processor(&KyProcessorConstructor, &KyProcessorDestructor);
    for (void* bad : {kNeverValid, static_cast<void*>(&junk), goneHandle, processor.get()}) {
        std::vector<void*> meters{bad, meter.get()};
        KyListArgument list(meters);
        ValueArray values(std::vector<int32_t>{1, 2});
        EXPECT_EQ(KyNodeSetFormatForMultipleMeters(node.get(), list.record(), 3, values.record()), 0);
    }
}

// Destroyed twice, or given to another family's destructor: the second
// destroy and the foreign one leave memory alone; the object of another
// family lives on.
TEST(MisuseExports, DestroysIgnoreWhatTheyDoNotKnow)
{
    struct Destroy {
        Family family;
        Destructor destroy;
        // A live object that this destructor must leave alone, and a call
        // that shows it alive (not 41).
        Family other;
    };
    const std::vector<Destroy> destroys = {
        {Family::kNode, &KyNodeDestructor, Family::kSurface},
        {Family::kProcessor, &KyProcessorDestructor, Family::kNode},
        {Family::kSurface, &KySurfaceDestructor, Family::kProcessor},
        {Family::kControl, &KyControlSliderDestructor, Family::kProcessor},
        {Family::kPrimitive, &KyPrimitiveControlDestructor, Family::kControl},
        {Family::kTable, &KyPrimitiveTableDestructor, Family::kPrimitive},
        {Family::kGroup, &KyGroupDestructor, Family::kNode},
    };
    for (const Destroy& d : destroys) {
        std::unique_ptr<Exported> object = Make(d.family);
        void* const handle = object->get();
        object->Destroy();
        d.destroy(handle);  // the second destroy
        EXPECT_EQ(KyRefCountedObjretain(handle), kRefused);
        JunkBlock junk;
        d.destroy(kNeverValid);
        d.destroy(&junk);
        d.destroy(nullptr);
        std::unique_ptr<Exported> other = Make(d.other);
        d.destroy(other->get());  // another family's object
        int32_t value = 0;
        EXPECT_NE(KyCommonGetAttributeUint32Int32V21(other->get(), 13, &value), kRefused)
            << "a destructor took another family's object";
    }
}

// Calls racing a destroy of their object: each either runs on the whole
// object or is refused, and the destroy waits for the calls under way.
TEST(MisuseExports, ADestroyWaitsForTheCallsUnderWay)
{
    for (int round = 0; round < 20; ++round) {
        auto processor = Make(Family::kProcessor);
        void* const handle = processor->get();
        std::atomic<int> started{0};
        std::atomic<int> unexpected{0};
        std::vector<std::thread> callers;
        for (int t = 0; t < 3; ++t) {
            callers.emplace_back([&] {
                started.fetch_add(1);
                for (;;) {
                    const int32_t status = KyProcessorSetPersistenceID(handle, Text().record());
                    if (status == kRefused)
                        return;
                    if (status != 0)
                        unexpected.fetch_add(1);
                }
            });
        }
        while (started.load() < 3)
            std::this_thread::yield();
        processor->Destroy();
        for (std::thread& caller : callers)
            caller.join();
        EXPECT_EQ(unexpected.load(), 0);
    }
}

// A control's parent: null clears it, a handle that names no live parent of
// the kind is refused.
TEST(MisuseExports, AControlRefusesAParentThatIsNone)
{
    Control control(&KyControlSliderConstructor);
    auto surface = Make(Family::kSurface);
    auto gone = Make(Family::kProcessor);
    void* const goneHandle = gone->get();
    gone->Destroy();
    JunkBlock junk;
    for (void* parent : {kNeverValid, static_cast<void*>(&junk), goneHandle, surface->get()})
        EXPECT_EQ(KyControlSetParentProcessor(control.get(), parent), kRefused);
    EXPECT_EQ(KyControlSetParentProcessor(control.get(), nullptr), 0);
    EXPECT_EQ(KyControlSetParentSurface(control.get(), surface->get()), 0);
}

// The manager interface of the registry calls: anything but the running
// manager answers "no manager".
TEST(MisuseExports, RegistryCallsRefuseAnotherManager)
{
    constexpr int32_t kNoManager = 1;
    Exported node(&KyNodeConstructor, &KyNodeDestructor);
    JunkBlock junk;
    for (void* legacy : {kNeverValid, static_cast<void*>(&junk), node.get()}) {
        EXPECT_EQ(RazevRegisterNode(legacy, node.get(), Text().record()), kNoManager);
        EXPECT_EQ(RazevUnregisterNode(legacy, node.get()), kNoManager);
    }
}

// The allocator's free ignores blocks the library does not have out.
TEST(MisuseExports, FreesIgnoreForeignAndFreedBlocks)
{
    void* block = RazevMemoryAllocatorRazevNew(64);
    ASSERT_NE(block, nullptr);
    RazevMemoryAllocatorRazevDelete(block);
    RazevMemoryAllocatorRazevDelete(block);  // twice
    void* foreign = std::malloc(64);
    RazevMemoryAllocatorRazevDelete(foreign);  // never the library's
    std::free(foreign);
    RazevMemoryAllocatorRazevDelete(kNeverValid);
    JunkBlock junk;
    RazevMemoryAllocatorRazevDelete(&junk.words[2]);
    void* inside = RazevMemoryAllocatorRazevNew(64);
    ASSERT_NE(inside, nullptr);
    RazevMemoryAllocatorRazevDelete(static_cast<char*>(inside) + 16);  // not a block's start
    RazevMemoryAllocatorRazevDelete(inside);
}

}  // namespace
