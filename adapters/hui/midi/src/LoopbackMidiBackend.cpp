/*
 * Plays the MIDI device inside one process: it keeps pointers to the opened shared blocks by port
 * number and moves bytes straight through their rings. The far end puts framed packets into an
 * input's ring with Deliver or DeliverMessage and drains an output's ring with TakeOutput. One
 * mutex guards both maps and the wait for output. The blocks are not owned here, so each must be
 * closed before it is destroyed.
 */
#include "adapters/hui/midi/LoopbackMidiBackend.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <chrono>

bool LoopbackMidiBackend::OpenInput(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // emplace leaves an existing entry alone, so a second open of a port returns false and the
    // first block stays in place.
    return m_inputs.emplace(block.port, &block).second;
}

bool LoopbackMidiBackend::OpenOutput(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_outputs.emplace(block.port, &block).second;
}

bool LoopbackMidiBackend::CloseInput(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_inputs.erase(block.port) == 1;
}

bool LoopbackMidiBackend::CloseOutput(VirtualMidiSharedBlock& block)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_outputs.erase(block.port) == 1;
}

void LoopbackMidiBackend::OutputWritten(VirtualMidiSharedBlock&)
{
    // Taking the mutex keeps the notification from falling between WaitOutput's test of its
    // condition and its sleep, where it would be lost.
    std::lock_guard<std::mutex> hold(m_mutex);
    m_written.notify_all();
}

bool LoopbackMidiBackend::Deliver(int32_t port, const std::vector<uint8_t>& delivery)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_inputs.find(port);
    // A delivery goes in whole or not at all. The lock is held until the event is raised, so
    // CloseInput cannot remove the block midway.
    if (found == m_inputs.end() || delivery.empty() || delivery.size() > MidiRingRoom(*found->second))
        return false;
    MidiRingPut(*found->second, delivery.data(), uint32_t(delivery.size()));
    eventfd_write(int(found->second->event), 1);
    return true;
}

bool LoopbackMidiBackend::DeliverMessage(int32_t port, const std::vector<uint8_t>& message)
{
    return Deliver(port, Packet(message));
}

std::vector<uint8_t> LoopbackMidiBackend::Packet(const std::vector<uint8_t>& message)
{
    const uint32_t n = uint32_t(message.size());
    std::vector<uint8_t> packet(4 + message.size());
    // The length goes lowest byte first: a message of 3 bytes gets 03 00 00 00 in front.
    for (size_t i = 0; i < 4; ++i)
        packet[i] = uint8_t(n >> (8 * i));
    std::copy(message.begin(), message.end(), packet.begin() + 4);
    return packet;
}

std::vector<uint8_t> LoopbackMidiBackend::TakeOutput(int32_t port)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_outputs.find(port);
    if (found == m_outputs.end())
        return {};
    std::vector<uint8_t> bytes(VirtualMidiSharedBlock::kRingBytes);
    bytes.resize(MidiRingTake(*found->second, bytes.data(), uint32_t(bytes.size())));
    return bytes;
}

bool LoopbackMidiBackend::WaitOutput(int32_t port, uint32_t bytes, int32_t milliseconds)
{
    std::unique_lock<std::mutex> hold(m_mutex);
    // The condition is tested before any sleep, so 0 milliseconds makes this a plain poll.
    return m_written.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] {
        auto found = m_outputs.find(port);
        return found != m_outputs.end() && found->second->count.load() >= bytes;
    });
}

bool LoopbackMidiBackend::HasInput(int32_t port) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_inputs.count(port) == 1;
}

bool LoopbackMidiBackend::HasOutput(int32_t port) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_outputs.count(port) == 1;
}
