/*
 * Frames input packets for a port's ring and finds where the first message in a run of output
 * bytes ends.
 */
#include "adapters/hui/midi/MidiPortBackend.h"

#include <sys/eventfd.h>

#include <cstring>

bool MidiPutInputPacket(VirtualMidiSharedBlock& block, const uint8_t* bytes, uint32_t length)
{
    // The 4 is the length prefix, which needs room as well.
    if (length == 0 || length + 4 > MidiRingRoom(block))
        return false;
    // One count update for the whole packet, so that a reader never sees
    // its length without its bytes.
    uint8_t packet[VirtualMidiSharedBlock::kRingBytes] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                                          uint8_t(length >> 24)};
    std::memcpy(packet + 4, bytes, length);
    MidiRingPut(block, packet, length + 4);
    if (block.event >= 0)
        eventfd_write(int(block.event), 1);
    return true;
}

uint32_t MidiMessageLength(const uint8_t* bytes, uint32_t length)
{
    // The first byte is read unchecked, so length must be at least 1.
    uint32_t end = 1;
    if (bytes[0] == 0xF0) {
        // Looking at the byte before end counts the F7 in: F0 00 12 F7 90 gives 4.
        while (end < length && bytes[end - 1] != 0xF7)
            ++end;
        return end;
    }
    while (end < length && bytes[end] < 0x80)
        ++end;
    return end;
}
