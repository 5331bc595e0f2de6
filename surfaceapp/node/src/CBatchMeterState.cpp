#include "surfaceapp/node/CBatchMeterState.h"

#include <algorithm>

namespace {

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

void CBatchMeterState::ChangeVisible(const std::vector<CBatchMeterEntry>& hidden,
                                     const std::vector<CBatchMeterEntry>& shown)
{
    KyScopedLock held(lock_);
    const auto sameMeter = [](const CBatchMeterEntry& a, const CBatchMeterEntry& b) {
        return a.handle == b.handle && a.index == b.index && a.sequence == b.sequence;
    };
    for (const CBatchMeterEntry& gone : hidden)
        std::erase_if(entries_, [&](const CBatchMeterEntry& entry) { return sameMeter(entry, gone); });
    for (const CBatchMeterEntry& added : shown) {
        const auto known = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const CBatchMeterEntry& entry) { return sameMeter(entry, added); });
        if (known != entries_.end())
            *known = added;
        else
            entries_.push_back(added);
    }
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

std::shared_ptr<void> CBatchMeterState::ConnectReader(Reader reader)
{
    auto kept = std::make_shared<Reader>(std::move(reader));
    KyScopedLock held(lock_);
    readers_.push_back(kept);
    return kept;
}

void CBatchMeterState::WakeReaders(int32_t withFormat)
{
    std::vector<std::shared_ptr<Reader>> live;
    {
        KyScopedLock held(lock_);
        live = LiveOf(readers_);
    }
    for (const auto& reader : live)
        (*reader)(withFormat);
}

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
