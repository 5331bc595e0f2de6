/*
 * Changes how many meters are read at a time and how many strips are shown, and passes visibility
 * changes and stream commands on. The step functions are pure arithmetic on a count; the Increase
 * and Decrease methods load a count from CBatchMeterState, step it and store it. A change to the
 * reading then wakes the readers, while a change to the shown strips applies the visibility and
 * redraws the view.
 */
#include "surfaceapp/node/CBatchMeterControls.h"

#include <algorithm>

#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

constexpr uint32_t kMeterStreamCommand = 21;

// Counts are stepped as signed numbers wide enough for every unsigned
// count, so that a step below 1 is seen as such.
uint32_t AtLeastOne(int64_t count)
{
    return uint32_t(std::clamp<int64_t>(count, 1, UINT32_MAX));
}

// Steps down by 4, or by above40 from 41 on. Counts 9 to 11 stop at 8, so that the next steps are
// multiples of 4: 10 gives 8, then 4. The result may be 0 or negative (3 gives -1); callers raise
// it to 1 with AtLeastOne.
int64_t StepDown(int64_t current, int64_t above40)
{
    if (current >= 41)
        return current - above40;
    if (current >= 9 && current <= 11)
        return 8;
    return current - 4;
}

std::vector<CBatchMeterEntry> EntriesOf(const KyControlInfoList* list, int32_t streamId)
{
    std::vector<CBatchMeterEntry> entries;
    if (list == nullptr)
        return entries;
    entries.reserve(list->size());
    for (const tOneKyControlInfo& info : *list)
        entries.push_back({info.clientValue, info.visibility, info.format, streamId});
    return entries;
}

}  // namespace

// Answers nullopt when there is no manager or no focused node, which is distinct from an error of
// the command itself. The global application lock is held until the command returns, so the lookup
// and the use of the node happen under one lock.
std::optional<tERR> CBatchMeterControls::SendMeterStreamCommand(uint32_t code, uint32_t value)
{
    CBatchMeterState::Get();
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeManager* manager = CKyNodeManager::Instance();
    CKyNodeQV2* node = manager != nullptr ? manager->GetFocusedNode() : nullptr;
    if (node == nullptr)
        return std::nullopt;
    uint32_t unused = 0;
    return node->KyNodeCommand(kMeterStreamCommand, code, value, unused, nullptr, nullptr);
}

// Steps up by 4, or by 10 from 41 on, but not beyond the number of entries: 8 gives 12, or 10 with
// ten entries. Unlike the other steps it has no lower limit of 1, so with no entries the result is
// 0.
uint32_t CBatchMeterControls::MetersPerReadUp(uint32_t current, size_t entries)
{
    const int64_t next = int64_t(current) + (current < 41 ? 4 : 10);
    return uint32_t(std::min<int64_t>(int64_t(std::min<size_t>(entries, UINT32_MAX)), next));
}

uint32_t CBatchMeterControls::MetersPerReadDown(uint32_t current)
{
    return AtLeastOne(StepDown(current, 10));
}

uint32_t CBatchMeterControls::ShownStripsUp(uint32_t current, int32_t stripCount)
{
    // From 1 the step goes to 4, not 5, which keeps the sequence 1, 4, 8, 12. With 6 strips, 4
    // gives 6; with a strip count of 0 or less the result is still 1.
    const int64_t next = current == 1 ? 4 : int64_t(current) + (current < 41 ? 4 : 10);
    return AtLeastOne(std::min<int64_t>(stripCount, next));
}

uint32_t CBatchMeterControls::ShownStripsDown(uint32_t current)
{
    return AtLeastOne(StepDown(current, 8));
}

void CBatchMeterControls::IncreaseMetersPerRead()
{
    CBatchMeterState& state = CBatchMeterState::Get();
    state.metersPerRead.store(MetersPerReadUp(state.metersPerRead.load(), state.EntryCount()));
    state.WakeReaders(state.streamId.load());
}

void CBatchMeterControls::DecreaseMetersPerRead()
{
    CBatchMeterState& state = CBatchMeterState::Get();
    state.metersPerRead.store(MetersPerReadDown(state.metersPerRead.load()));
    state.WakeReaders(state.streamId.load());
}

void CBatchMeterControls::IncreaseShownStrips()
{
    CBatchMeterState& state = CBatchMeterState::Get();
    state.shownStrips.store(ShownStripsUp(state.shownStrips.load(), state.stripCount.load()));
    state.ApplyVisibility();
    state.RefreshView();
}

void CBatchMeterControls::DecreaseShownStrips()
{
    CBatchMeterState& state = CBatchMeterState::Get();
    state.shownStrips.store(ShownStripsDown(state.shownStrips.load()));
    state.ApplyVisibility();
    state.RefreshView();
}

void CBatchMeterControls::ChangeVisibility(const KyControlInfoList* hidden, const KyControlInfoList* shown,
                                           int32_t streamId)
{
    CBatchMeterState& state = CBatchMeterState::Get();
    // Stored before the entries change and the readers wake, so a reader that looks at the state
    // finds the new stream. A strip in both lists ends up shown, because the hidden ones are
    // removed first.
    state.streamId.store(streamId);
    state.ChangeVisible(EntriesOf(hidden, streamId), EntriesOf(shown, streamId));
    state.WakeReaders(streamId);
}
