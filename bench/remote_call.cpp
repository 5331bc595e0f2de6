// Remote call costs over loopback, measured in one run between the same two
// threads: the calling thread and a server module's receive thread.
//  - two-way call round trip through a client and a server module, against a
//    raw TCP ping-pong of the same bytes (a 28-byte request block and a
//    28-byte reply block), which the receive thread itself serves from inside
//    a one-way call; medians and their ratio;
//  - one-way call throughput;
//  - heap allocations (every malloc, calloc and realloc of the process, all
//    threads) per steady-state call.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCount.h"
#include "dof_comm/RemoteMethod.h"
#include "dof_comm/probe/ProbeLink.h"
#include "framework/SendManager.h"

using namespace KyDOF;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kBlockBytes = 28;  // 4-byte length, 16-byte header, two int32 values

// The benchmark's own interface: the call measured, a one-way note, and the
// raw ping-pong that the receive thread serves.
class BenchTarget {
public:
    int32_t Add(int32_t a, int32_t b, int32_t& sum)
    {
        sum = a + b;
        return 0;
    }
    void Note(int32_t) { notes.fetch_add(1, std::memory_order_relaxed); }
    int32_t NoteCount(int32_t& count)
    {
        count = notes.load();
        return 0;
    }
    // Connects to 127.0.0.1:port and echoes rounds blocks of kBlockBytes.
    void ServeRaw(int32_t port, int32_t rounds);

    std::atomic<int32_t> notes{0};
};

struct BenchInterface {
    static constexpr uint64_t kInterfaceId = 0x42454E4348ull;  // "BENCH"
    static constexpr uint16_t kDispatcherIndex = 1;
    using Target = BenchTarget;
    static Target* TargetOf(Stub& stub);
};

using MAdd = Method<BenchInterface, 0, TwoWayStatus, &BenchTarget::Add, In<int32_t>, In<int32_t>, Out<int32_t>>;
using MNote = Method<BenchInterface, 1, OneWay, &BenchTarget::Note, In<int32_t>>;
using MNoteCount = Method<BenchInterface, 2, TwoWayStatus, &BenchTarget::NoteCount, Out<int32_t>>;
using MServeRaw = Method<BenchInterface, 3, OneWay, &BenchTarget::ServeRaw, In<int32_t>, In<int32_t>>;
using BenchDispatcher = InterfaceDispatcher<BenchInterface, MAdd, MNote, MNoteCount, MServeRaw>;

class BenchStub : public Stub {
public:
    explicit BenchStub(BenchTarget* target) : target_(target) {}
    uint64_t GetInterfaceID() override { return BenchInterface::kInterfaceId; }
    int32_t Dispatch(RPCPacket& packet) override
    {
        return DispatcherTable<&BenchDispatcher::Dispatch>::Dispatch(*this, packet);
    }
    BenchTarget* target_;
};

BenchTarget* BenchInterface::TargetOf(Stub& stub)
{
    return static_cast<BenchStub&>(stub).target_;
}

