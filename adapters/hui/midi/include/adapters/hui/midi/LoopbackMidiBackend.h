// LoopbackMidiBackend: an in-process stand-in for the driver: a caller
// delivers packets to a port's input and takes what was written to its output.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "adapters/hui/midi/MidiPortBackend.h"

class LoopbackMidiBackend : public MidiPortBackend {
public:
    std::string Name() const override { return "loopback"; }
    bool OpenInput(VirtualMidiSharedBlock& block) override;
    bool OpenOutput(VirtualMidiSharedBlock& block) override;
    bool CloseInput(VirtualMidiSharedBlock& block) override;
    bool CloseOutput(VirtualMidiSharedBlock& block) override;
    void OutputWritten(VirtualMidiSharedBlock& block) override;

    // Puts one delivery (its packets' bytes, each length-prefixed) into the
    // input ring of a driver port; false when the port is not open or its
    // ring lacks room.
    bool Deliver(int32_t port, const std::vector<uint8_t>& delivery);
    // The same for one message as one packet.
    bool DeliverMessage(int32_t port, const std::vector<uint8_t>& message);
    // Drains a port's output ring: the bytes written since the last take.
    std::vector<uint8_t> TakeOutput(int32_t port);
    // Waits up to the time until at least `bytes` bytes wait in the port's
    // output ring; true when they do.
    bool WaitOutput(int32_t port, uint32_t bytes, int32_t milliseconds);
    // Open streams of a port: inputs, outputs.
    bool HasInput(int32_t port) const;
    bool HasOutput(int32_t port) const;

    // The length prefix of one packet followed by its bytes.
    static std::vector<uint8_t> Packet(const std::vector<uint8_t>& message);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_written;
    std::map<int32_t, VirtualMidiSharedBlock*> m_inputs;
    std::map<int32_t, VirtualMidiSharedBlock*> m_outputs;
};
