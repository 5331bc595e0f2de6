// A soft key's whole press and release on the bridge ("Play thru In": five
// steps, two held with their 30 ms waits, which a clock whose sleeps return
// at once takes out), as the protocol library delivers its state changes,
// against one HUI switch press sent by the first port object, in alternate
// rounds of the same run; printed as the ratio of the medians. Runs inside
// the test namespace (the bridge's node).
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "CalderHuiTop.h"
#include "HuiKyProcessorSoftKey.h"
#include "adapters/hui/HUIReruraz.h"
#include "adapters/hui/midi/LoopbackMidiBackend.h"
#include "bench/bench_support.h"
#include "client/KyPrimitiveControl.h"
#include "platform/KyTickClock.h"

namespace {

constexpr int kRounds = 7;
constexpr int kPressesPerRound = 200;
constexpr int32_t kFirstDriverPort = 4;

// Time moves to each sleep's deadline at once.
class InstantClock : public KyTickClock {
public:
    int64_t NowMicroseconds() override { return now_.load(); }
    bool SleepUntil(int64_t deadline) override
    {
        if (deadline > now_.load())
            now_.store(deadline);
        return true;
    }
    void Interrupt() override {}

private:
    std::atomic<int64_t> now_{1'000'000};
};

}  // namespace

int main()
{
    CalderHuiTop* top = CalderHuiTop::GetInstance();
    top->SetClock(std::make_shared<InstantClock>());
    LoopbackMidiBackend* backend = nullptr;
    if (!RunHuiBridge(*top, "BenchDAW", "5",
                      [&](int32_t) {
                          auto made = std::make_unique<LoopbackMidiBackend>();
                          backend = made.get();
                          return made;
                      }) ||
        backend == nullptr || top->GetSoftKeys() == nullptr) {
        std::printf("the bridge did not start\n");
        return 1;
    }
    HuiKyProcessorSoftKeyRazev& keys = *top->GetSoftKeys();
    HuiSoftKeySection* locate = keys.Section(u"Locate");
    HuiKyControlSwitch* command = nullptr;
    if (locate != nullptr)
        for (const auto& c : locate->commands)
            if (c->Name() == u"Play thru In")
                command = c.get();
    if (command == nullptr) {
        std::printf("no \"Play thru In\"\n");
        CalderHuiTop::DeleteInstance();
        return 1;
    }
    KyPrimitiveControl* state = nullptr;
    command->Control().GetPrimitive(0, state);
    HUIReruraz* first = top->GetHuiPort(0);
    Bench::Rounds rounds;
    const bool ok = Bench::AlternateRounds(
        kRounds, kPressesPerRound,
        [&](int) {
            for (uint16_t value : {uint16_t(1), uint16_t(0)})
                keys.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, locate->id, command->m_elementIndex, 0, state, value,
                                         nullptr);
            // Seven presses and releases, then three releases.
            return backend->TakeOutput(kFirstDriverPort).size() == 10 * 6;
        },
        [&](int) {
            first->SendSwitch(0x10, 1, true);
            return backend->TakeOutput(kFirstDriverPort).size() == 6;
        },
        rounds);
    CalderHuiTop::DeleteInstance();
    if (!ok) {
        std::printf("a press sent other bytes\n");
        return 1;
    }
    Bench::PrintRatio("hui soft key press and release / one switch sent", rounds.ratios,
                      "(\"Play thru In\", its waits taken out)");
    return 0;
}
