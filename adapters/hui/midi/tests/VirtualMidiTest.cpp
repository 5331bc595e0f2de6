// The port pairs over the loopback backend: claims, ring room, filters,
// delivery order and the output lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "CMidiCallbackWorker.h"
#include "KyVmPort.h"
#include "PingFilter.h"
#include "adapters/hui/midi/LoopbackMidiBackend.h"
#include "adapters/hui/midi/VirtualMidi.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the input callback saw, and whether the port's reply had been
// written before each message arrived.
struct Received {
    std::mutex mutex;
    std::vector<std::pair<int32_t, Bytes>> messages;
    // Runs parallel to messages: entry i belongs to message i.
    std::vector<bool> replyFirst;
    // Set by the finder while Init runs, before a port is open, so OnInput can use it without a
    // check.
    LoopbackMidiBackend* backend = nullptr;

    size_t Count()
    {
        std::lock_guard<std::mutex> hold(mutex);
        return messages.size();
    }
    // Polls for about a second at most, 500 times 2 ms. Count takes the mutex, so the caller must
    // not hold it.
    bool WaitFor(size_t n)
    {
        for (int i = 0; i < 500 && Count() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Count() >= n;
    }
};

void OnInput(int32_t port, const uint8_t* bytes, uint32_t length, void* user)
{
    auto* received = static_cast<Received*>(user);
    // A wait of 0 ms only looks whether the 3 bytes of a ping reply are already in the output
    // ring.
    const bool reply = received->backend->WaitOutput(port, 3, 0);
    std::lock_guard<std::mutex> hold(received->mutex);
    received->messages.emplace_back(port, Bytes(bytes, bytes + length));
    received->replyFirst.push_back(reply);
}

// A VirtualMidi on a loopback backend with its recorder. midi is declared last and so destroyed
// first, which stops the callbacks before received goes away. The finder captures this, so the
// object must stay where it was made.
struct Loopback {
    // Borrowed from midi, which owns the backend.
    LoopbackMidiBackend* backend = nullptr;
    Received received;
    VirtualMidi midi{[this](int32_t) {
        auto made = std::make_unique<LoopbackMidiBackend>();
        backend = made.get();
        received.backend = backend;
        return made;
    }};

