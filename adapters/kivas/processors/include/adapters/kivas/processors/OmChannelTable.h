// OmChannelTable: the channel-strip processors by channel number, and the
// names of the aux and mix buses among them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/kivas/processors/OmChannel.h"

class KyNode;

class OmChannelTable final {
public:
    // Channel numbers above this are refused.
    static constexpr int32_t kLargestChannel = 32767;
    static constexpr size_t kFirstSlots = 256;

    OmChannelTable(OmAdapterLink* adapter, KyNode& node);
    // Unregisters and ends every strip: with the adapter lock let go, once
    // MarkStopped has run under it.
    ~OmChannelTable();

    // n clamped to the slots: below 0 the first, past the end the last.
    size_t ClampIndex(int32_t n) const;
    OmChannel* GetChannel(int32_t n) const { return channels_[ClampIndex(n)].get(); }
    // True only for a slot that holds a strip.
    bool HasChannel(int32_t n) const;
    // Makes the strip of channel n from its first parameter, in an empty
    // slot; null for a number above kLargestChannel.
    OmChannel* CreateChannel(int32_t n, OmParameterDescriptor& descriptor);
    void RemoveChannel(int32_t n);
    // A new parameter list declares the buses again.
    void ClearNames();
    // The end of the parameter list: bus names to every strip, then each
    // strip's completion.
    void CompleteChannels();
    // Every strip's handlers do nothing from now on.
    void MarkStopped();

    size_t SlotCount() const { return channels_.size(); }
    const std::vector<std::u16string>& AuxNames() const { return auxNames_; }
    const std::vector<std::u16string>& MixNames() const { return mixNames_; }

private:
    std::vector<std::unique_ptr<OmChannel>> channels_;
    OmAdapterLink* adapter_;  // not owned
    KyNode& node_;
    std::vector<std::u16string> auxNames_;
    std::vector<std::u16string> mixNames_;
};
