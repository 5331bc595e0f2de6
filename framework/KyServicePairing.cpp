/*
 * Runs many non-blocking TCP connects on one thread around a single poll call. Add and Cancel only
 * queue work under the mutex and wake the thread; TakeRequests moves that work into attempts_,
 * which the thread alone uses and therefore needs no lock. Each attempt then ends through Finish,
 * which hands the result to the callback. A null client in an attempt marks it as finished and due
 * for removal.
 */
#include "framework/KyServicePairing.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "framework/ReconnectServer.h"
#include "framework/TransportTimeouts.h"
#include "platform/KyProcess.h"
#include "platform/LibraryHeap.h"

namespace KyDOF {

ServicePairing::ServicePairing(Finished finished) : finished_(std::move(finished))
{
    SetName("KyDOF Pairing");
}

ServicePairing::~ServicePairing()
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stop_ = true;
    }
    // The wake must follow stop_, since the thread may be in a poll without time limit. Join runs
    // without the mutex because the thread needs it to see stop_.
    wake_.Wake();
    Join();
    // Nothing ran them (the thread never started): they fail.
    std::vector<Queued> left;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        left.swap(incoming_);
    }
    for (const Queued& queued : left)
        finished_(queued.request, nullptr);
}

void ServicePairing::Add(const Request& request)
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (stop_)
            return;
        incoming_.push_back({request, nextSequence_++});
        ++pending_;
        // Checked and started under the mutex, so that two first calls do not start the thread
        // side by side.
        if (!IsRunning())
            Start();
    }
    wake_.Wake();
}

void ServicePairing::Cancel(ClientModule& client)
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Records the next unused number: a request numbered 4 is cancelled by a mark of 5, while
        // a later one numbered 5 for the same address survives.
        cancelled_.push_back({&client, nextSequence_});
    }
    wake_.Wake();
}

bool ServicePairing::IsPairingThread() const
{
    return IsRunning() && GetThreadId() == KyGetCurrentThreadId();
}

size_t ServicePairing::Pending()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return pending_;
}

bool ServicePairing::Begin(Attempt& attempt)
{
    attempt.socket = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    // Non-blocking mode has to be set before the connect, which would otherwise hold up all other
    // attempts. An immediate success needs no special path: the socket polls as writable and Run
    // finishes it.
    if (attempt.socket == nullptr || attempt.socket->Open(AF_INET, KySocket::kStream) != kKySockRes_Success ||
        attempt.socket->SetBlocking(false) != kKySockRes_Success)
        return false;
    attempt.deadline = Clock::now() + std::chrono::milliseconds(GetTimeout(kConnectTimeout));
    sockaddr_storage system;
    const socklen_t length = attempt.request.address.ToSystemAddress(system);
    if (::connect(attempt.socket->GetHandle(), reinterpret_cast<sockaddr*>(&system), length) == 0)
        return true;
    // Refused or unreachable at once ends the pairing; otherwise the answer
    // comes as the socket becomes writable.
    return errno == EINPROGRESS || errno == EINTR || errno == EAGAIN;
}

bool ServicePairing::Retry(Attempt& attempt)
{
    // The first connect counts too, so kAttempts = 20 means 20 connects in all. On false the
    // caller still has to call Finish.
    if (--attempt.attemptsLeft <= 0)
        return false;
    if (attempt.request.reconnectPort != 0) {
        KySocketAddress local;
        KySocketAddress target = attempt.request.address;
        target.SetPort(attempt.request.reconnectPort, false);
        // The local address must be read from the old socket, before Begin replaces it.
        if (attempt.socket->GetLocalAddress(local) == kKySockRes_Success)
            if (ReconnectServer* reconnect = ReconnectServer::Instance())
                reconnect->SendReconnectMessage(target, local);
    }
    return Begin(attempt);
}

void ServicePairing::Finish(Attempt& attempt, bool connected)
{
    KyDataSocketPtr socket = connected ? std::move(attempt.socket) : nullptr;
    attempt.socket.reset();
    // Called without the mutex, so the callback may itself call Add, Cancel or Pending. The count
    // drops only after it returns, so Pending still includes a request whose callback is running.
    finished_(attempt.request, std::move(socket));
    std::lock_guard<std::mutex> hold(mutex_);
    --pending_;
}

