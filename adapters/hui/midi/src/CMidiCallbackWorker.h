// CMidiCallbackWorker: queues the split input of all ports and hands each
// message to the input callback on one thread, outside the worker lock.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "adapters/hui/midi/MidiCallbacks.h"
#include "adapters/hui/midi/MidiPacketSplitter.h"
#include "platform/CCircularBuffer.h"
#include "platform/KyEvent.h"
#include "platform/KyLock.h"
#include "platform/KyThread.h"

class CMidiCallbackWorker : public KyThread, public MidiMessageSink {
public:
    using WriteFunction = std::function<void(int32_t port, const uint8_t* bytes, uint32_t length)>;
    static constexpr uint32_t kRingElements = 0x80000;
    static constexpr uint32_t kReplyBytes = 128;

    CMidiCallbackWorker(MidiInputCallback callback, WriteFunction write, const MidiFilterTable& filters, void* userData,
                        uint32_t ringElements = kRingElements);
    ~CMidiCallbackWorker() override;

    // From the reader threads, serialised by the virtual MIDI input lock.
    void Enqueue(int32_t port, const uint8_t* bytes, uint32_t length, bool complete) override;
    void Stop();
    void Wake();
    // Discards everything queued.
    void Flush();
    void Run() override;

private:
    void FlushLocked() KY_REQUIRES(m_lock);

    MidiInputCallback m_callback;
    WriteFunction m_write;
    MidiFilterTable m_filters;
    void* m_userData;
    KyLock m_lock;
    KyEvent m_dataEvent;
    std::atomic<bool> m_running{true};
    CCircularBuffer m_bytes KY_GUARDED_BY(m_lock);
    CCircularBuffer m_records KY_GUARDED_BY(m_lock);
    uint32_t m_pendingTotal KY_GUARDED_BY(m_lock) = 0;
    // Touched by Enqueue alone.
    bool m_dropping = false;
    // Touched by the worker thread alone.
    std::vector<uint8_t> m_delivery;
};
