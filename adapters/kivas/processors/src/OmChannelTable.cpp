/*
 * Owns the channel strips, stored by channel number with null for an empty slot, and keeps the
 * node's list of processors in step with them. CreateChannel also notes the names of aux and mix
 * strips. Once all strips exist, CompleteChannels hands those names to every strip and lets each
 * one publish.
 */
#include "adapters/kivas/processors/OmChannelTable.h"

#include <algorithm>

#include "client/KyNode.h"

OmChannelTable::OmChannelTable(OmAdapterLink* adapter, KyNode& node)
    : channels_(kFirstSlots), adapter_(adapter), node_(node)
{}

OmChannelTable::~OmChannelTable()
{
    for (size_t n = 0; n < channels_.size(); ++n)
        RemoveChannel(static_cast<int32_t>(n));
}

// Needs at least one slot. With 16 slots, -3 gives 0 and 40 gives 15.
size_t OmChannelTable::ClampIndex(int32_t n) const
{
    if (n < 0)
        return 0;
    return std::min(static_cast<size_t>(n), channels_.size() - 1);
}

bool OmChannelTable::HasChannel(int32_t n) const
{
    return n >= 0 && static_cast<size_t>(n) < channels_.size() && channels_[static_cast<size_t>(n)] != nullptr;
}

OmChannel* OmChannelTable::CreateChannel(int32_t n, OmParameterDescriptor& descriptor)
{
    // As unsigned, a negative number becomes huge, so one comparison rejects both ends.
    if (static_cast<uint32_t>(n) > static_cast<uint32_t>(kLargestChannel))
        return nullptr;
    auto strip = std::make_unique<OmChannel>(adapter_, n, descriptor);
    const auto slot = static_cast<size_t>(n);
    // Doubling keeps growth rare, and slot + 1 covers a jump: from 8 slots, channel 8 gives 16 and
    // channel 20 gives 21.
    if (slot >= channels_.size())
        channels_.resize(std::max(channels_.size() * 2, slot + 1));
    OmChannel* made = strip.get();
    channels_[slot] = std::move(strip);
    node_.RegisterProcessor(made);
    if (made->GetKind() == u"Aux")
        auxNames_.push_back(made->GetName());
    else if (made->GetKind() == u"Mix")
        mixNames_.push_back(made->GetName());
    return made;
}

void OmChannelTable::RemoveChannel(int32_t n)
{
    std::unique_ptr<OmChannel>& slot = channels_[ClampIndex(n)];
    if (slot == nullptr)
        return;
    // The node has to let go of the pointer before the strip is destroyed.
    node_.UnregisterProcessor(slot.get());
    slot.reset();
}

void OmChannelTable::ClearNames()
{
    auxNames_.clear();
    mixNames_.clear();
}

void OmChannelTable::CompleteChannels()
{
    // Numbers run against creation order: of three aux strips, the first created gets number 2 and
    // the last gets 0.
    const auto aux = static_cast<int32_t>(auxNames_.size());
    for (int32_t k = 0; k < aux; ++k) {
        for (const auto& strip : channels_) {
            if (strip != nullptr)
                strip->SetAuxSendName(aux - 1 - k, auxNames_[static_cast<size_t>(k)]);
        }
    }
    const auto mix = static_cast<int32_t>(mixNames_.size());
    for (int32_t k = 0; k < mix; ++k) {
        for (const auto& strip : channels_) {
            if (strip != nullptr)
                strip->SetMixBusName(mix - 1 - k, mixNames_[static_cast<size_t>(k)]);
        }
    }
    // Runs after the naming loops, so strips publish with their names in place.
    for (const auto& strip : channels_) {
        if (strip != nullptr)
            strip->OnParametersComplete();
    }
}

void OmChannelTable::MarkStopped()
{
    for (const auto& strip : channels_) {
        if (strip != nullptr)
            strip->MarkStopped();
    }
}
