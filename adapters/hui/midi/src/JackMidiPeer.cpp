/*
 * Runs a JACK client with numbered MIDI outputs and inputs. Send queues a message under a mutex;
 * the process callback swaps the queue out, writes it to the output ports and hands each input
 * event to the receiver on JACK's thread. Open fills the port lists before activation and they
 * stay unchanged afterwards, so the callback reads them without the lock.
 */
#include "adapters/hui/midi/JackMidiPeer.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <cerrno>
#include <mutex>

// Turns the zero-based base port into a one-based range of four: 0 ends the name in "1-4", 4 in
// "5-8".
std::string JackBridgeClientName(int32_t basePort)
{
    return "Dodoreze virtual MIDI " + std::to_string(basePort + 1) + "-" + std::to_string(basePort + 4);
}

struct JackMidiPeer::State {
    jack_client_t* client = nullptr;
    Receiver receiver;
    std::vector<jack_port_t*> outs;
    std::vector<jack_port_t*> ins;
    std::mutex mutex;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> pending;

    static int Process(jack_nframes_t frames, void* self)
    {
        auto* state = static_cast<State*>(self);
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> sending;
        {
            // JACK's thread must not wait for Send; when the lock is taken, the messages stay
            // pending until a later cycle.
            std::unique_lock<std::mutex> hold(state->mutex, std::try_to_lock);
            if (hold.owns_lock())
                sending.swap(state->pending);
        }
        for (jack_port_t* out : state->outs)
            jack_midi_clear_buffer(jack_port_get_buffer(out, frames));
        // Ports count from 1, so port 1 is outs[0]; Send has already checked the range.
        for (const auto& [port, message] : sending)
            jack_midi_event_write(jack_port_get_buffer(state->outs[size_t(port - 1)], frames), 0, message.data(),
                                  message.size());
        for (size_t p = 0; p < state->ins.size(); ++p) {
            void* buffer = jack_port_get_buffer(state->ins[p], frames);
            const uint32_t events = jack_midi_get_event_count(buffer);
            for (uint32_t i = 0; i < events; ++i) {
                jack_midi_event_t event;
                // The event's bytes lie in JACK's port buffer, which is valid only during this
                // cycle, hence the copy.
                if (jack_midi_event_get(&event, buffer, i) == 0)
                    state->receiver(int32_t(p + 1), std::vector<uint8_t>(event.buffer, event.buffer + event.size));
            }
        }
        return 0;
    }
};

JackMidiPeer::JackMidiPeer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

JackMidiPeer::~JackMidiPeer()
{
    // Ends the process callbacks before m_state, which they use, is destroyed.
    jack_deactivate(m_state->client);
    jack_client_close(m_state->client);
}

std::unique_ptr<JackMidiPeer> JackMidiPeer::Open(const std::string& name, int32_t ports, Receiver receiver)
{
    auto state = std::make_unique<State>();
    state->receiver = std::move(receiver);
    state->client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
    if (state->client == nullptr)
        return nullptr;
    // The peer owns the client from here on, so each later null return closes it through the
    // destructor.
    std::unique_ptr<JackMidiPeer> peer(new JackMidiPeer(std::move(state)));
    State& s = *peer->m_state;
    for (int32_t p = 1; p <= ports; ++p) {
        s.outs.push_back(jack_port_register(s.client, ("out " + std::to_string(p)).c_str(), JACK_DEFAULT_MIDI_TYPE,
                                            JackPortIsOutput, 0));
        s.ins.push_back(jack_port_register(s.client, ("in " + std::to_string(p)).c_str(), JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsInput, 0));
        if (s.outs.back() == nullptr || s.ins.back() == nullptr)
            return nullptr;
    }
    if (jack_set_process_callback(s.client, &State::Process, &s) != 0 || jack_activate(s.client) != 0)
        return nullptr;
    return peer;
}

bool JackMidiPeer::Connect(const std::string& from, const std::string& to)
{
    const int rc = jack_connect(m_state->client, from.c_str(), to.c_str());
    // A connection that already exists counts as success.
    return rc == 0 || rc == EEXIST;
}

// Builds the full name that Connect takes, client name, colon and port: "in" and 2 give a name
// ending in ":in 2".
std::string JackMidiPeer::PortName(const char* direction, int32_t port) const
{
    return std::string(jack_get_client_name(m_state->client)) + ":" + direction + " " + std::to_string(port);
}

// True means queued, not yet sent; the message leaves with the next cycle that gets the lock.
bool JackMidiPeer::Send(int32_t port, const std::vector<uint8_t>& message)
{
    if (port < 1 || size_t(port) > m_state->outs.size() || message.empty())
        return false;
    std::lock_guard<std::mutex> hold(m_state->mutex);
    m_state->pending.emplace_back(port, message);
    return true;
}
