/*
 * Holds the meter entries, at most one per strip, together with the batched flags and the
 * listeners that read or draw them. Public methods take lock_ and leave the work to the Held
 * helpers, which expect it to be held already. Listeners are kept weakly and called after the lock
 * is released, so they may call back into the state.
 */
#include "surfaceapp/node/CBatchMeterState.h"

#include <algorithm>

namespace {

// Drops the dead slots and returns owning pointers to the rest, which keep each listener alive
// while it is called outside the lock. The second check is needed because an owner may let go
// between the erase and the lock. The caller holds lock_.
template <typename F>
std::vector<std::shared_ptr<F>> LiveOf(std::vector<std::weak_ptr<F>>& slots)
{
    std::erase_if(slots, [](const auto& slot) { return slot.expired(); });
    std::vector<std::shared_ptr<F>> live;
    for (const auto& slot : slots) {
        if (auto kept = slot.lock())
            live.push_back(std::move(kept));
    }
    return live;
}

}  // namespace

CBatchMeterState& CBatchMeterState::Get()
{
    static CBatchMeterState state;
    return state;
}

void CBatchMeterState::AddMeters(const std::vector<CBatchMeterEntry>& requests)
{
    KyScopedLock held(lock_);
    AddHeld(requests);
}

void CBatchMeterState::RemoveMeters(const std::vector<CBatchMeterEntry>& requests)
{
    KyScopedLock held(lock_);
    RemoveHeld(requests);
}

// Both steps run under one lock, so no reader sees the hidden strips gone before the shown ones
// are in.
void CBatchMeterState::ChangeVisible(const std::vector<CBatchMeterEntry>& hidden,
                                     const std::vector<CBatchMeterEntry>& shown)
{
    KyScopedLock held(lock_);
    RemoveHeld(hidden);
    AddHeld(shown);
}

void CBatchMeterState::AddHeld(const std::vector<CBatchMeterEntry>& requests)
{
    for (const CBatchMeterEntry& added : requests) {
        const auto known = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const CBatchMeterEntry& entry) { return entry.strip == added.strip; });
        // A known strip is overwritten in place, which keeps its position and the
        // one-entry-per-strip rule; with duplicates in the request the last one wins.
        if (known != entries_.end())
            *known = added;
        else
            entries_.push_back(added);
        MarkBatched(added.strip, 1);
    }
}

void CBatchMeterState::RemoveHeld(const std::vector<CBatchMeterEntry>& requests)
{
    for (const CBatchMeterEntry& gone : requests) {
        // The flag is cleared only when an entry was really removed; an unknown strip changes
        // nothing.
        if (std::erase_if(entries_, [&](const CBatchMeterEntry& entry) { return entry.strip == gone.strip; }) > 0)
            MarkBatched(gone.strip, 0);
    }
}

void CBatchMeterState::MarkBatched(int32_t strip, int32_t flag)
{
    // Strips outside the sized range are ignored, so an entry can exist without a flag.
    if (strip >= 0 && size_t(strip) < batched_.size())
        batched_[size_t(strip)] = flag;
}

void CBatchMeterState::SizeBatchedFlags(size_t strips)
{
    KyScopedLock held(lock_);
    // Sets every flag to 0 as well as the size; entries_ is not touched.
    batched_.assign(strips, 0);
}

std::vector<int32_t> CBatchMeterState::BatchedFlags() const
{
    KyScopedLock held(lock_);
    return batched_;
}

// Builds a window of slots that starts at the first visible strip, one slot per strip. With
// metersPerRead 8 and firstVisible 16, strip 18 goes to slot 2 and strip 24 is left out. Slots
// without an entry keep the default one, so a slot's index always gives its strip.
std::vector<CBatchMeterEntry> CBatchMeterState::GetRequests() const
{
    const uint32_t drawn = metersPerRead.load();
    const int64_t first = firstVisible.load();
    const int64_t strips = std::max(stripCount.load(), 0);
    KyScopedLock held(lock_);
    // Bounds the allocation when metersPerRead is far larger than the number of strips; the fixed
    // minimum lets a small surface still get its full window.
    const int64_t limit = std::max({strips, int64_t(entries_.size()), int64_t(CBatchMeterState::kFewestDrawable)});
    const int64_t count = drawn == kAllMeters ? int64_t(entries_.size()) : std::min<int64_t>(drawn, limit);
    std::vector<CBatchMeterEntry> requests(size_t(count), CBatchMeterEntry{});
    for (const CBatchMeterEntry& entry : entries_) {
        // Computed in 64 bits so that the difference cannot overflow; strips before the window
        // come out negative and are skipped.
        const int64_t k = int64_t(entry.strip) - first;
        if (k >= 0 && k < count)
            requests[size_t(k)] = entry;
    }
    return requests;
}

std::vector<CBatchMeterEntry> CBatchMeterState::Entries() const
{
    KyScopedLock held(lock_);
    return entries_;
}

size_t CBatchMeterState::EntryCount() const
{
    KyScopedLock held(lock_);
    return entries_.size();
}

// The returned pointer is the only lasting owner: dropping it disconnects the reader, and
// discarding the result disconnects it at once. A wake already under way may still call the reader
// once after that.
std::shared_ptr<void> CBatchMeterState::ConnectReader(Reader reader)
{
    auto kept = std::make_shared<Reader>(std::move(reader));
    KyScopedLock held(lock_);
    readers_.push_back(kept);
    return kept;
}

void CBatchMeterState::WakeReaders(int32_t withStreamId)
{
    std::vector<std::shared_ptr<Reader>> live;
    {
        KyScopedLock held(lock_);
        live = LiveOf(readers_);
    }
    for (const auto& reader : live)
        (*reader)(withStreamId);
}

// The same ownership as for readers: the view is refreshed only as long as the caller keeps the
// returned pointer.
std::shared_ptr<void> CBatchMeterState::ConnectView(std::function<void()> refresh)
{
    auto kept = std::make_shared<std::function<void()>>(std::move(refresh));
    KyScopedLock held(lock_);
    views_.push_back(kept);
    return kept;
}

void CBatchMeterState::RefreshView()
{
    std::vector<std::shared_ptr<std::function<void()>>> live;
    {
        KyScopedLock held(lock_);
        live = LiveOf(views_);
    }
    for (const auto& view : live)
        (*view)();
}
