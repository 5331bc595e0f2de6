// The bridge's MIDI input road on the loopback backend: a message from the
// backend's input ring to the HUI port object's receiver slot (reader
// thread, splitter, callback worker, decoder), and a ping to its reply in
// the output ring (answered on the reader thread). Each is timed against a
// bare hand-off of one element through a CCircularBuffer to a waiting
// thread, in alternate rounds of the same run; p50 and p99 are printed as
// ratios to the hand-off's.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "adapters/hui/HUIReruraz.h"
#include "adapters/hui/midi/LoopbackMidiBackend.h"
#include "adapters/hui/midi/VirtualMidi.h"
#include "bench/bench_support.h"
#include "platform/CCircularBuffer.h"
#include "platform/KyEvent.h"

namespace {

constexpr int kRounds = 7;
constexpr int kPerRound = 2000;
constexpr int kWaitMs = 2000;
constexpr int32_t kBase = 4;

// Wakes the bench thread once per arrival.
class Arrivals {
public:
    void Arrive()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            ++m_count;
        }
        m_changed.notify_one();
    }
    bool WaitFor(uint64_t count)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, std::chrono::milliseconds(kWaitMs), [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_count = 0;
};

// The receiver slot: every meter report arrives.
class MeterTop : public HuiTop {
public:
    void OnMeter(int32_t, uint8_t, int32_t, uint8_t, uint8_t, int32_t) override { arrivals.Arrive(); }
    void OnSwitchLed(int32_t, uint8_t, uint8_t, uint8_t, int32_t) override {}
    void OnFader(int32_t, uint8_t, int32_t) override {}
    void OnVpotRing(int32_t, uint8_t, uint8_t, int32_t, int32_t) override {}
    void OnStripName(int32_t, uint8_t, const char*) override {}
    void OnTimeCode(int32_t, const char*) override {}
    void OnMainDisplay(int32_t, const char*) override {}
    void OnPing(int32_t) override {}
    void SendMidi(int32_t, const uint8_t*, uint32_t) override {}
    Arrivals arrivals;
};

HUIReruraz* g_port = nullptr;

void Deliver(int32_t, const uint8_t* bytes, uint32_t length, void*)
{
    if (length == 3)
        g_port->Parse(bytes[0] & 0xF0, bytes[1], bytes[2], nullptr);
}

bool Ping(int32_t, const uint8_t* bytes, uint32_t length, uint8_t* reply, uint32_t& replyLength)
{
    if (length != 3 || bytes[0] != 0x90 || bytes[1] != 0 || bytes[2] != 0 || replyLength < 3)
        return false;
    const uint8_t answer[3] = {0x90, 0x00, 0x7F};
    std::memcpy(reply, answer, 3);
    replyLength = 3;
    return true;
}

// The reference: one element through a ring to a thread waiting on an event.
class HandOff {
public:
    HandOff() : m_ring(4, 1024, &std::malloc, &std::free, &std::memcpy), m_event(1, 0)
    {
        m_thread = std::thread([this] {
            while (m_event.Wait(-1) && m_running.load()) {
                uint32_t value = 0;
                uint32_t one = 1;
                while (m_ring.Read(&value, one) == CCircularBuffer::kOk && one == 1)
                    arrivals.Arrive();
            }
        });
    }
    ~HandOff()
    {
        m_running = false;
        m_event.Set();
        m_thread.join();
    }
    void Send(uint32_t value)
    {
        uint32_t one = 1;
        m_ring.Write(&value, one);
        m_event.Set();
    }
    Arrivals arrivals;

private:
    CCircularBuffer m_ring;
    KyEvent m_event;
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

struct Figures {
    std::vector<double> p50, p99;
};

// Alternate rounds of road and reference; the per-round ratios.
template <typename Road, typename Reference>
bool Compare(Road road, Reference reference, Figures& out)
{
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> a, b;
        for (int i = 0; i < kPerRound; ++i) {
            const auto start = Bench::Clock::now();
            if (!road())
                return false;
            a.push_back(Bench::Microseconds(Bench::Clock::now() - start));
        }
        for (int i = 0; i < kPerRound; ++i) {
            const auto start = Bench::Clock::now();
            if (!reference())
                return false;
            b.push_back(Bench::Microseconds(Bench::Clock::now() - start));
        }
        out.p50.push_back(Bench::Percentile(a, 0.5) / Bench::Percentile(b, 0.5));
        out.p99.push_back(Bench::Percentile(a, 0.99) / Bench::Percentile(b, 0.99));
    }
    return true;
}

}  // namespace

int main()
{
    MeterTop top;
    HUIReruraz port(0);
    port.AttachTop(&top);
    g_port = &port;
    LoopbackMidiBackend* backend = nullptr;
    VirtualMidi midi([&backend](int32_t) {
        auto made = std::make_unique<LoopbackMidiBackend>();
        backend = made.get();
        return made;
    });
    MidiFilterTable filters{};
    filters[kBase + 1] = &Ping;
    if (!midi.Init(&Deliver, filters, nullptr, kBase)) {
        std::fprintf(stderr, "hui midi road: the loopback ports did not open\n");
        return 1;
    }
    HandOff handOff;
    uint64_t meters = 0;
    uint64_t handed = 0;
    auto reference = [&] {
        handOff.Send(uint32_t(handed));
        return handOff.arrivals.WaitFor(++handed);
    };
    auto meter = [&] { return backend->DeliverMessage(kBase, {0xA0, 0x05, 0x1C}) && top.arrivals.WaitFor(++meters); };
    auto ping = [&] {
        if (!backend->DeliverMessage(kBase + 1, {0x90, 0x00, 0x00}) || !backend->WaitOutput(kBase + 1, 3, kWaitMs))
            return false;
        return backend->TakeOutput(kBase + 1).size() == 3;
    };
    Figures toSlot;
    Figures toReply;
    if (!Compare(meter, reference, toSlot) || !Compare(ping, reference, toReply)) {
        std::fprintf(stderr, "hui midi road: a message did not arrive within %d ms\n", kWaitMs);
        return 1;
    }
    Bench::PrintRatio("hui midi message to receiver slot p50 / ring hand-off p50", toSlot.p50, "");
    Bench::PrintRatio("hui midi message to receiver slot p99 / ring hand-off p99", toSlot.p99, "");
    Bench::PrintRatio("hui midi ping to reply p50 / ring hand-off p50", toReply.p50, "");
    Bench::PrintRatio("hui midi ping to reply p99 / ring hand-off p99", toReply.p99, "");
    return 0;
}
