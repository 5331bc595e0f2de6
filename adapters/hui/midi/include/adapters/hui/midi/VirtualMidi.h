// VirtualMidi: the bridge's four virtual MIDI port pairs, their readers and
// the callback worker that delivers every received message on one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "adapters/hui/midi/MidiCallbacks.h"
#include "adapters/hui/midi/MidiPortBackend.h"

class CMidiCallbackWorker;
class KyVmInPort;
class KyVmOutPort;

// The first backend that serves this machine for driver ports basePort to
// basePort + 3, or none.
std::unique_ptr<MidiPortBackend> FindVirtualMidiDevice(int32_t basePort);

class VirtualMidi {
public:
    static constexpr int32_t kPorts = 4;
    using DeviceFinder = std::function<std::unique_ptr<MidiPortBackend>(int32_t basePort)>;

    explicit VirtualMidi(DeviceFinder finder = FindVirtualMidiDevice);
    // Closes the ports (ending their readers), then stops the worker.
    virtual ~VirtualMidi();
    VirtualMidi(const VirtualMidi&) = delete;
    VirtualMidi& operator=(const VirtualMidi&) = delete;

    // Starts the worker and opens driver ports basePort to basePort + 3;
    // true when every port opened.
    bool Init(MidiInputCallback callback, const MidiFilterTable& filters, void* userData, int32_t basePort);
    // One message to a driver port of the four; a message that finds no room
    // is dropped with a line on standard output.
    void Write(int32_t port, const uint8_t* bytes, uint32_t length);
    virtual void DeliverInput(int32_t port, const uint8_t* bytes, uint32_t length);

    MidiPortBackend* GetBackend() const { return m_backend.get(); }

private:
    bool Open();
    void OnPortInput(int32_t index, const uint8_t* bytes, uint32_t length);

    DeviceFinder m_finder;
    std::unique_ptr<MidiPortBackend> m_backend;
    std::unique_ptr<CMidiCallbackWorker> m_worker;
    int32_t m_basePort = 0;
    std::unique_ptr<KyVmInPort> m_inputs[kPorts];
    std::unique_ptr<KyVmOutPort> m_outputs[kPorts];
    void* m_userData = nullptr;
    MidiInputCallback m_callback = nullptr;
    MidiFilterTable m_filters{};
};
