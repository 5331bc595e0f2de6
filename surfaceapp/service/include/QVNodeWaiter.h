// QVNodeWaiter: the thread "QV Node Wait", on which the service waits for a
// node that a workstation assigns to be discovered. A request leaves the
// receive thread at once (which holds the process-wide dispatch lock); each
// waits until its own deadline, counted from its arrival, however often the
// discovered services change meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/KyThread.h"
#include "platform/TString.h"

class QVNodeWaiter : public KyThread {
public:
    using Clock = std::chrono::steady_clock;

    struct Request {
        std::string nodeId;
        tString hostName;
        tString application;
        int64_t processId = 0;
        tString instance;
        Clock::time_point deadline;
    };
    // Called on the waiter's thread for a request whose node was found.
    using FoundFunction = std::function<void(const Request&)>;

    // How long one look at the discovered services waits at most, so that
    // a stop is heard soon.
    static constexpr int32_t kSliceMilliseconds = 100;

    QVNodeWaiter(FoundFunction found, int32_t waitMilliseconds);
    // Stops and joins the thread; requests still waiting are dropped.
    ~QVNodeWaiter() override;

    // Queues the request with its deadline waitMilliseconds from now; starts
    // the thread with the first.
    void Add(Request request);
    // Drops what waits and joins the thread; nothing is found afterwards.
    void Stop();

    void Run() override;

private:
    // Waits for the node until it is found (true), the deadline passes or a
    // stop begins (false).
    bool WaitForNode(const Request& request);
    bool Stopping();

    const FoundFunction found_;
    const int32_t waitMilliseconds_;
    // A leaf: nothing is called under it.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> pending_;
    bool stop_ = false;
    // Makes the thread's start and its join one after the other (they come
    // from different threads); the waiter's own thread never takes it.
    std::mutex threadLock_;
    bool started_ = false;  // under threadLock_
};
