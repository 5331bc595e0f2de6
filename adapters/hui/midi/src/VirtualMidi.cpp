/*
 * Runs a group of neighbouring MIDI ports over the backend that the finder returns. Input goes
 * from a port's reader through OnPortInput and the splitter to the worker; output goes through
 * Write, which the worker is also given as its way to send. Init has to come first, since it makes
 * the worker and the ports. The ports are given a plain pointer to the backend, so it is released
 * after them.
 */
#include "adapters/hui/midi/VirtualMidi.h"

#include <cstdio>

#include "CMidiCallbackWorker.h"
#include "KyVmPort.h"
#include "platform/KyLock.h"

namespace {

// Serialises the four readers' splitting, filtering and queueing.
KyLock& InputLock()
{
    // One lock for the whole process, shared by all VirtualMidi objects.
    static KyLock lock("MIDI Input");
    return lock;
}

}  // namespace

VirtualMidi::VirtualMidi(DeviceFinder finder) : m_finder(std::move(finder)) {}

VirtualMidi::~VirtualMidi()
{
    // No input first, then no delivery that could still write, then the
    // outputs.
    for (auto& input : m_inputs)
        input.reset();
    if (m_worker != nullptr)
        m_worker->Stop();
    m_worker.reset();
    for (auto& output : m_outputs)
        output.reset();
    m_backend.reset();
}

bool VirtualMidi::Init(MidiInputCallback callback, const MidiFilterTable& filters, void* userData, int32_t basePort)
{
    // The worker stays set when Open fails, so a second Init on the same object is refused even
    // then.
    if (m_worker != nullptr)
        return false;
    m_callback = callback;
    m_filters = filters;
    m_userData = userData;
    m_basePort = basePort;
    // Made before Open, because a reader may enter OnPortInput, which dereferences m_worker, as
    // soon as its port is open.
    m_worker = std::make_unique<CMidiCallbackWorker>(
        callback, [this](int32_t port, const uint8_t* bytes, uint32_t length) { Write(port, bytes, length); }, filters,
        userData);
    m_worker->Start();
    return Open();
}

bool VirtualMidi::Open()
{
    m_backend = m_finder ? m_finder(m_basePort) : nullptr;
    if (m_backend == nullptr)
        return false;
    // The outputs stand before any reader runs: a reader answers a ping on
    // its port's output.
    for (auto& output : m_outputs)
        output = std::make_unique<KyVmOutPort>();
    bool all = true;
    // A port that fails does not end the loop: the others are still tried, and the result is
    // false.
    for (int32_t i = 0; i < kPorts; ++i) {
        auto input = std::make_unique<KyVmInPort>();
        if (!input->Init(m_basePort + i, 0, m_backend.get())) {
            std::printf("init in port failed\n");
            all = false;
        } else if (!input->Open([this, i](const uint8_t* bytes, uint32_t length) { OnPortInput(i, bytes, length); })) {
            std::printf("open in stream failed\n");
            all = false;
        }
        m_inputs[i] = std::move(input);
        if (!m_outputs[i]->Init(m_basePort + i, 0, m_backend.get())) {
            std::printf("init out port failed\n");
            all = false;
        } else if (!m_outputs[i]->Open(nullptr)) {
            std::printf("open out stream failed\n");
            all = false;
        }
    }
    std::fflush(stdout);
    return all;
}

void VirtualMidi::Write(int32_t port, const uint8_t* bytes, uint32_t length)
{
    if (length == 0)
        return;
    // Callers use absolute port numbers: with base 4, port 5 is index 1 and port 8 is index 4,
    // which is ignored.
    const int32_t index = port - m_basePort;
    if (index < 0 || index >= kPorts || m_outputs[index] == nullptr)
        return;
    if (m_outputs[index]->Write(bytes, length) == 0) {
        std::printf("write to stream failed, bytesWritten = %d", 0);
        std::fflush(stdout);
    }
}

void VirtualMidi::DeliverInput(int32_t port, const uint8_t* bytes, uint32_t length)
{
    if (m_callback != nullptr)
        m_callback(port, bytes, length, m_userData);
}

void VirtualMidi::OnPortInput(int32_t index, const uint8_t* bytes, uint32_t length)
{
    // Held for the whole delivery, so that another port's messages cannot come between the parts
    // of a SysEx.
    KyScopedLock hold(InputLock());
    SplitMidiPackets(bytes, length, m_basePort + index, *m_worker);
}
