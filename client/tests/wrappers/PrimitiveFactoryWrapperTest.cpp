// WrapPrimitiveHandle with the library running: the primitives of a fader
// that the client never wrapped get a wrapper of their kind, which the
// library then reports as their client wrapper; one wrapper per primitive
// also when several threads meet the same primitive at once; a code that
// names no kind gives null and clears the library's client wrapper.
#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <thread>
#include <typeinfo>
#include <vector>

#include "client/KyClientText.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExports.h"
#include "client/tests/wrappers/WrapperFixture.h"

namespace {

// A fader made through its export without a client wrapper, so that its
// primitives are reported without one too. The test deletes the wrappers it
// made before the fader goes.
class BareFader {
public:
    BareFader() : control_(RazevExports::KyControlFaderConstructor(nullptr)) {}
    ~BareFader() { RazevExports::KyControlFaderDestructor(control_); }
    BareFader(const BareFader&) = delete;
    BareFader& operator=(const BareFader&) = delete;

    struct Listed {
        std::vector<void*> wrappers;
        std::vector<void*> primitives;
        std::vector<uint32_t> types;
    };
    Listed Primitives() const
    {
        KyListResult wrappers, primitives, types;
        EXPECT_EQ(RazevExports::KyControlFaderGetContainedPrimitives(control_, wrappers.record(), primitives.record(),
                                                                     types.record()),
                  0);
        return {wrappers.Values(), primitives.Values(), types.Ints()};
    }
    void* get() const { return control_; }

private:
    void* control_;
};

const std::type_info& ClassOf(int32_t code)
{
    switch (code) {
        case kKyPrimitiveAutomationStatus:
            return typeid(KyPrimitiveAutomationStatus);
        case kKyPrimitiveBitmapDisplay:
            return typeid(KyPrimitiveBitmapDisplay);
        case kKyPrimitiveGraph:
            return typeid(KyPrimitiveGraph);
        case kKyPrimitiveJoystick:
            return typeid(KyPrimitiveJoystick);
        case kKyPrimitiveKnob:
            return typeid(KyPrimitiveKnob);
        case kKyPrimitiveLed:
            return typeid(KyPrimitiveLed);
        case kKyPrimitiveMeter:
            return typeid(KyPrimitiveMeter);
        case kKyPrimitiveSlider:
            return typeid(KyPrimitiveSlider);
        case kKyPrimitiveSwitch:
            return typeid(KyPrimitiveSwitch);
        case kKyPrimitiveTextDisplay:
            return typeid(KyPrimitiveTextDisplay);
        case kKyPrimitiveTrackball:
            return typeid(KyPrimitiveTrackball);
        case kKyPrimitiveWheel:
            return typeid(KyPrimitiveWheel);
        default:
            return typeid(void);
    }
}

}  // namespace

TEST(PrimitiveFactory, AReportedPrimitiveGetsOneWrapperOfItsKindThatTheLibraryKeeps)
{
    ASSERT_EQ(WrapperTest::InitializationStatus(), 0);
    BareFader fader;
    ASSERT_NE(fader.get(), nullptr);
    const BareFader::Listed before = fader.Primitives();
    ASSERT_FALSE(before.primitives.empty());
    ASSERT_EQ(before.types.size(), before.primitives.size());
    std::vector<KyPrimitiveControl*> made;
    for (size_t i = 0; i < before.primitives.size(); ++i) {
        EXPECT_EQ(before.wrappers[i], nullptr);
        const auto code = static_cast<int32_t>(before.types[i]);
        KyPrimitiveControl* wrapper = nullptr;
        ASSERT_EQ(WrapPrimitiveHandle(code, before.primitives[i], wrapper), 0) << code;
        ASSERT_NE(wrapper, nullptr) << code;
        made.push_back(wrapper);
        EXPECT_EQ(typeid(*wrapper), ClassOf(code)) << code;
        EXPECT_EQ(wrapper->Handle(), before.primitives[i]);
        EXPECT_FALSE(wrapper->Owned());
        int32_t type = -1;
        EXPECT_EQ(wrapper->GetType(type), 0);
        EXPECT_EQ(type, code);
        // A later report of the same primitive gives the same wrapper.
        KyPrimitiveControl* again = nullptr;
        EXPECT_EQ(WrapPrimitiveHandle(code, before.primitives[i], again), 0);
        EXPECT_EQ(again, wrapper);
    }
    const BareFader::Listed after = fader.Primitives();
    ASSERT_EQ(after.wrappers.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(after.wrappers[i], static_cast<void*>(made[i])) << "the library hands back the wrapper it was given";
    for (KyPrimitiveControl* wrapper : made)
        delete wrapper;
    // The adopted wrappers destroyed nothing of the library's.
    EXPECT_EQ(fader.Primitives().primitives, before.primitives);
}

TEST(PrimitiveFactory, ACodeOfNoKindGivesNullAndTheLibraryForgetsTheWrapper)
{
    BareFader fader;
    const BareFader::Listed listed = fader.Primitives();
    ASSERT_GE(listed.primitives.size(), 2U);
    for (const int32_t code : {9, 11, 14, -1}) {
        // The library holds a wrapper of the test's until the factory clears it.
        int stand = 0;
        KyPrimitiveControl::SetClientWrapper(listed.primitives[0], &stand);
        ASSERT_EQ(fader.Primitives().wrappers[0], &stand);
        KyPrimitiveControl* wrapper = reinterpret_cast<KyPrimitiveControl*>(&stand);
        EXPECT_EQ(WrapPrimitiveHandle(code, listed.primitives[0], wrapper), kERR_UnknownKind) << code;
        EXPECT_EQ(wrapper, nullptr) << code;
        EXPECT_EQ(fader.Primitives().wrappers[0], nullptr) << code;
    }
    // No object: nothing to wrap.
    KyPrimitiveControl* none = reinterpret_cast<KyPrimitiveControl*>(&none);
    EXPECT_EQ(WrapPrimitiveHandle(kKyPrimitiveSlider, nullptr, none), 0);
    EXPECT_EQ(none, nullptr);
}

// Threads that meet the same unwrapped primitives at once (a library
// callback thread and the client, say) all receive one wrapper per
// primitive, and that is the one the library keeps.
TEST(PrimitiveFactory, ThreadsMeetingTheSamePrimitiveAtOnceShareOneWrapper)
{
    constexpr int kThreads = 8;
    constexpr int kFaders = 10;
    for (int round = 0; round < kFaders; ++round) {
        BareFader fader;
        const BareFader::Listed listed = fader.Primitives();
        ASSERT_FALSE(listed.primitives.empty());
        std::vector<std::vector<KyPrimitiveControl*>> seen(kThreads,
                                                           std::vector<KyPrimitiveControl*>(listed.primitives.size()));
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                for (size_t i = 0; i < listed.primitives.size(); ++i)
                    WrapPrimitiveHandle(static_cast<int32_t>(listed.types[i]), listed.primitives[i], seen[t][i]);
            });
        for (std::thread& thread : threads)
            thread.join();
        const BareFader::Listed after = fader.Primitives();
        for (size_t i = 0; i < listed.primitives.size(); ++i) {
            ASSERT_NE(seen[0][i], nullptr);
            for (int t = 1; t < kThreads; ++t)
                EXPECT_EQ(seen[t][i], seen[0][i]) << "round " << round << ", primitive " << i << ", thread " << t;
            EXPECT_EQ(after.wrappers[i], static_cast<void*>(seen[0][i]));
        }
        for (KyPrimitiveControl* wrapper : seen[0])
            delete wrapper;
    }
}
