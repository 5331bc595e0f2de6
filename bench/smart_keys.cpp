// The smart keys' look-ups on a switch hierarchy of 5,000 switches (50
// processors of 100 switches): finding a switch by its path, and a smart-key
// area's rebind of 200 bound keys, each looked up there. The library runs in
// the process (the area's switches are library controls); no application is
// attached, so the rebind finds each key's switch and assigns nothing.
// Figures: nanoseconds an operation, as Google Benchmark prints them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/RazevManager.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"
#include "surfaceapp/sections/CSectionNode.h"
#include "surfaceapp/sections/CSectionUnitOutput.h"

namespace {

constexpr int kProcessors = 50;
constexpr int kSwitchesEach = 100;
constexpr int kBoundKeys = 200;

tString Wide(const std::string& text)
{
    return tString(text.begin(), text.end());
}

// prefix and the number in decimal, appended (the compiler's overlap check
// misreads a literal added to a temporary string).
std::string Numbered(const char* prefix, int number)
{
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

tString SwitchPath(int processor, int index)
{
    return Wide(Numbered("*/P", processor) + Numbered("/S", index));
}

std::unique_ptr<CHierarchyNode> Hierarchy()
{
    auto root = std::make_unique<CHierarchyNode>(u"Switches");
    for (int p = 0; p < kProcessors; ++p) {
        CHierarchyNode* processor = root->AddChild(CHierarchyNode(Wide(Numbered("P", p))));
        for (int s = 0; s < kSwitchesEach; ++s) {
            const std::string name = Numbered("S", s);
            processor->AddChild(CHierarchyNode(Wide(name), Wide(Numbered("App/P", p) + "/" + name), nullptr, 0));
        }
    }
    return root;
}

// A node that serves every section and holds the hierarchy; nothing else.
class BenchNode : public CSectionNode {
public:
    explicit BenchNode(CHierarchyNode& root) : root_(root) {}
    tERR RegisterSection(KySurface&) override { return 0; }
    void NotifyStrip(int32_t, int32_t, int32_t, int32_t) override {}
    void FireChannelSignal(int32_t, int32_t, int32_t, int32_t) override {}
    bool IsNodeFrozen() const override { return false; }
    void MarkStripStale(const tString&) override {}
    void AddResyncFlags(uint32_t) override {}
    void Notify(int32_t, int32_t, int32_t, int32_t) override {}
    void WithClutchCount(const std::function<void(uint32_t)>& step) override { step(0); }
    void PostPersonalityNotice(int32_t, int32_t, int32_t, int32_t, bool, int32_t, uint32_t, int32_t) override {}
    int32_t GlobalToLocalStrip(int32_t, uint32_t) override { return -1; }
    bool IsLumenarApplication() const override { return false; }
    void GetStripChannels(int32_t, std::vector<int32_t>&) override {}
    void SetChannelSwitchLed(int32_t, int32_t, bool) override {}
    void SetChannelSwitchMode(int32_t, int32_t, int32_t) override {}
    void SetChannelLed(int32_t, int32_t, bool) override {}
    bool IsSelectedStrip(const KySurface&) override { return false; }
    CKySurfaceQV2ChanStrip* GetSurfaceSelectedStrip() override { return nullptr; }
    void SetSurfaceSelectedStrip(const KySurface&) override {}
    void PostSetAttentionStrip(int32_t) override {}
    void RefreshStripDisplays(int32_t, int32_t) override {}
    void BankToStrip(int32_t) override {}
    bool AttentionWhenSelect() override { return false; }
    bool SelectViaTouch() override { return false; }
    void SetFocusStrip(int32_t, bool) override {}
    void SelectKnobPage(const KySurface&, int32_t) override {}
    void ForEachConnectedUnit(uint32_t, const std::function<void(CSectionUnitOutput&)>&) override {}
    void RebuildSwitchesOfKind(int32_t) override {}
    void NotifyAssignableKnobChanged() override {}
    void NotifyReadWriteAllChanged() override {}
    bool IsAttentionStrip(const KySurface&) override { return false; }
    void PostKnobCellUpdate(const std::array<int32_t, 7>&) override {}
    void GetKnobSetContexts(std::vector<CStripContext*>&) override {}
    std::shared_ptr<KyNodeBrowser> GetApplicationNode() override { return nullptr; }
    CKnobSetNode* GetKnobSetNode() override { return nullptr; }
    void PostMeterLevel(int32_t, int32_t, int32_t) override {}
    CHierarchyNode* GetSwitchHierarchy() override { return &root_; }
    bool ServesSurfaceSection(int32_t) override { return true; }
    void SetTransportKeyColor(int32_t, int32_t, uint32_t) override {}

private:
    CHierarchyNode& root_;
};

void FindByPath(benchmark::State& state)
{
    const auto root = Hierarchy();
    // The last switch: the search passes every other node first.
    const tString last = SwitchPath(kProcessors - 1, kSwitchesEach - 1);
    if (root->FindByPath(last) == nullptr)
        state.SkipWithError("the hierarchy does not hold its last switch");
    for (auto _ : state)
        benchmark::DoNotOptimize(root->FindByPath(last));
}
BENCHMARK(FindByPath);

void RebindSmartSwitches(benchmark::State& state)
{
    if (RazevManager::Initialize(3, 26) != 0) {
        state.SkipWithError("libRazev2.so beside the program must load and initialise");
        return;
    }
    KyPublishGlobalAppLock(true);
    const auto root = Hierarchy();
    BenchNode node(*root);
    {
        CQV2Surface model;
        auto section = std::make_shared<CQV2SurfaceSectionSoftKey>("Keys", &model, 3, kBoundKeys);
        const int32_t index = model.AddSection(section, 0);
        CQV2Surface::SetCurrent(&model);
        CKySurfaceQV2SmartKeyArea area("Keys", &node, index, kBoundKeys);
        int bound = 0;
        for (int k = 0; k < kBoundKeys; ++k) {
            // Spread over the hierarchy, the later keys on its last switches.
            const int at = k * (kProcessors * kSwitchesEach / kBoundKeys) + kSwitchesEach / 2;
            bound +=
                area.BindSmartSwitch(section->GetKey(k), SwitchPath(at / kSwitchesEach, at % kSwitchesEach), 0) >= 0;
        }
        if (bound != kBoundKeys)
            state.SkipWithError("not every key was bound");
        for (auto _ : state)
            area.RebindSmartSwitches();
        CQV2Surface::SetCurrent(nullptr);
    }
    KyPublishGlobalAppLock(false);
    RazevManager::Destroy();
}
BENCHMARK(RebindSmartSwitches);

}  // namespace

BENCHMARK_MAIN();