bool ServicePairing::TakeRequests()
{
    std::vector<Queued> incoming;
    std::vector<Cancelled> cancelled;
    bool stop = false;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Both lists are taken under one lock and requests are begun before cancels are applied,
        // so a cancel also finds a request that was still queued.
        incoming.swap(incoming_);
        cancelled.swap(cancelled_);
        stop = stop_;
    }
    for (const Queued& queued : incoming) {
        attempts_.push_back(Attempt{queued.request, nullptr, kAttempts, Clock::now(), queued.sequence});
        if (!Begin(attempts_.back())) {
            Finish(attempts_.back(), false);
            attempts_.pop_back();
        }
    }
    for (const Cancelled& cancel : cancelled) {
        for (Attempt& attempt : attempts_) {
            if (attempt.request.client == cancel.client && attempt.request.client != nullptr &&
                attempt.sequence < cancel.before) {
                Finish(attempt, false);
                // Clearing the client also keeps a second cancel in the same round from finishing
                // the attempt twice.
                attempt.request.client = nullptr;
            }
        }
    }
    attempts_.erase(std::remove_if(attempts_.begin(), attempts_.end(),
                                   [](const Attempt& attempt) { return attempt.request.client == nullptr; }),
                    attempts_.end());
    return !stop;
}

void ServicePairing::Run()
{
    std::vector<pollfd> wanted;
    while (TakeRequests()) {
        // Entry 0 is the wake pipe and entry i + 1 belongs to attempts_[i], so attempts_ must keep
        // its size and order until the results are read.
        wanted.assign(1, pollfd{wake_.ReadFd(), POLLIN, 0});
        auto nearest = Clock::time_point::max();
        for (const Attempt& attempt : attempts_) {
            wanted.push_back({attempt.socket->GetHandle(), POLLOUT, 0});
            nearest = std::min(nearest, attempt.deadline);
        }
        int wait = -1;
        if (!attempts_.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count();
            // The cast drops fractions, so 250.7 ms left becomes 250 and waits 251; without the
            // added millisecond the loop would spin just before a deadline.
            wait = static_cast<int>(std::clamp<int64_t>(left + 1, 0, 60000));
        }
        if (::poll(wanted.data(), wanted.size(), wait) < 0 && errno != EINTR)
            wait = 0;
        // Drained before the next TakeRequests: work queued after that call wakes the next poll.
        if (wanted.front().revents != 0)
            wake_.Drain();

        const auto now = Clock::now();
        for (size_t i = 0; i < attempts_.size(); ++i) {
            Attempt& attempt = attempts_[i];
            const short events = wanted[i + 1].revents;
            if ((events & (POLLOUT | POLLERR | POLLHUP)) != 0) {
                // Writable only means the connect has ended; SO_ERROR tells how. ETIMEDOUT is
                // retried like a passed deadline, any other error ends the attempt.
                int pending = 0;
                socklen_t size = sizeof pending;
                const bool known =
                    ::getsockopt(attempt.socket->GetHandle(), SOL_SOCKET, SO_ERROR, &pending, &size) == 0;
                if (known && pending == 0) {
                    Finish(attempt, true);
                } else if (known && pending == ETIMEDOUT && Retry(attempt)) {
                    continue;
                } else {
                    Finish(attempt, false);
                }
                attempt.request.client = nullptr;
            } else if (now >= attempt.deadline && !Retry(attempt)) {
                Finish(attempt, false);
                attempt.request.client = nullptr;
            }
        }
        attempts_.erase(std::remove_if(attempts_.begin(), attempts_.end(),
                                       [](const Attempt& attempt) { return attempt.request.client == nullptr; }),
                        attempts_.end());
    }
    // After a stop, the attempts still open are reported as failed, including those begun in the
    // last TakeRequests.
    for (Attempt& attempt : attempts_)
        Finish(attempt, false);
    attempts_.clear();
}

}  // namespace KyDOF
