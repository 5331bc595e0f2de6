// MidiPortBackend: the seam that plays the virtual MIDI driver for the port
// layer: it registers streams' shared blocks, drains output rings and fills
// input rings with length-prefixed packets, signalling each input's eventfd.
#pragma once

#include <memory>
#include <string>

#include "adapters/hui/midi/VirtualMidiSharedBlock.h"

class MidiPortBackend {
public:
    virtual ~MidiPortBackend() = default;
    // What the backend is, for the start-up line.
    virtual std::string Name() const = 0;
    // Register and unregister a stream's block (the block outlives the
    // registration); false when the backend refuses.
    virtual bool OpenInput(VirtualMidiSharedBlock& block) = 0;
    virtual bool OpenOutput(VirtualMidiSharedBlock& block) = 0;
    virtual bool CloseInput(VirtualMidiSharedBlock& block) = 0;
    virtual bool CloseOutput(VirtualMidiSharedBlock& block) = 0;
    // The producer put a message into an output block's ring.
    virtual void OutputWritten(VirtualMidiSharedBlock& block) = 0;
};

// Puts one packet (32-bit little-endian length, then the bytes) into an input
// block's ring and signals its eventfd; false, with nothing put, when the
// ring has no room for it.
bool MidiPutInputPacket(VirtualMidiSharedBlock& block, const uint8_t* bytes, uint32_t length);

// The length of the message at bytes[0] among the whole messages drained
// from an output ring: a SysEx to its F7, anything else with the data bytes
// that follow it.
uint32_t MidiMessageLength(const uint8_t* bytes, uint32_t length);
