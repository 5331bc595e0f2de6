// VirtualMidiSharedBlock: the 152-byte block one stream shares with the port
// backend, and the ring operations both sides use on it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct VirtualMidiSharedBlock {
    static constexpr uint32_t kRingBytes = 128;

    // Input streams: the eventfd the backend signals after writing; -1 for output.
    int64_t event = -1;
    uint16_t port = 0;
    uint16_t cable = 0;
    uint8_t readIndex = 0;   // changed by the consumer only
    uint8_t writeIndex = 0;  // changed by the producer only
    uint16_t padding = 0;
    std::atomic<uint32_t> count{0};
    uint8_t ring[kRingBytes] = {};
    uint32_t padding2 = 0;
};
static_assert(sizeof(VirtualMidiSharedBlock) == 152);
static_assert(offsetof(VirtualMidiSharedBlock, count) == 16 && offsetof(VirtualMidiSharedBlock, ring) == 20);

// Producer side: copies the bytes in at the write index and then adds them
// to the count. The caller has checked the room.
void MidiRingPut(VirtualMidiSharedBlock& block, const uint8_t* bytes, uint32_t length);
// Consumer side: takes up to `capacity` bytes from the read index on, one
// count decrement per byte; returns the number taken.
uint32_t MidiRingTake(VirtualMidiSharedBlock& block, uint8_t* out, uint32_t capacity);
// Bytes the producer may still put.
uint32_t MidiRingRoom(const VirtualMidiSharedBlock& block);
