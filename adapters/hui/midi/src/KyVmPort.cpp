/*
 * Manages single streams of virtual MIDI ports, each with a process-wide claim and a shared block
 * that it opens on a backend. An input stream's reader thread sleeps until the data eventfd is
 * signalled, then drains the ring into the input function. An output stream puts whole messages
 * into its ring and notifies the backend at once. The order is Init, Open, Close; closing frees
 * the block, so the same object cannot be opened again.
 */
#include "KyVmPort.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// The streams claimed in this process, by port × 2 + cable.
constexpr size_t kStreams = (KyVmPort::kMaxPort + 1) * 2;
std::atomic<bool> g_inputClaims[kStreams];
std::atomic<bool> g_outputClaims[kStreams];

std::atomic<bool>& Claim(bool input, int32_t port, int32_t cable)
{
    // Port 3, cable 1 is slot 7, and port 31, cable 1 is slot 63, the last one. The caller has
    // checked the range.
    return (input ? g_inputClaims : g_outputClaims)[size_t(port) * 2 + size_t(cable)];
}

}  // namespace

KyVmPort::KyVmPort(bool input) : m_input(input) {}

KyVmPort::~KyVmPort()
{
    // An object whose Init failed holds no claim, so it must not clear the one another object
    // owns.
    if (m_initialised)
        Claim(m_input, m_port, m_cable).store(false);
}

bool KyVmPort::Init(int32_t port, int32_t cable, MidiPortBackend* backend)
{
    if (m_initialised || port < 0 || port > kMaxPort || cable < 0 || cable > kMaxCable)
        return false;
    // Testing and setting in one atomic step lets just one of two concurrent callers win the
    // stream.
    if (Claim(m_input, port, cable).exchange(true))
        return false;
    m_port = port;
    m_cable = cable;
    m_backend = backend;
    m_block = std::make_unique<VirtualMidiSharedBlock>();
    m_block->port = uint16_t(port);
    m_block->cable = uint16_t(cable);
    m_initialised = true;
    return true;
}

class KyVmInPort::Reader : public KyThread {
public:
    explicit Reader(KyVmInPort& port) : m_port(port) { SetName("MIDI read " + std::to_string(port.GetPort())); }
    // Waits for ReadLoop to return, so the stop event has to be signalled before the reader is
    // destroyed.
    ~Reader() override { Join(); }
    void Run() override { m_port.ReadLoop(); }

private:
    KyVmInPort& m_port;
};

KyVmInPort::KyVmInPort() : KyVmPort(true) {}

KyVmInPort::~KyVmInPort()
{
    Close();
}

bool KyVmInPort::Open(InputFunction input)
{
    if (!m_initialised || m_open || !input || m_block == nullptr || m_backend == nullptr)
        return false;
    m_inputFunction = std::move(input);
    m_stopEvent = eventfd(0, EFD_CLOEXEC);
    m_dataEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopEvent < 0 || m_dataEvent < 0) {
        StopReader();
        return false;
    }
    m_block->event = m_dataEvent;
    m_reader = std::make_unique<Reader>(*this);
    m_reader->Start();
    // The eventfd and the reader are set up first, because the backend may write and signal as
    // soon as it has the block.
    if (!m_backend->OpenInput(*m_block)) {
        StopReader();
        m_block.reset();
        return false;
    }
    m_open = true;
    return true;
}

bool KyVmInPort::Close()
{
    if (!m_initialised)
        return false;
    if (!m_open)
        return true;
    // The backend lets go of the block first, then the reader ends, and only then is the block
    // freed, since both use it.
    m_backend->CloseInput(*m_block);
    StopReader();
    m_block.reset();
    m_open = false;
    return true;
}

void KyVmInPort::StopReader()
{
    // Also serves a half-finished Open: negative descriptors and a null reader are passed over.
    // The descriptors are closed after the reset has joined the thread that polls them.
    if (m_stopEvent >= 0)
        eventfd_write(m_stopEvent, 1);
    m_reader.reset();
    for (int* fd : {&m_stopEvent, &m_dataEvent}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void KyVmInPort::ReadLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_stopEvent, POLLIN, 0}, {m_dataEvent, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if ((fds[0].revents & POLLIN) != 0)
            return;
        if ((fds[1].revents & POLLIN) == 0)
            continue;
        eventfd_t ignored = 0;
        // Clears the signal before the count is loaded. Bytes that arrive after the load signal
        // again and wake the next poll; in the other order their signal could be swallowed.
        eventfd_read(m_dataEvent, &ignored);
        const uint32_t held = m_block->count.load(std::memory_order_acquire);
        if (held == 0)
            continue;
        std::vector<uint8_t> bytes(held);
        const uint32_t got = MidiRingTake(*m_block, bytes.data(), held);
        m_inputFunction(bytes.data(), got);
    }
}

KyVmOutPort::KyVmOutPort() : KyVmPort(false), m_outputLock("MIDI Output") {}

KyVmOutPort::~KyVmOutPort()
{
    Close();
}

bool KyVmOutPort::Init(int32_t port, int32_t cable, MidiPortBackend* backend)
{
    KyScopedLock hold(m_outputLock);
    return KyVmPort::Init(port, cable, backend);
}

bool KyVmOutPort::Open(InputFunction)
{
    KyScopedLock hold(m_outputLock);
    if (!m_initialised || m_open || m_block == nullptr || m_backend == nullptr)
        return false;
    if (!m_backend->OpenOutput(*m_block)) {
        m_block.reset();
        return false;
    }
    m_open = true;
    return true;
}

bool KyVmOutPort::Close()
{
    if (!m_initialised)
        return false;
    if (!m_open)
        return true;
    // Lets a Write in progress finish before the block goes; a later one finds m_open false.
    KyScopedLock hold(m_outputLock);
    m_backend->CloseOutput(*m_block);
    m_block.reset();
    m_open = false;
    return true;
}

uint32_t KyVmOutPort::Write(const uint8_t* bytes, uint32_t length)
{
    KyScopedLock hold(m_outputLock);
    if (!m_open || length == 0 || length >= VirtualMidiSharedBlock::kRingBytes)
        return 0;
    const uint32_t held = m_block->count.load(std::memory_order_acquire);
    // One byte always stays free: with 100 held, 27 more fit and 28 are refused. Signed arithmetic
    // makes an excess negative instead of wrapping to a huge value.
    if (int32_t(VirtualMidiSharedBlock::kRingBytes) - int32_t(length) - int32_t(held) <= 0)
        return 0;
    MidiRingPut(*m_block, bytes, length);
    m_backend->OutputWritten(*m_block);
    return length;
}
