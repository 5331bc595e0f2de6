#include "adapters/kivas/processors/OmChannelTable.h"

OmChannelTable::OmChannelTable(OmAdapterLink* adapter, KyNode& node) : adapter_(adapter), node_(node) {}

OmChannelTable::~OmChannelTable() = default;

OmKyProcessor* OmChannelTable::FindChannel(int32_t n) const
{
    const auto found = channels_.find(n);
    return found != channels_.end() ? found->second.get() : nullptr;
}

bool OmChannelTable::CreateChannel(int32_t, OmParameterDescriptor&)
{
    // There is no channel-strip processor yet: every number is refused.
    return false;
}

void OmChannelTable::ClearNameLists() {}

void OmChannelTable::CompleteChannels() {}
