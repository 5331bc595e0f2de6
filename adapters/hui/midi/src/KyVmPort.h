// KyVmPort: one stream of a virtual MIDI port (its shared block and claim),
// and its two kinds, KyVmInPort with its reader thread and KyVmOutPort.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "adapters/hui/midi/MidiPortBackend.h"
#include "platform/KyLock.h"
#include "platform/KyThread.h"

class KyVmPort {
public:
    using InputFunction = std::function<void(const uint8_t* bytes, uint32_t length)>;
    static constexpr int32_t kMaxPort = 31;
    static constexpr int32_t kMaxCable = 1;

    virtual ~KyVmPort();
    KyVmPort(const KyVmPort&) = delete;
    KyVmPort& operator=(const KyVmPort&) = delete;

    // Claims port and cable in this process; false when either lies outside
    // 0..31 and 0..1 or the stream is already claimed.
    virtual bool Init(int32_t port, int32_t cable, MidiPortBackend* backend);
    virtual bool Open(InputFunction input) = 0;
    virtual bool Close() = 0;

    bool IsOpen() const { return m_open; }
    int32_t GetPort() const { return m_port; }

protected:
    explicit KyVmPort(bool input);

    bool m_input;
    MidiPortBackend* m_backend = nullptr;
    std::unique_ptr<VirtualMidiSharedBlock> m_block;
    int32_t m_port = -1;
    int32_t m_cable = 0;
    bool m_open = false;
    bool m_initialised = false;
};

class KyVmInPort : public KyVmPort {
public:
    KyVmInPort();
    ~KyVmInPort() override;
    bool Open(InputFunction input) override;
    bool Close() override;

private:
    class Reader;
    void ReadLoop();
    void StopReader();

    InputFunction m_inputFunction;
    int m_dataEvent = -1;
    int m_stopEvent = -1;
    std::unique_ptr<Reader> m_reader;
};

class KyVmOutPort : public KyVmPort {
public:
    KyVmOutPort();
    ~KyVmOutPort() override;
    // Init and Open take the output lock too: a reader may already write.
    bool Init(int32_t port, int32_t cable, MidiPortBackend* backend) override;
    bool Open(InputFunction input) override;
    bool Close() override;
    // Queues one message whole: its length, or 0 when the stream is not open
    // or the ring lacks room (at most 127 bytes are ever queued). Writers of
    // one port take turns, so that a reader thread's ping reply never
    // interleaves with the bridge's output in the ring.
    uint32_t Write(const uint8_t* bytes, uint32_t length);

private:
    KyLock m_outputLock;
};
