#include "adapters/hui/midi/VirtualMidi.h"

std::unique_ptr<MidiPortBackend> FindVirtualMidiDevice()
{
    return nullptr;
}
