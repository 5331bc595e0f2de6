// SmartKeyPath: the key part of a smart-key area's item path
// ("<key name>_<bank>_<layer>", for example "SoftKey3_2_1") read into its
// numbers, and the position of the area switch that stands for that key,
// bank and modifier layer.
#pragma once

#include <cstdint>
#include <optional>

#include "client/KyText.h"

struct SmartKeyPath {
    // The number at the end of the key's name (from its first digit), the
    // bank (counted from 1) and the modifier layer.
    int32_t switchNumber = 0;
    int32_t bank = 0;
    int32_t layer = 0;

    // The key part split at its first two "_" (the layer ends at the next
    // "/" or at the end); empty when a part is missing, the name holds no
    // digit, or a number is not a whole decimal integer that fits 32 bits.
    static std::optional<SmartKeyPath> Parse(const tString& path);

    // Banks an area holds switches for; an index of a later bank is refused.
    static constexpr int64_t kMaxBanks = 64;

    // (layerStride × (bank − 1) + layer) × switchesPerLayer + switchNumber − 1:
    // the area switch's position, laid out bank by bank, layer by layer.
    // Empty for a bank outside 1 to kMaxBanks (with a layer stride; without
    // one the bank is ignored), and when the position comes out negative or
    // beyond the switches of kMaxBanks × (layerStride + 1) layers, so that
    // text from a command set cannot have an area create switches without
    // bound.
    std::optional<int32_t> AreaIndex(int32_t layerStride, int32_t switchesPerLayer) const;
};
