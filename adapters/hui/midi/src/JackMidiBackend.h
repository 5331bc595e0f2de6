// JackMidiBackend: the port pairs as JACK MIDI ports of one client,
// "Dodoreze virtual MIDI F-L" with ports "in N" and "out N" (N the driver
// port + 1); it never starts a server.
#pragma once

#include <jack/jack.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/hui/midi/MidiPortBackend.h"

class JackMidiBackend : public MidiPortBackend {
public:
    // The client for driver ports basePort to basePort + 3, or null when no
    // JACK server runs.
    static std::unique_ptr<JackMidiBackend> Open(int32_t basePort);
    ~JackMidiBackend() override;

    std::string Name() const override { return "JACK client \"" + m_name + "\""; }
    bool OpenInput(VirtualMidiSharedBlock& block) override;
    bool OpenOutput(VirtualMidiSharedBlock& block) override;
    bool CloseInput(VirtualMidiSharedBlock& block) override;
    bool CloseOutput(VirtualMidiSharedBlock& block) override;
    // The process cycle drains the output rings.
    void OutputWritten(VirtualMidiSharedBlock&) override {}

private:
    struct Stream {
        VirtualMidiSharedBlock* block;
        jack_port_t* port;
    };

    JackMidiBackend(jack_client_t* client, std::string name) : m_client(client), m_name(std::move(name)) {}
    static int Process(jack_nframes_t frames, void* self);
    void ProcessCycle(jack_nframes_t frames);
    bool Add(std::vector<Stream>& streams, VirtualMidiSharedBlock& block, const std::string& prefix,
             unsigned long flags);
    bool Remove(std::vector<Stream>& streams, VirtualMidiSharedBlock& block);

    jack_client_t* m_client;
    std::string m_name;
    // The process cycle only tries it: a cycle that finds a stream being
    // added or removed skips its work.
    std::mutex m_mutex;
    std::vector<Stream> m_inputs;
    std::vector<Stream> m_outputs;
};
