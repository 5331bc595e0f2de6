// KyDOF::ServicePairing: the TCP connects of client modules to the services
// chosen for them, all at once on one thread ("KyDOF Pairing"). Each connect
// runs without blocking and has its own deadline: an attempt that gets no
// answer within the connect time-out is tried again (and the peer's reconnect
// service asked to call back), up to the attempts a connection makes; a
// refused or failed connect ends at once. Nothing sleeps, so one peer that
// never answers holds up no other.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/KyWakePipe.h"
#include "platform/KyServiceSocket.h"
#include "platform/KySocketAddress.h"
#include "platform/KyThread.h"

namespace KyDOF {

class ClientModule;

class ServicePairing final : public KyThread {
public:
    // What to connect, for whom.
    struct Request {
        ClientModule* client = nullptr;
        KySocketAddress address;
        uint16_t reconnectPort = 0;
    };
    // Called on the pairing thread once for every request that was added:
    // with the connected socket, or with null when the connect failed or the
    // request was cancelled.
    using Finished = std::function<void(const Request& request, KyDataSocketPtr socket)>;

    static constexpr int kAttempts = 20;

    explicit ServicePairing(Finished finished);
    // Stops the thread; requests still running finish as failed.
    ~ServicePairing() override;

    ServicePairing(const ServicePairing&) = delete;
    ServicePairing& operator=(const ServicePairing&) = delete;

    // Starts the connect (the thread on first use).
    void Add(const Request& request);
    // Ends the client's connect, if one runs, as failed; returns at once
    // (the client's Finished call follows on the pairing thread). Only
    // requests added before the cancel are ended: a module freed after its
    // cancel and a new one made at the same address are not confused.
    void Cancel(ClientModule& client);
    // Whether this is the pairing thread.
    bool IsPairingThread() const;
    // Connects running or waiting to start.
    size_t Pending();

    void Run() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Attempt {
        Request request;
        KyDataSocketPtr socket;
        int attemptsLeft = kAttempts;
        Clock::time_point deadline;
        uint64_t sequence = 0;  // the order it was added in
    };
    struct Queued {
        Request request;
        uint64_t sequence = 0;
    };
    // A cancel ends the client's requests added before it: sequence below.
    struct Cancelled {
        ClientModule* client = nullptr;
        uint64_t before = 0;
    };

    // Opens a socket and starts one attempt; false when it failed at once.
    bool Begin(Attempt& attempt);
    // The attempt's time ran out: asks the peer to call back and tries
    // again while attempts remain.
    bool Retry(Attempt& attempt);
    void Finish(Attempt& attempt, bool connected);
    // Takes what other threads asked for; false once stopping.
    bool TakeRequests();

    Finished finished_;
    std::mutex mutex_;
    std::vector<Queued> incoming_;
    std::vector<Cancelled> cancelled_;
    uint64_t nextSequence_ = 0;
    size_t pending_ = 0;
    bool stop_ = false;
    KyWakePipe wake_;
    // Only the thread touches these.
    std::vector<Attempt> attempts_;
};

}  // namespace KyDOF
