// Test helper: batched meter datagrams as the protocol library writes them,
// one slot per meter, each slot's words given value by value.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "framework/KyMeterDatagram.h"
#include "framework/KyMeterTables.h"

struct MeterDatagram {
    KyMeterDatagram::Header header;
    // words[i]: the words of slot header.first + i (the rest of the slot 0).
    std::vector<std::vector<uint32_t>> words;

    std::vector<uint8_t> Bytes() const
    {
        const auto perSlot = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(header.slotClass));
        const auto count = static_cast<uint32_t>(header.last - header.first + 1);
        std::vector<uint32_t> slots(size_t{count} * perSlot, 0);
        for (size_t slot = 0; slot < words.size() && slot < count; ++slot) {
            for (size_t word = 0; word < words[slot].size() && word < perSlot; ++word)
                slots[slot * perSlot + word] = words[slot][word];
        }
        const std::vector<uint8_t> tags(count, 1);
        std::vector<uint8_t> bytes(KyMeterDatagram::Size(count, perSlot));
        bytes.resize(KyMeterDatagram::Encode(bytes.data(), header, slots.data(), tags.data(), count, perSlot));
        return bytes;
    }
};

inline uint32_t Word(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// A meter identifier: slot class and slot index.
inline uint32_t MeterId(uint32_t slotClass, uint32_t index)
{
    return slotClass << 24 | index;
}
