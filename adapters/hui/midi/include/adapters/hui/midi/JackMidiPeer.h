// JackMidiPeer: a JACK client with numbered MIDI port pairs ("out N", "in
// N") that sends messages and hands each received one to a callback; the
// simulated application's side of the bridge's JACK ports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The bridge's JACK client name for driver ports basePort to basePort + 3.
std::string JackBridgeClientName(int32_t basePort);

class JackMidiPeer {
public:
    // port (1 to ports), the message; called on JACK's process thread.
    using Receiver = std::function<void(int32_t port, const std::vector<uint8_t>& message)>;

    // The client with ports 1 to ports, or null when no JACK server runs.
    static std::unique_ptr<JackMidiPeer> Open(const std::string& name, int32_t ports, Receiver receiver);
    ~JackMidiPeer();
    JackMidiPeer(const JackMidiPeer&) = delete;
    JackMidiPeer& operator=(const JackMidiPeer&) = delete;

    // Connects two ports by their full names; true when they are connected.
    bool Connect(const std::string& from, const std::string& to);
    // The full name of one of its own ports ("out" or "in" and a number).
    std::string PortName(const char* direction, int32_t port) const;
    // Queues a message for the next cycle on port 1 to ports; false for
    // another port or an empty message.
    bool Send(int32_t port, const std::vector<uint8_t>& message);

private:
    struct State;
    explicit JackMidiPeer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};
