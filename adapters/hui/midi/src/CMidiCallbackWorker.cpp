/*
 * Queues MIDI input in two rings and delivers it to a callback on a worker thread. Enqueue appends
 * fragments to the byte ring and, with a message's last fragment, adds a record of its length and
 * port; Run pairs each record with its bytes. One lock covers both rings and the pending total, so
 * that they stay in step.
 */
#include "CMidiCallbackWorker.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kFirstDeliveryBytes = 256;

}  // namespace

CMidiCallbackWorker::CMidiCallbackWorker(MidiInputCallback callback, WriteFunction write,
                                         const MidiFilterTable& filters, void* userData, uint32_t ringElements)
    : m_callback(callback),
      m_write(std::move(write)),
      m_filters(filters),
      m_userData(userData),
      m_lock("MIDI Worker"),
      m_dataEvent(1, 0),
      m_bytes(1, ringElements, &std::malloc, &std::free, &std::memcpy),
      m_records(4, ringElements, &std::malloc, &std::free, &std::memcpy),
      m_delivery(kFirstDeliveryBytes)
{
    SetName("MIDI callback");
}

CMidiCallbackWorker::~CMidiCallbackWorker()
{
    Stop();
}

void CMidiCallbackWorker::Enqueue(int32_t port, const uint8_t* bytes, uint32_t length, bool complete)
{
    if (m_dropping) {
        // After an overflow the rest of the message is dropped too.
        if (complete)
            m_dropping = false;
        return;
    }
    if (port >= 0 && port < kMidiDriverPorts && m_filters[size_t(port)] != nullptr) {
        uint8_t reply[kReplyBytes];
        uint32_t replyLength = kReplyBytes;
        // The filter sees each fragment, but its reply is written only with the last one. Both
        // calls come before the lock is taken, so they do not hold up the worker.
        if (m_filters[size_t(port)](port, bytes, length, reply, replyLength) && complete && replyLength <= kReplyBytes)
            m_write(port, reply, replyLength);
    }
    KyScopedLock hold(m_lock);
    uint32_t written = length;
    bool full = m_bytes.Write(bytes, written) != CCircularBuffer::kOk;
    if (!full) {
        m_pendingTotal += length;
        if (complete) {
            // The length sits above the low 8 bits and the port in them: 3 bytes on port 2 give
            // 0x302. Fragments of 100 and 20 bytes share one record of length 120.
            const uint32_t record = m_pendingTotal << 8 | (uint32_t(port) & 0xFF);
            uint32_t one = 1;
            full = m_records.Write(&record, one) != CCircularBuffer::kOk;
            if (!full) {
                m_pendingTotal = 0;
                m_dataEvent.Set();
            }
        }
    }
    // Both rings are emptied, older messages included, because leftover bytes of a cut-off message
    // would shift the bytes of later records.
    if (full) {
        m_dropping = !complete;
        FlushLocked();
    }
}

void CMidiCallbackWorker::Flush()
{
    KyScopedLock hold(m_lock);
    FlushLocked();
}

void CMidiCallbackWorker::FlushLocked()
{
    uint32_t bytes = m_bytes.GetCount();
    while (bytes > 0) {
        uint8_t scrap[256];
        uint32_t n = bytes < sizeof scrap ? bytes : uint32_t(sizeof scrap);
        m_bytes.Read(scrap, n);
        // A read that yields nothing ends the loop instead of repeating it forever.
        bytes = n == 0 ? 0 : bytes - n;
    }
    uint32_t records = m_records.GetCount();
    while (records > 0) {
        uint32_t scrap[64];
        uint32_t n = records < 64 ? records : 64;
        m_records.Read(scrap, n);
        records = n == 0 ? 0 : records - n;
    }
    m_pendingTotal = 0;
}

void CMidiCallbackWorker::Wake()
{
    m_dataEvent.Set();
}

void CMidiCallbackWorker::Stop()
{
    // The exchange lets the destructor call Stop again without a second join.
    if (m_running.exchange(false)) {
        m_dataEvent.Set();
        Join();
    }
}

void CMidiCallbackWorker::Run()
{
    while (m_running.load()) {
        m_dataEvent.Wait(-1);
        while (m_running.load()) {
            KyScopedLock hold(m_lock);
            uint32_t record = 0;
            uint32_t one = 1;
            m_records.Read(&record, one);
            if (one == 0)
                break;
            const uint32_t n = record >> 8;
            if (n > m_delivery.size())
                m_delivery.resize(n);
            uint32_t got = n;
            m_bytes.Read(m_delivery.data(), got);
            if (got < n)
                break;
            // Released first, so that Enqueue and Flush need not wait for a slow callback.
            hold.Release();
            m_callback(int32_t(record & 0xFF), m_delivery.data(), n, m_userData);
        }
    }
}
