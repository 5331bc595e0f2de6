/*
 * Picks the virtual MIDI backend: ALSA's sequencer first, JACK only when that does not open, and
 * null with a printed notice when neither does.
 */
#include <cstdio>

#include "AlsaMidiBackend.h"
#include "JackMidiBackend.h"
#include "adapters/hui/midi/VirtualMidi.h"

std::unique_ptr<MidiPortBackend> FindVirtualMidiDevice(int32_t basePort)
{
    std::unique_ptr<MidiPortBackend> backend = AlsaMidiBackend::Open();
    if (backend == nullptr)
        backend = JackMidiBackend::Open(basePort);
    if (backend != nullptr)
        std::printf("virtual MIDI on %s\n", backend->Name().c_str());
    else
        std::printf("no virtual MIDI device\n");
    std::fflush(stdout);
    return backend;
}
