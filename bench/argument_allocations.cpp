// Heap allocations per steady-state call of the node interface with texts
// and sequences of records as arguments, counted over every thread of the
// process (calling thread, receive thread, send manager), which holds both
// ends: a node stub in a server module on 127.0.0.1 and a node proxy paired
// with it. Every malloc, calloc and realloc is counted.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "dof_comm/NodeInterface.h"
#include "dof_comm/probe/ProbeLink.h"
#include "framework/SendManager.h"
#include "framework/ServerModule.h"

using namespace KyDOF;
using namespace KyDOF::Node;

namespace {

// A node that answers the measured methods without allocating once its
// outputs have grown: it copies inputs into outputs, which keep their
// storage from call to call. Every other operation answers 0.
class EchoNode : public KyNodeAnswering<EchoNode> {
public:
    template <class M, class... A>
    KindResult<typename M::MethodKind> Answer(A&... args)
    {
        if constexpr (std::is_same_v<M, NodeMethods::MethodAt<25>> || std::is_same_v<M, NodeMethods::MethodAt<26>>)
            Echo(args...);  // handle, key, value: the value is the key
        else if constexpr (std::is_same_v<M, NodeMethods::MethodAt<5>>)
            oneWay.fetch_add(1, std::memory_order_relaxed);
        if constexpr (M::MethodKind::kStatus)
            return 0;
    }
    void RemoteViaNodeControlSend(const tRemoteHandleSpec&, const ControlSendDataW_WN&, bool) override {}

    std::atomic<int> oneWay{0};

private:
    template <class Key, class Value>
    static void Echo(const tRemoteHandleSpec&, const Key& key, Value& value)
    {
        value.assign(key.begin(), key.end());
    }
};

template <class Call>
double PerCall(int calls, Call&& call)
{
    const uint64_t before = g_allocations.load();
    for (int i = 0; i < calls; ++i)
        call(i);
    return static_cast<double>(g_allocations.load() - before) / calls;
}

// A count per call as a plain decimal: "0", "0.5", "0.00005".
void PrintFigure(const char* label, double perCall)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", perCall);
    std::string figure = text;
    figure.erase(figure.find_last_not_of('0') + 1);
    if (figure.back() == '.')
        figure.pop_back();
    std::printf("%s: %s\n", label, figure.c_str());
}

}  // namespace

int main()
{
    EchoNode node;
    SDOF_KyNode stub(&node);
    ServerModule server("RAZEV_Bench", "allocations", 1005);
    server.RegisterStub(&stub);
    const uint16_t port = Probe::ServeOnLoopback(server, 0);
    if (port == 0) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }

    ClientModule client("RAZEV_Bench", "allocations");
    IDOF_KyNode proxy;
    if (!Probe::ConnectClient(client, port) || !client.BindInterface(proxy, 0)) {
        std::fprintf(stderr, "cannot connect to the bench server\n");
        return 1;
    }

    const tRemoteHandleSpec handle = tRemoteHandleSpec::Make(7, 5, 6);
    const std::string key(64, 'k');
    const tString wideKey(64, u'w');
    const tString requester(32, u'r');  // 64 bytes on the wire
    std::string value;
    tString wideValue;
    Seq<OneFullAttributeW> attributes(4);
    for (OneFullAttributeW& attribute : attributes) {
        attribute.keyText = tString(64, u'a');
        attribute.valueText = tString(64, u'b');
    }
    Handles handles;
    int32_t count = 0;

    auto narrow = [&](int) {
        if (proxy.GetStringAttributeByString(handle, key, value) != 0 || value != key)
            std::abort();
    };
    auto wide = [&](int) {
        if (proxy.GetStringAttributeByStringW(handle, wideKey, wideValue) != 0 || wideValue != wideKey)
            std::abort();
    };
    auto records = [&](int) {
        if (proxy.GetAllAttributesForOneObjectW(handle, attributes) != 0 || attributes.size() != 4)
            std::abort();
    };
    // One-way calls, then one two-way call that returns once all arrived
    // (calls on one connection are served in order).
    constexpr int kOneWay = 20000;
    auto oneWayBatch = [&](int) {
        for (int i = 0; i < kOneWay; ++i)
            proxy.RequestAllTables(requester);
        if (proxy.GetProcessorHandles(count, handles) != 0)
            std::abort();
    };

    // Warm up: the pool, the per-thread argument storage, the outputs.
    PerCall(2000, narrow);
    PerCall(2000, wide);
    PerCall(2000, records);
    PerCall(2, oneWayBatch);

    constexpr int kCalls = 20000;
    PrintFigure("allocations per two-way call with 64 B strings", PerCall(kCalls, narrow));
    PrintFigure("allocations per one-way call with 64 B strings", PerCall(1, oneWayBatch) / kOneWay);
    PrintFigure("allocations per two-way call with 64-unit wide strings", PerCall(kCalls, wide));
    PrintFigure("allocations per two-way call with 4 records of two 64-unit texts", PerCall(kCalls, records));
    if (node.oneWay.load() != 3 * kOneWay) {
        std::fprintf(stderr, "one-way calls lost: %d of %d arrived\n", node.oneWay.load(), 3 * kOneWay);
        return 1;
    }

    client.SetSingleSocket(nullptr, 0);
    server.StopReceiving();
    SendManager::Destroy();
    return 0;
}
