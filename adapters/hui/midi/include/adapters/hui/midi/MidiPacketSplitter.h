// SplitMidiPackets: cuts one input delivery (length-prefixed packets) into
// the MIDI messages and SysEx parts that the callback worker queues.
#pragma once

#include <cstdint>

// Where the splitter's messages go; complete is false for a SysEx part that
// its F7 has not ended yet.
class MidiMessageSink {
public:
    virtual ~MidiMessageSink() = default;
    virtual void Enqueue(int32_t port, const uint8_t* bytes, uint32_t length, bool complete) = 0;
};

// Every packet's length is checked against what is left of the delivery: a
// packet that claims more, or a length cut short, ends the delivery.
void SplitMidiPackets(const uint8_t* bytes, uint32_t length, int32_t port, MidiMessageSink& sink);
