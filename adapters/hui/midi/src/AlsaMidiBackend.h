// AlsaMidiBackend: the port pairs as duplex ports of one ALSA sequencer
// client "Dodoreze virtual MIDI", each "Dodoreze virtual MIDI N" (N the
// driver port + 1); its thread "ALSA MIDI" reads what applications send.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "adapters/hui/midi/MidiPortBackend.h"

class AlsaMidiBackend : public MidiPortBackend {
public:
    // The client, or null where the sequencer does not open (no /dev/snd/seq).
    static std::unique_ptr<AlsaMidiBackend> Open();
    ~AlsaMidiBackend() override;

    std::string Name() const override { return "ALSA sequencer client " + std::to_string(m_client); }
    bool OpenInput(VirtualMidiSharedBlock& block) override;
    bool OpenOutput(VirtualMidiSharedBlock& block) override;
    bool CloseInput(VirtualMidiSharedBlock& block) override;
    bool CloseOutput(VirtualMidiSharedBlock& block) override;
    void OutputWritten(VirtualMidiSharedBlock& block) override;

    int ClientId() const { return m_client; }
    // The sequencer port of a driver port, -1 while it has none.
    int SequencerPort(int32_t driverPort);

private:
    struct Port {
        int id = -1;
        VirtualMidiSharedBlock* input = nullptr;
        VirtualMidiSharedBlock* output = nullptr;
    };

    AlsaMidiBackend(snd_seq_t* seq, snd_midi_event_t* decoder, snd_midi_event_t* encoder, int wake[2]);
    Port* Claim(int32_t driverPort);
    void Release(int32_t driverPort);
    void Read();

    snd_seq_t* m_seq;
    snd_midi_event_t* m_decoder;
    snd_midi_event_t* m_encoder;
    int m_client;
    int m_wake[2];
    // The sequencer handle and the port table; the reader takes it per event.
    std::mutex m_mutex;
    std::map<int32_t, Port> m_ports;
    std::map<int, int32_t> m_driverPortOf;
    std::thread m_reader;
};
