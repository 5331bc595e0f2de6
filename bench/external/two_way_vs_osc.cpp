// A two-way call with 16 bytes each way against an OSC request and reply over
// UDP on loopback with liblo (a server thread answers "/echo" with a 16-byte
// blob by "/reply" to the sender), alternating in rounds; R = our call median
// / its round-trip median.
#include <lo/lo.h>

#include <cstdio>
#include <vector>

#include "bench/bench_echo.h"

namespace {

int Echo(const char*, const char*, lo_arg** argv, int, lo_message message, void* user)
{
    lo_server server = static_cast<lo_server>(user);
    lo_blob blob = reinterpret_cast<lo_blob>(argv[0]);
    lo_send_from(lo_message_get_source(message), server, LO_TT_IMMEDIATE, "/reply", "b", blob);
    return 0;
}

int g_replies = 0;
int Reply(const char*, const char*, lo_arg**, int, lo_message, void*)
{
    ++g_replies;
    return 0;
}

void Error(int number, const char* message, const char* where)
{
    std::fprintf(stderr, "liblo error %d: %s (%s)\n", number, message ? message : "", where ? where : "");
}

}  // namespace

int main()
{
    using namespace Bench;
    EchoPair pair;
    if (!pair.Paired())
        return 1;

    lo_server_thread serverThread = lo_server_thread_new_with_proto(nullptr, LO_UDP, &Error);
    lo_server client = lo_server_new_with_proto(nullptr, LO_UDP, &Error);
    if (serverThread == nullptr || client == nullptr)
        return 1;
    lo_server_thread_add_method(serverThread, "/echo", "b", &Echo, lo_server_thread_get_server(serverThread));
    lo_server_add_method(client, "/reply", "b", &Reply, nullptr);
    lo_server_thread_start(serverThread);
    char port[16];
    std::snprintf(port, sizeof port, "%d", lo_server_thread_get_port(serverThread));
    lo_address target = lo_address_new("127.0.0.1", port);
    const unsigned char payload[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    lo_blob blob = lo_blob_new(sizeof payload, payload);
    auto oscCall = [&] {
        const int before = g_replies;
        if (lo_send_from(target, client, LO_TT_IMMEDIATE, "/echo", "b", blob) < 0)
            return false;
        // A lost datagram on loopback would show as a wait of a second.
        while (g_replies == before)
            if (lo_server_recv_noblock(client, 1000) == 0)
                return false;
        return true;
    };

    for (int i = 0; i < 5000; ++i) {  // warm up both
        CallEcho16(pair.proxy, i);
        oscCall();
    }
    Rounds rounds;
    const bool ok = AlternateRounds(
        9, 2000, [&](int i) { return CallEcho16(pair.proxy, i); }, [&](int) { return oscCall(); }, rounds);
    lo_blob_free(blob);
    lo_address_free(target);
    lo_server_thread_free(serverThread);
    lo_server_free(client);
    if (!ok) {
        std::fprintf(stderr, "a round trip failed\n");
        return 1;
    }
    char note[128];
    std::snprintf(note, sizeof note, "[call %.2f us, OSC over UDP %.2f us, 16 B each way; below 1: faster]",
                  Median(rounds.aMedians), Median(rounds.bMedians));
    PrintRatio("two-way vs osc", rounds.ratios, note);
    return 0;
}
