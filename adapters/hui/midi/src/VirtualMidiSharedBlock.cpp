/*
 * Moves bytes through the ring of a shared block, where the count tells the two sides how much is
 * held.
 */
#include "adapters/hui/midi/VirtualMidiSharedBlock.h"

// Does not check for room: the caller must ask MidiRingRoom first, or unread bytes are
// overwritten.
void MidiRingPut(VirtualMidiSharedBlock& block, const uint8_t* bytes, uint32_t length)
{
    uint32_t at = block.writeIndex;
    for (uint32_t i = 0; i < length; ++i) {
        block.ring[at] = bytes[i];
        at = (at + 1) % VirtualMidiSharedBlock::kRingBytes;
    }
    block.writeIndex = uint8_t(at);
    // Added after the bytes are stored; the release pairs with the acquire in MidiRingTake, so a
    // reader that sees the count also sees the bytes.
    block.count.fetch_add(length, std::memory_order_release);
}

uint32_t MidiRingTake(VirtualMidiSharedBlock& block, uint8_t* out, uint32_t capacity)
{
    const uint32_t held = block.count.load(std::memory_order_acquire);
    const uint32_t n = held < capacity ? held : capacity;
    uint32_t at = block.readIndex;
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = block.ring[at];
        at = (at + 1) % VirtualMidiSharedBlock::kRingBytes;
        block.readIndex = uint8_t(at);
        // Given back only after the byte is copied out, so a writer cannot reuse the slot too
        // early.
        block.count.fetch_sub(1, std::memory_order_release);
    }
    return n;
}

uint32_t MidiRingRoom(const VirtualMidiSharedBlock& block)
{
    const uint32_t held = block.count.load(std::memory_order_acquire);
    return held < VirtualMidiSharedBlock::kRingBytes ? VirtualMidiSharedBlock::kRingBytes - held : 0;
}
