// OmChannelTable: the channel-strip processors by channel number.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "adapters/kivas/controls/OmKyProcessor.h"

class KyNode;

class OmChannelTable final {
public:
    // Channel numbers above this are refused.
    static constexpr int32_t kLargestChannel = 32767;

    OmChannelTable(OmAdapterLink* adapter, KyNode& node);
    ~OmChannelTable();

    // The strip of channel n, or null.
    OmKyProcessor* FindChannel(int32_t n) const;
    // Makes the strip of channel n from its first parameter; false when no
    // strip was made.
    bool CreateChannel(int32_t n, OmParameterDescriptor& descriptor);
    // Class 1 code 1: the aux and mix bus names are declared again.
    void ClearNameLists();
    // The end of the parameter list.
    void CompleteChannels();
    size_t ChannelCount() const { return channels_.size(); }

private:
    // The strips' adapter and node.
    [[maybe_unused]] OmAdapterLink* adapter_;
    [[maybe_unused]] KyNode& node_;
    std::map<int32_t, std::unique_ptr<OmKyProcessor>> channels_;
};
