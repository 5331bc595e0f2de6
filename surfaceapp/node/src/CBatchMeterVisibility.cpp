// The meter selection's part that asks the focused application for the
// meters of the visible strips.
#include <vector>

#include "client/KyControl.h"
#include "client/KySurface.h"
#include "surfaceapp/node/CBatchMeterState.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"

namespace {

constexpr uint32_t kLayoutAttribute = CKySurfaceQV2ChanStrip::kAttrLayoutName;
constexpr int32_t kLayoutMultiMeter = 63;

// Returns null both without a manager and without a focused node. The pointer is not owned, so
// callers hold the global lock for as long as they use it.
CKyNodeQV2* FocusedNode()
{
    CKyNodeManager* manager = CKyNodeManager::Instance();
    return manager != nullptr ? manager->GetFocusedNode() : nullptr;
}

// The first control of the strip's surface laid out as its multi-meter.
KyControl* MeterOf(const CKyNodeQV2::CChanStripInfo& strip)
{
    if (strip.section == nullptr)
        return nullptr;
    std::vector<void*> controls;
    if (strip.section->Surface().GetContainedControls(controls) != 0)
        return nullptr;
    for (void* wrapper : controls) {
        auto* control = static_cast<KyControl*>(wrapper);
        int32_t layout = 0;
        if (control != nullptr && control->GetAttributeUint32Int32(kLayoutAttribute, layout) == 0 &&
            layout == kLayoutMultiMeter)
            return control;
    }
    return nullptr;
}

// A failed read counts as below the level, so a node that can't report the attribute never passes.
bool AtLevel(CKyNodeQV2& node, uint32_t attribute)
{
    int32_t level = 0;
    return node.GetAttributeUint32Int32(attribute, level) == 0 && level >= CBatchMeterState::kBatchingLevel;
}

}  // namespace

// Runs to its end once per request for initialisation. Each early return leaves
// needsInitialisation set, so a later call tries again, for instance once a node has the focus.
void CBatchMeterState::Initialise(bool setReady)
{
    if (setReady)
        applicationReady.store(true);
    if ((!windowOpen.load() && !unitDisplaysRead.load()) || !needsInitialisation.load() || !applicationReady.load())
        return;
    KyScopedLock global(KyGlobalAppLock());
    CKyNodeQV2* node = FocusedNode();
    if (node == nullptr)
        return;
    const size_t strips = node->Strips().size();
    stripCount.store(int32_t(strips));
    shownStrips.store(uint32_t(strips));
    metersPerRead.store(uint32_t(strips));
    SizeBatchedFlags(strips);
    // Cleared before ApplyVisibility, which calls back into Initialise while the flag is set; the
    // other order would make the two call each other. Both take the global lock, so it must allow
    // nesting.
    needsInitialisation.store(false);
    ApplyVisibility();
}

void CBatchMeterState::ApplyVisibility()
{
    KyScopedLock global(KyGlobalAppLock());
    CKyNodeQV2* node = FocusedNode();
    if (node == nullptr || !applicationReady.load())
        return;
    if (needsInitialisation.load()) {
        Initialise(false);
        if (!needsInitialisation.load())
            return;  // initialising applied it
    }
    // The unit displays need only the application to batch (this node's
    // peer level); the window also this node's own level.
    if (!AtLevel(*node, kPeerMeterLevelAttribute) ||
        (!unitDisplaysRead.load() && !AtLevel(*node, kMeterLevelAttribute)))
        return;
    const std::vector<int32_t> batched = BatchedFlags();
    const int64_t first = firstVisible.load();
    // Worked out in 64 bits so that a large first strip can't overflow. With first 8 and 24 shown
    // strips, last is 31; with none shown, last is below first and no strip counts as visible.
    const int64_t last = first + int64_t(shownStrips.load()) - 1;
    std::vector<KyControl*> hide;
    std::vector<KyControl*> show;
    const auto& strips = node->Strips();
    for (size_t i = 0; i < strips.size(); ++i) {
        const bool visible = int64_t(i) >= first && int64_t(i) <= last;
        const bool isBatched = i < batched.size() && batched[i] != 0;
        // Only strips whose flag differs from the wanted state are sent. A strip past the end of
        // the flags counts as not batched, so it is shown when visible and otherwise left alone.
        if (visible == isBatched || strips[i] == nullptr)
            continue;
        if (KyControl* meter = MeterOf(*strips[i]))
            (visible ? show : hide).push_back(meter);
    }
    if (!hide.empty() || !show.empty())
        node->ChangeVisibility(hide, show);
}
