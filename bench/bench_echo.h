// The benchmarks' own remote interface over loopback: the calls measured
// (fixed 16-byte and text payloads, a one-way note) and the raw socket sides
// that the server's receive thread serves from inside a one-way call, so that
// both contenders run between the same two threads; and a paired server and
// client module with a bound proxy.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "dof_comm/RemoteMethod.h"
#include "dof_comm/probe/ProbeLink.h"
#include "framework/SendManager.h"

namespace Bench {

using namespace KyDOF;

class BenchTarget {
public:
    int32_t Echo16(int32_t a, int32_t b, int32_t c, int32_t d, int32_t& w, int32_t& x, int32_t& y, int32_t& z)
    {
        w = a;
        x = b;
        y = c;
        z = d;
        return 0;
    }
    int32_t EchoText(const std::string& in, std::string& out)
    {
        out = in;
        return 0;
    }
    void Note(const std::string&) { notes.fetch_add(1, std::memory_order_relaxed); }
    int32_t NoteCount(int32_t& count)
    {
        count = notes.load();
        return 0;
    }
    // Connects to 127.0.0.1:port; rounds times reads a request block and
    // answers with a reply block.
    void ServePingPong(int32_t port, int32_t rounds, int32_t requestBytes, int32_t replyBytes)
    {
        const int fd = ConnectLoopback(static_cast<uint16_t>(port));
        std::vector<uint8_t> request(static_cast<size_t>(requestBytes));
        std::vector<uint8_t> reply(static_cast<size_t>(replyBytes));
        for (int32_t i = 0; fd >= 0 && i < rounds && ReadFull(fd, request.data(), request.size()); ++i)
            if (!WriteFull(fd, reply.data(), reply.size()))
                break;
        if (fd >= 0)
            ::close(fd);
    }
    // Connects to 127.0.0.1:port with a transport connection's socket buffer
    // sizes, reads count blocks, answers with one byte.
    void ServeSink(int32_t port, int32_t count, int32_t blockBytes)
    {
        const int fd = ConnectLoopback(static_cast<uint16_t>(port), true);
        std::vector<uint8_t> block(static_cast<size_t>(blockBytes));
        int32_t i = 0;
        while (fd >= 0 && i < count && ReadFull(fd, block.data(), block.size()))
            ++i;
        const uint8_t done = 1;
        if (fd >= 0) {
            WriteFull(fd, &done, 1);
            ::close(fd);
        }
    }

    std::atomic<int32_t> notes{0};
};

struct BenchInterface {
    static constexpr uint64_t kInterfaceId = 0x42454E4332ull;  // "BENC2"
    static constexpr uint16_t kDispatcherIndex = 1;
    using Target = BenchTarget;
    static Target* TargetOf(Stub& stub);
};

using I32 = In<int32_t>;
using O32 = Out<int32_t>;
using MEcho16 = Method<BenchInterface, 0, TwoWayStatus, &BenchTarget::Echo16, I32, I32, I32, I32, O32, O32, O32, O32>;
using MEchoText = Method<BenchInterface, 1, TwoWayStatus, &BenchTarget::EchoText, In<std::string>, Out<std::string>>;
using MNote = Method<BenchInterface, 2, OneWay, &BenchTarget::Note, In<std::string>>;
using MNoteCount = Method<BenchInterface, 3, TwoWayStatus, &BenchTarget::NoteCount, O32>;
using MServePingPong = Method<BenchInterface, 4, OneWay, &BenchTarget::ServePingPong, I32, I32, I32, I32>;
using MServeSink = Method<BenchInterface, 5, OneWay, &BenchTarget::ServeSink, I32, I32, I32>;
using BenchDispatcher =
    InterfaceDispatcher<BenchInterface, MEcho16, MEchoText, MNote, MNoteCount, MServePingPong, MServeSink>;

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

inline BenchTarget* BenchInterface::TargetOf(Stub& stub)
{
    return static_cast<BenchStub&>(stub).target_;
}

// One two-way call with 16 bytes each way; true when it came back right.
inline bool CallEcho16(Interface& proxy, int32_t i)
{
    int32_t w = 0, x = 0, y = 0, z = 0;
    return MEcho16::Call(proxy, i, 1, 2, 3, w, x, y, z) == 0 && w == i && z == 3;
}

// A server module with the bench stub on 127.0.0.1 and a client module paired
// with it, its proxy bound to the stub.
struct EchoPair {
    BenchTarget target;
    BenchStub stub{&target};
    ServerModule server{"RAZEV_Bench", "bench", 1005};
    ClientModule client{"RAZEV_Bench", "bench"};
    Interface proxy;
    uint16_t port = 0;
    bool paired = false;

    EchoPair()
    {
        server.RegisterStub(&stub);
        port = Probe::ServeOnLoopback(server, 0);
        paired = port != 0 && Probe::ConnectClient(client, port) && client.BindInterface(proxy, 0);
        if (!paired)
            std::fprintf(stderr, "cannot pair with the bench server\n");
    }
    ~EchoPair()
    {
        client.SetSingleSocket(nullptr, 0);
        server.StopReceiving();
        SendManager::Destroy();
    }
    bool Paired() const { return paired; }
};

}  // namespace Bench
