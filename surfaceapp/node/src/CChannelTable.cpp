/*
 * Works out which strip each channel shows. A channel has a record for an assignment of its own
 * and a view that can point at a slot; the slots hold the strips in order, and
 * AssignStripsToChannels lays them over a range of channels from a stored offset, passing by
 * channels with their own assignment. The Shown lookups then read through the view first and the
 * record second, while stripChannels_ gives the way back from strip to channels. SetupChannels and
 * SetupStripSlots size these tables, and the other calls check their indexes against those sizes.
 */
#include "surfaceapp/node/CChannelTable.h"

#include <algorithm>
#include <utility>

namespace {

// The remainder of value by a positive divisor, never negative.
int32_t Modulo(int64_t value, int32_t divisor)
{
    // The % operator keeps the sign of the value: -3 % 8 is -3, which becomes 5 here.
    const int64_t rest = value % divisor;
    return int32_t(rest < 0 ? rest + divisor : rest);
}

// StripChannels returns a reference, so an invalid strip needs an empty list that outlives the
// call.
const std::vector<int32_t> kNoChannels;

}  // namespace

CChannelTable::CChannelTable(std::shared_ptr<CStripContext> defaultContext) : defaultContext_(std::move(defaultContext))
{}

// Records of channels that remain keep their assignment and contexts, but every view is replaced
// and gets a new signal. A listener on an earlier signal must connect again through ChannelSignal.
void CChannelTable::SetupChannels(int32_t channels)
{
    const size_t count = size_t(std::max(channels, 0));
    records_.resize(count);
    views_.assign(count, View{});
    for (size_t channel = 0; channel < count; ++channel) {
        views_[channel].signal = std::make_shared<CNodeEventSignal>();
        for (Half* half : {&records_[channel].a, &records_[channel].b}) {
            if (half->context == nullptr)
                half->context = defaultContext_;
        }
    }
}

void CChannelTable::SetupStripSlots(int32_t strips, int32_t bankSize)
{
    const int32_t visible = std::max(strips, 0);
    const int32_t step = std::max(bankSize, 1);
    // Rounded up to whole banks: 20 strips in banks of 8 give (20 + 7) / 8 * 8 = 24 slots, of
    // which the last four get no strip number here and share the default context.
    const int32_t slots = (visible + step - 1) / step * step;
    slots_.assign(size_t(slots), Half{});
    for (int32_t slot = 0; slot < slots; ++slot) {
        Half& half = slots_[size_t(slot)];
        if (slot < visible) {
            half.strip = slot;
            half.lastSpan = 1;
            half.context = std::make_shared<CStripContext>();
        } else {
            half.context = defaultContext_;
        }
    }
    stripChannels_.assign(size_t(visible), {});
    // The old slot indexes mean nothing in the new table. Until the next AssignStripsToChannels,
    // each channel shows its own record.
    for (View& view : views_)
        view.slot = -1;
    alignOff_ = false;
}

// Clears assignments only; the keys, contexts, views and strip lists stay as they are.
void CChannelTable::ResetChannelFlags()
{
    for (Record& record : records_) {
        for (Half* half : {&record.a, &record.b}) {
            half->strip = -1;
            half->flags = 0;
            half->firstSpan = half->lastSpan = 0;
        }
    }
}

// Keyed by strip number and not by position, so a context can follow its strip to another channel
// or slot. If several channels have the same strip, the last one's context is kept.
CChannelTable::SavedContexts CChannelTable::SaveContexts() const
{
    SavedContexts saved;
    for (const Record& record : records_) {
        if (record.a.strip >= 0)
            saved.channels[record.a.strip] = record.a.context;
    }
    for (const Half& slot : slots_) {
        if (slot.strip >= 0)
            saved.slots[slot.strip] = slot.context;
    }
    return saved;
}

// Needs the strips to be assigned already, since they are the keys. A record or slot whose strip
// was not saved keeps its present context.
void CChannelTable::RestoreContexts(const SavedContexts& saved)
{
    for (Record& record : records_) {
        const auto found = saved.channels.find(record.a.strip);
        if (found != saved.channels.end())
            record.a.context = found->second;
    }
    for (Half& slot : slots_) {
        const auto found = saved.slots.find(slot.strip);
        if (found != saved.slots.end())
            slot.context = found->second;
    }
}

