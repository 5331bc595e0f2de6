// A two-way call with 16 bytes each way against a Cap'n Proto RPC echo of a
// 16-byte Data over loopback TCP (its two-party RPC, the server on a thread of
// its own), alternating in rounds; R = our call median / its call median.
#include <capnp/ez-rpc.h>
#include <kj/async.h>

#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "bench/bench_echo.h"
#include "bench/external/echo.capnp.h"

namespace {

class EchoImpl final : public BenchEcho::Server {
protected:
    kj::Promise<void> echo(EchoContext context) override
    {
        context.getResults().setPayload(context.getParams().getPayload());
        return kj::READY_NOW;
    }
};

}  // namespace

int main()
{
    using namespace Bench;
    EchoPair pair;
    if (!pair.Paired())
        return 1;

    // The Cap'n Proto server runs its own event loop on its own thread.
    // It ends when its stop promise (made on its thread) is fulfilled from here.
    std::promise<uint> portPromise;
    auto portFuture = portPromise.get_future();
    kj::Own<kj::CrossThreadPromiseFulfiller<void>> stop;
    std::thread serverThread([&] {
        capnp::EzRpcServer server(kj::heap<EchoImpl>(), "127.0.0.1", 0);
        auto& waitScope = server.getWaitScope();
        auto ending = kj::newPromiseAndCrossThreadFulfiller<void>();
        stop = kj::mv(ending.fulfiller);
        portPromise.set_value(server.getPort().wait(waitScope));
        ending.promise.wait(waitScope);
    });
    const uint port = portFuture.get();
    capnp::EzRpcClient client("127.0.0.1", port);
    auto& waitScope = client.getWaitScope();
    BenchEcho::Client echo = client.getMain<BenchEcho>();
    const kj::byte payload[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    auto capnpCall = [&] {
        auto request = echo.echoRequest();
        request.setPayload(kj::arrayPtr(payload, sizeof payload));
        auto response = request.send().wait(waitScope);
        return response.getPayload().size() == sizeof payload;
    };

    for (int i = 0; i < 5000; ++i) {  // warm up both
        CallEcho16(pair.proxy, i);
        capnpCall();
    }
    Rounds rounds;
    if (!AlternateRounds(
            9, 2000, [&](int i) { return CallEcho16(pair.proxy, i); }, [&](int) { return capnpCall(); }, rounds))
        return 1;
    char note[128];
    std::snprintf(note, sizeof note, "[call %.2f us, Cap'n Proto RPC %.2f us, 16 B each way; below 1: faster]",
                  Median(rounds.aMedians), Median(rounds.bMedians));
    PrintRatio("two-way vs capnp", rounds.ratios, note);
    stop->fulfill();
    serverThread.join();
    return 0;
}
