/*
 * Carries MIDI between the streams' shared rings and one ALSA sequencer client. Output runs on the
 * caller's thread: OutputWritten drains the ring, encodes each message as a sequencer event and
 * sends it to the port's subscribers. Input runs on a reader thread that polls the sequencer,
 * decodes events to bytes and puts them into the input block of the addressed port. Both
 * directions of a driver port share one sequencer port, made by the first open and deleted by the
 * last close. A single mutex keeps the port maps and the event traffic consistent between the
 * threads.
 */
#include "AlsaMidiBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr const char* kClientName = "Dodoreze virtual MIDI";
constexpr size_t kEventBytes = VirtualMidiSharedBlock::kRingBytes;

void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<AlsaMidiBackend> AlsaMidiBackend::Open()
{
    // Where there is no sequencer, ALSA's own complaint would be the only output.
    snd_lib_error_set_handler(&Quiet);
    snd_seq_t* seq = nullptr;
    // Nonblocking mode makes snd_seq_event_input return an error once no event is left, which is
    // what ends the reader's inner loop.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        return nullptr;
    snd_midi_event_t* decoder = nullptr;
    snd_midi_event_t* encoder = nullptr;
    int wake[2] = {-1, -1};
    // The chain stops at the first failure and later handles stay null, so the cleanup frees just
    // what was made. The pipe comes last, so no descriptor is open on this path.
    if (snd_seq_set_client_name(seq, kClientName) < 0 || snd_midi_event_new(kEventBytes, &decoder) < 0 ||
        snd_midi_event_new(kEventBytes, &encoder) < 0 || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (decoder != nullptr)
            snd_midi_event_free(decoder);
        if (encoder != nullptr)
            snd_midi_event_free(encoder);
        snd_seq_close(seq);
        return nullptr;
    }
    // Turns running status off: two notes decode as 90 3C 40 and 90 3E 40, not with the second cut
    // to 3E 40.
    snd_midi_event_no_status(decoder, 1);
    return std::unique_ptr<AlsaMidiBackend>(new AlsaMidiBackend(seq, decoder, encoder, wake));
}

AlsaMidiBackend::AlsaMidiBackend(snd_seq_t* seq, snd_midi_event_t* decoder, snd_midi_event_t* encoder, int wake[2])
    : m_seq(seq), m_decoder(decoder), m_encoder(encoder), m_client(snd_seq_client_id(seq)), m_wake{wake[0], wake[1]}
{
    // Started in the body, when the handles, maps and mutex that Read uses are already
    // constructed.
    m_reader = std::thread([this] {
        pthread_setname_np(pthread_self(), "ALSA MIDI");
        Read();
    });
}

AlsaMidiBackend::~AlsaMidiBackend()
{
    // The reader's poll has no timeout, so this byte is what makes it return. The join has to
    // precede the cleanup, because Read uses the pipe, the sequencer and the decoder until then.
    const char stop = 1;
    (void)!write(m_wake[1], &stop, 1);
    m_reader.join();
    close(m_wake[0]);
    close(m_wake[1]);
    for (const auto& [driverPort, port] : m_ports)
        snd_seq_delete_simple_port(m_seq, port.id);
    snd_midi_event_free(m_decoder);
    snd_midi_event_free(m_encoder);
    snd_seq_close(m_seq);
}

int AlsaMidiBackend::SequencerPort(int32_t driverPort)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_ports.find(driverPort);
    return found == m_ports.end() ? -1 : found->second.id;
}

// Finds or creates the sequencer port; the caller holds m_mutex. Indexing the map adds an entry
// with id -1 for a new driver port, so a negative id means "still to be created", and a failed
// creation takes the entry out again. The returned pointer survives changes to other entries,
// since std::map does not move its nodes.
AlsaMidiBackend::Port* AlsaMidiBackend::Claim(int32_t driverPort)
{
    Port& port = m_ports[driverPort];
    if (port.id < 0) {
        const std::string name = std::string(kClientName) + " " + std::to_string(driverPort + 1);
        port.id =
            snd_seq_create_simple_port(m_seq, name.c_str(),
                                       SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_READ |
                                           SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_DUPLEX,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port.id < 0) {
            m_ports.erase(driverPort);
            return nullptr;
        }
        m_driverPortOf[port.id] = driverPort;
    }
    return &port;
}

