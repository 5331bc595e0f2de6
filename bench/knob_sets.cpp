// The knob sets' own arithmetic, without the library: the pages of a
// 128-member array built from its page ids, the walk's split of a path three
// levels deep, and the relative knob steps with their carried remainder.
// Figures: nanoseconds an operation, as Google Benchmark prints them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "surfaceapp/knobsets/CKnobSetRecord.h"
#include "surfaceapp/knobsets/KnobAcceleration.h"

namespace {

using namespace NKnobSetWorld;

// 128 members, a peer for every eighth, pages every 20 and configuration
// pages from 100.
CKnobSetRecord Members128()
{
    CKnobSetRecord record;
    for (int i = 0; i < 128; ++i) {
        CKnobSetMember member;
        member.memberId = i;
        member.isPeer = i % 8 == 7;
        member.pairedIndex = member.isPeer ? i - 1 : -1;
        record.members.push_back(member);
        record.baseMembers = static_cast<uint16_t>(record.baseMembers + (member.isPeer ? 0 : 1));
    }
    record.pageIds = {0, 20, 40, 60, 80};
    record.configurationPageIds = {100, 110};
    return record;
}

void BuildPagesOf128Members(benchmark::State& state)
{
    CKnobSetRecord record = Members128();
    for (auto _ : state) {
        BuildPages(record, 8);
        benchmark::DoNotOptimize(record.pages.data());
    }
}
BENCHMARK(BuildPagesOf128Members);

void SplitAPathThreeLevelsDeep(benchmark::State& state)
{
    const std::string path = ChildPath(ChildPath(ChildPath("/", "127"), "64"), "3");
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitPath(path));
}
BENCHMARK(SplitAPathThreeLevelsDeep);

void ScaleKnobStepsOnAHundredValues(benchmark::State& state)
{
    int32_t remainder = 0;
    int32_t delta = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScaleKnobSteps(delta, 100, 48, remainder));
        delta = -delta;
    }
}
BENCHMARK(ScaleKnobStepsOnAHundredValues);

void AcceleratedStepOnAHundredValues(benchmark::State& state)
{
    CKnobAccelerationContext context;
    for (auto _ : state) {
        context.timeStamp += 10;
        benchmark::DoNotOptimize(KnobAccelerationStep(context, 1, 48, 100));
    }
}
BENCHMARK(AcceleratedStepOnAHundredValues);

}  // namespace

BENCHMARK_MAIN();