bool ReadFull(int fd, uint8_t* bytes, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::recv(fd, bytes, n, 0);
        if (got <= 0)
            return false;
        bytes += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteFull(int fd, const uint8_t* bytes, size_t n)
{
    while (n > 0) {
        const ssize_t sent = ::send(fd, bytes, n, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

void NoDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in LoopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void BenchTarget::ServeRaw(int32_t port, int32_t rounds)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = LoopbackAddress(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        NoDelay(fd);
        uint8_t block[kBlockBytes];
        for (int32_t i = 0; i < rounds && ReadFull(fd, block, sizeof block); ++i)
            if (!WriteFull(fd, block, sizeof block))
                break;
    }
    ::close(fd);
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

double Microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Times rounds raw ping-pongs served by the receive thread.
bool RawRound(Interface& proxy, int rounds, std::vector<double>& samples)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return false;
    }
    MServeRaw::Call(proxy, ntohs(address.sin_port), rounds);
    const int fd = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    if (fd < 0)
        return false;
    NoDelay(fd);
    uint8_t block[kBlockBytes] = {0, 0, 0, 24};
    bool ok = true;
    for (int i = 0; i < rounds && ok; ++i) {
        const auto start = Clock::now();
        ok = WriteFull(fd, block, sizeof block) && ReadFull(fd, block, sizeof block);
        samples.push_back(Microseconds(Clock::now() - start));
    }
    ::close(fd);
    return ok;
}

}  // namespace

int main()
{
    BenchTarget target;
    BenchStub stub(&target);
    ServerModule server("RAZEV_Bench", "bench", 1005);
    server.RegisterStub(&stub);
    auto listening = std::make_unique<KyServiceSocket>();
    KySocketAddress local;
    if (listening->Open(AF_INET, KySocket::kStream) != 0 ||
        listening->Bind(KySocketAddress(Probe::kLoopback, 0)) != 0 || listening->GetLocalAddress(local) != 0) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    server.SetServiceSocket(std::move(listening));
    server.SetState(ServerModule::kOnline);
    server.StartReceiving();

    ClientModule client("RAZEV_Bench", "bench");
    Interface proxy;
    if (!Probe::ConnectClient(client, local.GetPort()) || !client.BindInterface(proxy, 0)) {
        std::fprintf(stderr, "cannot connect to the bench server\n");
        return 1;
    }

    int32_t sum = 0;
    for (int i = 0; i < 20000; ++i)  // warm up: pool, caches, branch predictors
        MAdd::Call(proxy, i, 1, sum);

    // Two-way calls and raw ping-pongs in alternating batches.
    constexpr int kBatches = 10;
    constexpr int kPerBatch = 5000;
    std::vector<double> callSamples;
    std::vector<double> rawSamples;
    callSamples.reserve(kBatches * kPerBatch);
    rawSamples.reserve(kBatches * kPerBatch);
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int i = 0; i < kPerBatch; ++i) {
            const auto start = Clock::now();
            const int32_t status = MAdd::Call(proxy, i, batch, sum);
            callSamples.push_back(Microseconds(Clock::now() - start));
            if (status != 0 || sum != i + batch) {
                std::fprintf(stderr, "two-way call failed\n");
                return 1;
            }
        }
        if (!RawRound(proxy, kPerBatch, rawSamples)) {
            std::fprintf(stderr, "raw ping-pong failed\n");
            return 1;
        }
    }
    const double callMedian = Median(callSamples);
    const double rawMedian = Median(rawSamples);
    std::printf("two-way call round trip   median %8.2f us  (%zu calls)\n", callMedian, callSamples.size());
    std::printf("raw TCP ping-pong         median %8.2f us  (%zu round trips, same two threads, 28-byte blocks)\n",
                rawMedian, rawSamples.size());
    std::printf("ratio call / raw                   %8.3f  (target 1.3 or less)\n", callMedian / rawMedian);

    // One-way throughput: queued calls leave in batches with the send
    // manager's flushes; the closing two-way call waits until all arrived.
    constexpr int kOneWay = 200000;
    const auto oneWayStart = Clock::now();
    for (int i = 0; i < kOneWay; ++i)
        MNote::Call(proxy, i);
    int32_t count = 0;
    MNoteCount::Call(proxy, count);
    const double oneWaySeconds = std::chrono::duration<double>(Clock::now() - oneWayStart).count();
    std::printf("one-way calls             %8.0f calls/s  (%d sent, %d arrived)\n", kOneWay / oneWaySeconds, kOneWay,
                count);

    // Allocations in steady state, every thread of the process counted.
    constexpr int kCounted = 20000;
    uint64_t before = g_allocations.load();
    for (int i = 0; i < kCounted; ++i)
        MAdd::Call(proxy, i, 2, sum);
    const uint64_t twoWayAllocations = g_allocations.load() - before;
    before = g_allocations.load();
    for (int i = 0; i < kCounted; ++i)
        MNote::Call(proxy, i);
    MNoteCount::Call(proxy, count);
    const uint64_t oneWayAllocations = g_allocations.load() - before;
    std::printf("heap allocations per two-way call  %.4f  (%llu in %d calls)\n",
                static_cast<double>(twoWayAllocations) / kCounted, static_cast<unsigned long long>(twoWayAllocations),
                kCounted);
    std::printf("heap allocations per one-way call  %.4f  (%llu in %d calls)\n",
                static_cast<double>(oneWayAllocations) / kCounted, static_cast<unsigned long long>(oneWayAllocations),
                kCounted);

    client.SetSingleSocket(nullptr, 0);
    server.StopReceiving();
    SendManager::Destroy();
    return 0;
}