    bool Init(int32_t base)
    {
        MidiFilterTable filters{};
        // The filter table goes by absolute port number, so base 4 fills entries 4 to 7.
        for (int32_t p = base; p < base + 4; ++p)
            filters[size_t(p)] = &PingFilter;
        return midi.Init(&OnInput, filters, &received, base);
    }
};

TEST(VirtualMidi, PingIsAnsweredBeforeDeliveryInOrder)
{
    Loopback loop;
    ASSERT_TRUE(loop.Init(4));
    Bytes delivery = LoopbackMidiBackend::Packet({0x90, 0x00, 0x00});
    const Bytes second = LoopbackMidiBackend::Packet({0xB0, 0x0C, 0x05});
    delivery.insert(delivery.end(), second.begin(), second.end());
    // Both packets go in as one delivery of 14 bytes, two times 4 for the length and 3 for the
    // message, so their order is fixed from the start.
    ASSERT_TRUE(loop.backend->Deliver(5, delivery));
    ASSERT_TRUE(loop.received.WaitFor(2));
    std::lock_guard<std::mutex> hold(loop.received.mutex);
    EXPECT_EQ(loop.received.messages[0], (std::pair<int32_t, Bytes>{5, {0x90, 0x00, 0x00}}));
    EXPECT_EQ(loop.received.messages[1], (std::pair<int32_t, Bytes>{5, {0xB0, 0x0C, 0x05}}));
    // The reply must be in the ring by the time the ping itself reaches the callback.
    EXPECT_TRUE(loop.received.replyFirst[0]);
    EXPECT_EQ(loop.backend->TakeOutput(5), (Bytes{0x90, 0x00, 0x7F}));
    // The reply goes to the output of the port that was pinged, not to its neighbour.
    EXPECT_TRUE(loop.backend->TakeOutput(4).empty());
}

TEST(VirtualMidi, SysExOverTwoPacketsIsOneMessage)
{
    Loopback loop;
    ASSERT_TRUE(loop.Init(0));
    Bytes delivery = LoopbackMidiBackend::Packet({0xF0, 0x00, 0x00, 0x66, 0x05});
    const Bytes second = LoopbackMidiBackend::Packet({0x00, 0x11, 0x01, 0xF7});
    delivery.insert(delivery.end(), second.begin(), second.end());
    ASSERT_TRUE(loop.backend->Deliver(2, delivery));
    ASSERT_TRUE(loop.received.WaitFor(1));
    // Leaves time for a wrongly split second part to show up before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard<std::mutex> hold(loop.received.mutex);
    ASSERT_EQ(loop.received.messages.size(), 1u);
    // The 5 bytes of the first packet and the 4 of the second arrive joined, without their length
    // prefixes.
    EXPECT_EQ(loop.received.messages[0].second, (Bytes{0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x11, 0x01, 0xF7}));
}

TEST(VirtualMidi, OpensOnlyItsFourPorts)
{
    Loopback loop;
    ASSERT_TRUE(loop.Init(4));
    // Goes past both ends of the group, so that a port opened too low or too high is noticed.
    for (int32_t p = 0; p < 12; ++p) {
        EXPECT_EQ(loop.backend->HasInput(p), p >= 4 && p <= 7) << p;
        EXPECT_EQ(loop.backend->HasOutput(p), p >= 4 && p <= 7) << p;
    }
    const uint8_t cc[3] = {0xB0, 0x01, 0x02};
    loop.midi.Write(8, cc, 3);  // outside the four: ignored
    loop.midi.Write(7, cc, 3);
    EXPECT_EQ(loop.backend->TakeOutput(7), (Bytes{0xB0, 0x01, 0x02}));
}

TEST(VirtualMidi, SecondInitOnTheSamePortsFails)
{
    Loopback first;
    ASSERT_TRUE(first.Init(8));
    // Has a backend of its own, which would accept port 8. The refusal therefore comes from the
    // claims that the ports of the whole process share, and first must stay alive to hold them.
    Loopback second;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(second.Init(8));
    const std::string out = testing::internal::GetCapturedStdout();
    // Each of the four ports fails in both directions, and a failure does not keep the next port
    // from being tried.
    EXPECT_EQ(out, std::string("init in port failed\ninit out port failed\n") +
                       "init in port failed\ninit out port failed\n" + "init in port failed\ninit out port failed\n" +
                       "init in port failed\ninit out port failed\n");
    EXPECT_FALSE(second.backend->HasInput(8));
}

TEST(VirtualMidi, NoDeviceLeavesWritesIgnored)
{
    Received received;
    // Without a backend Open returns before it makes the outputs, so Write finds a null output and
    // returns before its failure message.
    VirtualMidi midi([](int32_t) { return std::unique_ptr<MidiPortBackend>(); });
    EXPECT_FALSE(midi.Init(&OnInput, MidiFilterTable{}, &received, 0));
    testing::internal::CaptureStdout();
    const uint8_t cc[3] = {0xB0, 0x01, 0x02};
    midi.Write(0, cc, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(KyVmPort, InitRefusesPortsOutsideTheRegistries)
{
    LoopbackMidiBackend backend;
    struct Case {
        int32_t port;
        int32_t cable;
        bool ok;
    } cases[] = {{31, 0, true}, {31, 1, true}, {32, 0, false}, {-1, 0, false}, {5, 2, false}, {1000, 0, false}};
    for (const Case& c : cases) {
        KyVmOutPort port;
        EXPECT_EQ(port.Init(c.port, c.cable, &backend), c.ok) << c.port << " " << c.cable;
    }
    KyVmInPort claimed;
    ASSERT_TRUE(claimed.Init(30, 0, &backend));
    KyVmInPort again;
    // A port can be claimed once in each direction: a second input on 30 fails while an output on
    // 30 succeeds.
    EXPECT_FALSE(again.Init(30, 0, &backend));
    KyVmOutPort otherDirection;
    EXPECT_TRUE(otherDirection.Init(30, 0, &backend));
}

TEST(KyVmPort, WriteNeedsRoomForTheWholeMessage)
{
    LoopbackMidiBackend backend;
    KyVmOutPort port;
    const Bytes bytes(127, 0x42);
    EXPECT_EQ(port.Write(bytes.data(), 3), 0u);  // not open
    ASSERT_TRUE(port.Init(3, 0, &backend));
    ASSERT_TRUE(port.Open(nullptr));
    // The ring then has 2 bytes left. The 3-byte write is refused and leaves nothing behind, so
    // the 2-byte write still fits and makes 127.
    EXPECT_EQ(port.Write(bytes.data(), 125), 125u);
    EXPECT_EQ(port.Write(bytes.data(), 3), 0u);
    EXPECT_EQ(port.Write(bytes.data(), 2), 2u);
    EXPECT_EQ(backend.TakeOutput(3).size(), 127u);
    // The ring is empty here, so the refusal is due to the length alone.
    EXPECT_EQ(port.Write(bytes.data(), 128), 0u);  // never fits
    EXPECT_EQ(port.Write(bytes.data(), 127), 127u);
}

TEST(KyVmPort, WritersOfOnePortTakeTurns)
{
    // Two writers of three-byte messages and a drain: every message drained
    // is whole, whatever the interleaving.
    LoopbackMidiBackend backend;
    KyVmOutPort port;
    ASSERT_TRUE(port.Init(12, 0, &backend));
    ASSERT_TRUE(port.Open(nullptr));
    std::atomic<int> done{0};
    auto writer = [&](uint8_t status) {
        const uint8_t m[3] = {status, status, status};
        for (int i = 0; i < 20000;)
            i += port.Write(m, 3) == 3 ? 1 : 0;
        ++done;
    };
    std::thread a(writer, 0x90);
    std::thread b(writer, 0xB0);
    Bytes all;
    // The order matters: the ring is looked at after both writers are known to be done, so nothing
    // can be added behind the last look.
    while (done.load() < 2 || backend.WaitOutput(12, 1, 0)) {
        const Bytes got = backend.TakeOutput(12);
        all.insert(all.end(), got.begin(), got.end());
    }
    a.join();
    b.join();
    ASSERT_EQ(all.size(), 2u * 20000 * 3);
    // All three bytes of a message are the same, 90 or B0, so a mixed group of three shows that
    // the writers cut into each other.
    for (size_t i = 0; i < all.size(); i += 3)
        ASSERT_TRUE(all[i] == all[i + 1] && all[i] == all[i + 2]) << i;
}

TEST(CMidiCallbackWorker, OverflowDropsToTheEndOfTheMessage)
{
    // Declared before the worker, which gets a pointer to it and so must be destroyed first.
    struct Got {
        std::atomic<int> count{0};
        std::vector<Bytes> messages;  // written by the worker until Stop
    } got;
    auto collect = [](int32_t, const uint8_t* bytes, uint32_t length, void* user) {
        auto* g = static_cast<Got*>(user);
        g->messages.emplace_back(bytes, bytes + length);
        ++g->count;
    };
    CMidiCallbackWorker worker(
        collect, [](int32_t, const uint8_t*, uint32_t) {}, MidiFilterTable{}, &got, 8);
    const uint8_t first[6] = {0xB0, 1, 2, 0xB0, 3, 4};
    const uint8_t part[5] = {0xF0, 0, 0, 0, 0};
    const uint8_t rest[2] = {0, 0xF7};
    const uint8_t last[3] = {0x90, 0, 0};
    // Queued before Start, so nothing is taken out meanwhile and the overflow is certain: 6 bytes
    // and then 5 more do not fit the limit of 8.
    worker.Enqueue(1, first, 6, true);
    worker.Enqueue(1, part, 5, false);  // overflows: everything queued goes
    worker.Enqueue(1, rest, 2, true);   // the rest of that message is dropped
    // The dropped message ended with the previous call, so this one is accepted again.
    worker.Enqueue(1, last, 3, true);
    worker.Start();
    for (int i = 0; i < 500 && got.count.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Stop comes before the comparison, because the worker may write to got.messages until then.
    worker.Stop();
    EXPECT_EQ(got.messages, (std::vector<Bytes>{{0x90, 0, 0}}));
}

}  // namespace
