/*
 * Moves MIDI between the streams' shared rings and JACK ports inside JACK's process callback.
 * Opening a stream registers a port and lists it with its block; each cycle copies events from the
 * input ports to their blocks, then drains the output rings into the output ports. The lists are
 * shared with JACK's thread under a mutex that the cycle only tries.
 */
#include "JackMidiBackend.h"

#include <jack/midiport.h>

#include <algorithm>

#include "adapters/hui/midi/JackMidiPeer.h"

namespace {

void Quiet(const char*) {}

}  // namespace

std::unique_ptr<JackMidiBackend> JackMidiBackend::Open(int32_t basePort)
{
    // Without a server libjack's own complaints would be the only output.
    jack_set_error_function(&Quiet);
    jack_set_info_function(&Quiet);
    const std::string name = JackBridgeClientName(basePort);
    jack_status_t status{};
    jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (client == nullptr)
        return nullptr;
    // The name is asked back from JACK, which may alter a requested name that is already taken.
    std::unique_ptr<JackMidiBackend> backend(new JackMidiBackend(client, jack_get_client_name(client)));
    // Process can run from jack_activate on, so the callback and its backend pointer are set
    // first. On failure the backend's destructor closes the client.
    if (jack_set_process_callback(client, &Process, backend.get()) != 0 || jack_activate(client) != 0)
        return nullptr;
    return backend;
}

JackMidiBackend::~JackMidiBackend()
{
    jack_deactivate(m_client);
    jack_client_close(m_client);
}

bool JackMidiBackend::Add(std::vector<Stream>& streams, VirtualMidiSharedBlock& block, const std::string& prefix,
                          unsigned long flags)
{
    const std::string name = prefix + std::to_string(block.port + 1);
    jack_port_t* port = jack_port_register(m_client, name.c_str(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
    if (port == nullptr)
        return false;
    // Registration happens before the lock is taken, so a cycle can be skipped only for the short
    // push itself.
    std::lock_guard<std::mutex> hold(m_mutex);
    streams.push_back({&block, port});
    return true;
}

bool JackMidiBackend::Remove(std::vector<Stream>& streams, VirtualMidiSharedBlock& block)
{
    jack_port_t* port = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        auto found = std::find_if(streams.begin(), streams.end(), [&](const Stream& s) { return s.block == &block; });
        if (found == streams.end())
            return false;
        port = found->port;
        streams.erase(found);
    }
    // The stream has left the list by now, so no cycle can use the port while it is unregistered,
    // nor the block after Remove returns.
    jack_port_unregister(m_client, port);
    return true;
}

bool JackMidiBackend::OpenInput(VirtualMidiSharedBlock& block)
{
    return Add(m_inputs, block, "in ", JackPortIsInput);
}

bool JackMidiBackend::OpenOutput(VirtualMidiSharedBlock& block)
{
    return Add(m_outputs, block, "out ", JackPortIsOutput);
}

bool JackMidiBackend::CloseInput(VirtualMidiSharedBlock& block)
{
    return Remove(m_inputs, block);
}

bool JackMidiBackend::CloseOutput(VirtualMidiSharedBlock& block)
{
    return Remove(m_outputs, block);
}

int JackMidiBackend::Process(jack_nframes_t frames, void* self)
{
    static_cast<JackMidiBackend*>(self)->ProcessCycle(frames);
    return 0;
}

void JackMidiBackend::ProcessCycle(jack_nframes_t frames)
{
    // Waiting here would stall JACK's realtime thread. Output bytes of a skipped cycle stay in
    // their rings for a later one.
    std::unique_lock<std::mutex> hold(m_mutex, std::try_to_lock);
    if (!hold.owns_lock())
        return;
    for (const Stream& input : m_inputs) {
        void* buffer = jack_port_get_buffer(input.port, frames);
        const uint32_t events = jack_midi_get_event_count(buffer);
        for (uint32_t i = 0; i < events; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) == 0)
                MidiPutInputPacket(*input.block, event.buffer, uint32_t(event.size));
        }
    }
    for (const Stream& output : m_outputs) {
        void* buffer = jack_port_get_buffer(output.port, frames);
        jack_midi_clear_buffer(buffer);
        // Each write put a whole message with one count update, so what is
        // drained holds whole messages.
        uint8_t bytes[VirtualMidiSharedBlock::kRingBytes];
        const uint32_t length = MidiRingTake(*output.block, bytes, sizeof bytes);
        for (uint32_t at = 0; at < length;) {
            const uint32_t n = MidiMessageLength(bytes + at, length - at);
            // Six bytes cut as 3 and 3 move the position from 0 to 3 to 6. Both events get frame
            // offset 0, which JACK accepts because event times must merely not decrease.
            jack_midi_event_write(buffer, 0, bytes + at, n);
            at += n;
        }
    }
}
