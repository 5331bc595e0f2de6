// The function types through which the port layer hands input to its owner.
#pragma once

#include <array>
#include <cstdint>

// One received MIDI message of a driver port.
using MidiInputCallback = void (*)(int32_t driverPort, const uint8_t* bytes, uint32_t length, void* userData);
// Answers a message at once on the reader thread: true when it wrote a reply
// (replyLength in: the buffer's room, out: the reply's length).
using MidiInputFilter = bool (*)(int32_t driverPort, const uint8_t* bytes, uint32_t length, uint8_t* reply,
                                 uint32_t& replyLength);

constexpr int32_t kMidiDriverPorts = 32;
// Filters by driver port number; empty entries allowed.
using MidiFilterTable = std::array<MidiInputFilter, kMidiDriverPorts>;
