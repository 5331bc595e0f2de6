/*
 * Cuts one delivery of length-prefixed packets into MIDI messages and hands them to the sink in
 * order. A SysEx may span packets and is passed on in parts, with the last one flagged complete;
 * other packets are cut at their status bytes. A packet that is not wholly there ends the work.
 */
#include "adapters/hui/midi/MidiPacketSplitter.h"

namespace {

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kStatusBit = 0x80;

// A message starts at a byte and takes every following data byte.
void SplitMessages(const uint8_t* packet, uint32_t length, int32_t port, MidiMessageSink& sink)
{
    uint32_t start = 0;
    while (start < length) {
        uint32_t end = start + 1;
        while (end < length && packet[end] < kStatusBit)
            ++end;
        sink.Enqueue(port, packet + start, end - start, true);
        start = end;
    }
}

}  // namespace

void SplitMidiPackets(const uint8_t* bytes, uint32_t length, int32_t port, MidiMessageSink& sink)
{
    bool inSysEx = false;
    uint32_t at = 0;
    while (length - at >= 4) {
        const uint32_t size = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                              uint32_t(bytes[at + 3]) << 24;
        at += 4;
        // Compared with what is left, because at + size could wrap: a length of FF FF FF FF with
        // one byte left stops here.
        if (size > length - at)
            return;
        const uint8_t* packet = bytes + at;
        at += size;
        if (size == 0)
            continue;
        if (packet[0] == kSysExStart || (inSysEx && packet[0] < kStatusBit)) {
            inSysEx = packet[size - 1] != kSysExEnd;
            sink.Enqueue(port, packet, size, !inSysEx);
            continue;
        }
        if (inSysEx) {
            // A status byte ends an unfinished SysEx.
            const uint8_t end = kSysExEnd;
            sink.Enqueue(port, &end, 1, true);
            inSysEx = false;
        }
        SplitMessages(packet, size, port, sink);
    }
}