bool CChannelTable::AssignStrip(int32_t channel, int32_t strip, const tString& key, uint32_t flags)
{
    if (!ValidChannel(channel) || strip < -1 || strip >= StripCount())
        return false;
    Half& own = records_[size_t(channel)].a;
    // Strip -1 is accepted as a blank assignment. A blank one still sets kOwnAssignment below, so
    // the channel is kept free of slots and not handed back to them.
    const bool blank = (flags & kAssignBlank) != 0 || strip < 0;
    own.strip = blank ? -1 : strip;
    own.flags =
        kOwnAssignment | (blank ? kBlank : 0) | ((flags & kAssignFollowsAttention) != 0 ? kFollowsAttention : 0);
    own.firstSpan = 0;
    own.lastSpan = blank ? 0 : 1;
    records_[size_t(channel)].key = key;
    return true;
}

// With the flags gone, the next AssignStripsToChannels can lay a slot on the channel again. The
// context is left in place.
void CChannelTable::ClearAssignment(int32_t channel)
{
    if (!ValidChannel(channel))
        return;
    Record& record = records_[size_t(channel)];
    record.a.strip = -1;
    record.a.flags = 0;
    record.a.firstSpan = record.a.lastSpan = 0;
    record.key.clear();
}

void CChannelTable::ClearAssignments(int32_t channel)
{
    if (!ValidChannel(channel))
        return;
    ClearAssignment(channel);
    Half& second = records_[size_t(channel)].b;
    second.strip = -1;
    second.flags = 0;
    second.firstSpan = second.lastSpan = 0;
}

std::shared_ptr<CStripContext> CChannelTable::OwnContextToChange(int32_t channel)
{
    if (!ValidChannel(channel))
        return nullptr;
    return ContextOfItsOwn(records_[size_t(channel)].a);
}

std::shared_ptr<CStripContext> CChannelTable::SlotContextToChange(int32_t slot)
{
    if (slot < 0 || slot >= SlotCount())
        return nullptr;
    return ContextOfItsOwn(slots_[size_t(slot)]);
}

// Copies on first change: halves start out sharing the default context, and writing to it through
// one of them would alter all the others. A half that already has another context gets that one
// back unchanged.
std::shared_ptr<CStripContext> CChannelTable::ContextOfItsOwn(Half& half)
{
    if (half.context != nullptr && half.context == defaultContext_) {
        auto own = std::make_shared<CStripContext>();
        own->CopyFrom(*defaultContext_);
        half.context = std::move(own);
    }
    return half.context;
}

// Each channel with an assignment flag takes one step off the move, which stops at 1 or -1. A move
// of 8 over three such channels becomes 5, and -2 becomes -1. Once anything is taken off, kind
// loses kKindRefreshStrips.
int32_t CChannelTable::ShortenMove(int32_t move, const std::vector<int32_t>& channels, uint32_t& kind) const
{
    for (const int32_t channel : channels) {
        if (!ValidChannel(channel))
            continue;
        if ((move > 1 || move < -1) && (records_[size_t(channel)].a.flags & kAssignmentFlags) != 0) {
            move += move > 0 ? -1 : 1;
            kind &= ~kKindRefreshStrips;
        }
    }
    return move;
}

void CChannelTable::ClearStripChannels()
{
    for (std::vector<int32_t>& channels : stripChannels_)
        channels.clear();
}

void CChannelTable::AddToStrip(int32_t strip, int32_t channel)
{
    if (strip >= 0 && strip < StripCount())
        stripChannels_[size_t(strip)].push_back(channel);
}

void CChannelTable::RemoveFromStrip(int32_t strip, int32_t channel)
{
    // Removes every copy of the channel, as AddToStrip appends without looking for duplicates.
    if (strip >= 0 && strip < StripCount())
        std::erase(stripChannels_[size_t(strip)], channel);
}