// Deletes the sequencer port once neither direction uses it. The caller holds m_mutex and has
// cleared its own pointer first; while the other direction is open, the port and its subscriptions
// stay.
void AlsaMidiBackend::Release(int32_t driverPort)
{
    auto found = m_ports.find(driverPort);
    if (found == m_ports.end() || found->second.input != nullptr || found->second.output != nullptr)
        return;
    snd_seq_delete_simple_port(m_seq, found->second.id);
    // Has to come before the erase below, which destroys the entry this id is read from.
    m_driverPortOf.erase(found->second.id);
    m_ports.erase(found);
}

bool AlsaMidiBackend::OpenInput(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Port* port = Claim(block.port);
    // The table is keyed by port alone, so a second input on the same port is refused whatever its
    // cable.
    if (port == nullptr || port->input != nullptr)
        return false;
    port->input = &block;
    return true;
}

bool AlsaMidiBackend::OpenOutput(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Port* port = Claim(block.port);
    if (port == nullptr || port->output != nullptr)
        return false;
    port->output = &block;
    return true;
}

bool AlsaMidiBackend::CloseInput(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_ports.find(block.port);
    if (found == m_ports.end() || found->second.input != &block)
        return false;
    // The reader looks up this pointer and fills the block under the same mutex, so after this
    // call it no longer touches the block and the caller may free it.
    found->second.input = nullptr;
    Release(block.port);
    return true;
}

bool AlsaMidiBackend::CloseOutput(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_ports.find(block.port);
    if (found == m_ports.end() || found->second.output != &block)
        return false;
    found->second.output = nullptr;
    Release(block.port);
    return true;
}

void AlsaMidiBackend::OutputWritten(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_ports.find(block.port);
    if (found == m_ports.end() || found->second.output != &block)
        return;
    uint8_t bytes[VirtualMidiSharedBlock::kRingBytes];
    const uint32_t length = MidiRingTake(block, bytes, sizeof bytes);
    for (uint32_t at = 0; at < length;) {
        const uint32_t n = MidiMessageLength(bytes + at, length - at);
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // One encoder serves all ports; the reset keeps a partial message or running status from
        // leaking into this one.
        snd_midi_event_reset_encode(m_encoder);
        // The encoder can consume bytes without completing an event, leaving the type at NONE;
        // such bytes are skipped.
        if (snd_midi_event_encode(m_encoder, bytes + at, n, &event) > 0 && event.type != SND_SEQ_EVENT_NONE) {
            snd_seq_ev_set_source(&event, found->second.id);
            snd_seq_ev_set_subs(&event);
            // Direct events bypass the sequencer queues, and output_direct bypasses the client's
            // output buffer, so no drain call is needed.
            snd_seq_ev_set_direct(&event);
            snd_seq_event_output_direct(m_seq, &event);
        }
        at += n;
    }
}

void AlsaMidiBackend::Read()
{
    // Slot 0 is the wake pipe; the sequencer's own descriptors follow it.
    std::vector<pollfd> fds(1 + size_t(snd_seq_poll_descriptors_count(m_seq, POLLIN)));
    fds[0] = {m_wake[0], POLLIN, 0};
    snd_seq_poll_descriptors(m_seq, fds.data() + 1, unsigned(fds.size() - 1), POLLIN);
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if ((fds[0].revents & POLLIN) != 0)
            return;
        // Taken after the poll, so opens, closes and writes can proceed while this thread sleeps,
        // and then held until the pending events are drained.
        std::lock_guard<std::mutex> hold(m_mutex);
        snd_seq_event_t* event = nullptr;
        while (snd_seq_event_input(m_seq, &event) >= 0 && event != nullptr) {
            auto driverPort = m_driverPortOf.find(event->dest.port);
            if (driverPort == m_driverPortOf.end())
                continue;
            Port& port = m_ports[driverPort->second];
            uint8_t bytes[kEventBytes];
            snd_midi_event_reset_decode(m_decoder);
            const long n = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, event);
            // The decoder returns a negative value for events without a MIDI byte form, and a port
            // open for output only has no input block; both kinds are read and dropped.
            if (n > 0 && port.input != nullptr)
                MidiPutInputPacket(*port.input, bytes, uint32_t(n));
        }
    }
}
