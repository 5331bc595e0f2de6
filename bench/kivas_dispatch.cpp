// The cost of one host Float message to a routed control (the adapter's
// dispatch: class, code and size checks, the parameter map, the handler),
// against a bare std::map find and call of the same handler; the two
// alternate in the same process. One figure a line. The adapter runs
// without the protocol library here (its node answers 46), as it does when
// the library is missing: only the dispatch is timed.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adapters/kivas/adapter/OmAdapter.h"
#include "bench/bench_support.h"
#include "platform/tests/KyTestSettingsHome.h"

namespace {

using Bench::Clock;

constexpr int kCallsPerTurn = 200000;
constexpr int kRounds = 9;
constexpr uint32_t kParameter = 1234;

volatile float g_sink = 0;

class SinkControl final : public OmKyControl {
public:
    void OnHostBool(uint32_t, uint8_t) override {}
    void OnHostFloat(uint32_t, float value) override { g_sink = value; }
    void OnHostBlock(uint32_t, const void*, uint32_t) override {}
    void OnHostByte(uint32_t, uint8_t) override {}
    void OnHostNameText(uint32_t, const std::u16string&) override {}
    void OnHostValueText(uint32_t, const std::u16string&) override {}
    void OnHostPosition(uint32_t, float) override {}
    void OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t, void*) override
    {}
    void RequestValues() override {}
};

double NanosecondsPerCall(const std::function<void()>& call)
{
    const auto start = Clock::now();
    for (int i = 0; i < kCallsPerTurn; ++i)
        call();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCallsPerTurn;
}

}  // namespace

int main()
{
    KyTestSettingsHome home;
    OmAdapter adapter;
    SinkControl control;
    {
        KyScopedLock hold(OmAdapter::AdapterLock());
        adapter.Start();
    }
    OmKyProcessor::RegisterParameter(kParameter, &control);
    // Parameters around the routed one, as a mixer declares them.
    std::map<uint32_t, OmKyControl*> bare;
    for (uint32_t id = 0; id < 2000; ++id) {
        if (id != kParameter)
            OmKyProcessor::RegisterParameter(id, &control);
        bare[id] = &control;
    }
    const float value = 0.5f;
    const KivasMessageHeader header{kKivasClassParameter, kKivasParameterValue, kParameter, 0, 4, kKivasValueFloat};
    const auto dispatch = [&] {
        KyScopedLock hold(OmAdapter::AdapterLock());
        adapter.Dispatch(&header, &value);
    };
    const auto direct = [&] {
        const auto found = bare.find(kParameter);
        if (found != bare.end())
            found->second->OnHostFloat(kParameter, value);
    };
    std::vector<double> ratios, routed, plain;
    for (int round = 0; round < kRounds; ++round) {
        double a = 0, b = 0;
        if (round % 2 == 0) {
            a = NanosecondsPerCall(dispatch);
            b = NanosecondsPerCall(direct);
        } else {
            b = NanosecondsPerCall(direct);
            a = NanosecondsPerCall(dispatch);
        }
        ratios.push_back(a / b);
        routed.push_back(a);
        plain.push_back(b);
    }
    char note[160];
    std::snprintf(note, sizeof note, "[a Float to a routed control over a bare map find and call; %.1f ns vs %.1f ns]",
                  Bench::Median(routed), Bench::Median(plain));
    Bench::PrintRatio("kivas class3 dispatch ratio", ratios, note);
    KyScopedLock hold(OmAdapter::AdapterLock());
    adapter.Stop();
    return 0;
}