// Moves the range's offset, limits and stores it, then walks the channels and gives each free one
// the next slot. Returns false only for an empty range, before anything is changed.
bool CChannelTable::AssignStripsToChannels(const Range& range, int32_t move, uint32_t kind, bool wrap)
{
    const int32_t count = int32_t(range.channels.size());
    if (count == 0)
        return false;
    const int32_t slots = SlotCount();
    int32_t pinned = 0;
    for (const int32_t channel : range.channels) {
        if (ValidChannel(channel) && (records_[size_t(channel)].a.flags & kOwnAssignment) != 0)
            ++pinned;
    }
    // The highest slot that has a strip, or 0 if none has. It keeps an unwrapped range from moving
    // past the used slots.
    int32_t last = 0;
    for (int32_t slot = slots - 1; slot >= 0; --slot) {
        if (slots_[size_t(slot)].strip >= 0) {
            last = slot;
            break;
        }
    }

    int64_t offset = int64_t(Offset(range.set)) + move;
    int32_t low = 0;
    int32_t high = 0;
    // With wrap the offset runs round the slots, or round the range's
    // channels when there are fewer slots than channels.
    const int32_t wrapSize = slots > count ? slots : count;
    if (wrap) {
        offset = Modulo(offset, wrapSize);
        high = wrapSize - 1;
    } else {
        // At the low end the last free channel still shows slot 0. With 8 channels, 2 of them
        // pinned, low is -5, and the 6 free channels get offsets -5 to 0.
        low = pinned - count + 1;
        high = last;
    }
    if ((kind & kKindAlign) != 0 && !alignOff_ && range.unitSize > 0 && range.alignStep > 0) {
        // Rounds away from zero to a whole step: with a step of 8, 9 becomes 16 and -3 becomes -8.
        const int64_t step = range.alignStep;
        offset = offset >= 0 ? (offset + step - 1) / step * step : -((-offset + step - 1) / step * step);
    }
    // The limits come after the alignment, so they can leave an unaligned offset. When every
    // channel is pinned, low can exceed high, and high then wins.
    offset = std::min<int64_t>(std::max<int64_t>(offset, low), high);
    SetOffset(range.set, int32_t(offset));

    const int32_t firstChannel = range.channels.front();
    const int32_t inRange = slots < firstChannel + count ? count : slots;
    for (const int32_t channel : range.channels) {
        if (!ValidChannel(channel))
            continue;
        // Folded again for each channel, so a walk can run over the end: with first channel 0, 8
        // channels, 24 slots and offset 20, the fifth free channel gets slot 0.
        if (wrap)
            offset = Modulo(offset, inRange);
        View& view = views_[size_t(channel)];
        const Record& own = records_[size_t(channel)];
        // Must come before the slot is reset, because StripOnChannel finds the strip through it.
        RemoveFromStrip(StripOnChannel(channel), channel);
        view.slot = -1;
        // The offset does not advance here, so strips close up around a pinned channel: with
        // channels 0 to 3, offset 0 and channel 1 pinned, channels 0, 2 and 3 get slots 0, 1 and
        // 2.
        if ((own.a.flags & kOwnAssignment) != 0) {
            AddToStrip(own.a.strip, channel);
            continue;
        }
        if (offset >= 0 && offset < slots) {
            const Half& slot = slots_[size_t(offset)];
            const int32_t span = int32_t(slot.lastSpan) - int32_t(slot.firstSpan);
            // A strip must not run over the edge of a unit. With a unit size of 8, channel 6 has
            // two places left, so a span of 3 doesn't fit; the channel stays without a slot and
            // the walk still moves past that slot.
            const bool fits = (kind & kKindWholeSpans) == 0 || range.unitSize <= 0 ||
                              span <= range.unitSize - channel % range.unitSize;
            if (fits) {
                view.slot = int32_t(offset);
                AddToStrip(slot.strip, channel);
            }
        }
        ++offset;
    }
    return true;
}

int32_t CChannelTable::StripOnChannel(int32_t channel) const
{
    const Half* half = ShownA(channel);
    return half != nullptr ? half->strip : -1;
}

// The result points into the slot or record table, so it holds only until SetupChannels or
// SetupStripSlots changes that table.
const CChannelTable::Half* CChannelTable::ShownA(int32_t channel) const
{
    if (!ValidChannel(channel))
        return nullptr;
    const int32_t slot = views_[size_t(channel)].slot;
    return slot >= 0 && slot < SlotCount() ? &slots_[size_t(slot)] : &records_[size_t(channel)].a;
}

// Slots supply only the first half, so this one is taken from the channel's record even while a
// slot is shown.
const CChannelTable::Half* CChannelTable::ShownB(int32_t channel) const
{
    return ValidChannel(channel) ? &records_[size_t(channel)].b : nullptr;
}

const CChannelTable::Record* CChannelTable::Own(int32_t channel) const
{
    return ValidChannel(channel) ? &records_[size_t(channel)] : nullptr;
}

const CChannelTable::Half* CChannelTable::Slot(int32_t slot) const
{
    return slot >= 0 && slot < SlotCount() ? &slots_[size_t(slot)] : nullptr;
}

const std::vector<int32_t>& CChannelTable::StripChannels(int32_t strip) const
{
    return strip >= 0 && strip < StripCount() ? stripChannels_[size_t(strip)] : kNoChannels;
}

std::shared_ptr<CNodeEventSignal> CChannelTable::ChannelSignal(int32_t channel) const
{
    return ValidChannel(channel) ? views_[size_t(channel)].signal : nullptr;
}
