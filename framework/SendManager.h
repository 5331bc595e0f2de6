// KyDOF::SendManager: the one thread per process ("KyDOF SendManager") that
// flushes the send buffers of the client modules' connections, so that queued
// one-way requests leave together. A one-way request on an idle connection
// leaves at once and arms a flush; the requests that follow it collect and
// leave together with that flush, within 2 ms of the arming, unless one sent
// at once (a batch of values) takes them with it first, or the sender of a
// set of requests writes them at its end (SendSet). With nothing armed
// the thread sleeps. It pauses while no connection is registered.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/KyEvent.h"
#include "platform/KyLock.h"
#include "platform/KyThread.h"

namespace KyDOF {

class Connection;

class SendManager : public KyThread {
public:
    enum State : int32_t {
        kRunning = 0,
        kPausing = 1,
        kPaused = 2,
        kResuming = 3,
        kShutdown = 4,
        kTerminated = 5,
    };

    // A queued block leaves within this of the arming of its flush.
    static constexpr int64_t kIntervalMicroseconds = 2000;
    // The flush is due this much before the end of the interval: the thread
    // wakes a little after its time, and the pass takes time too.
    static constexpr int64_t kWakeLeadMicroseconds = 200;

    // The process-wide send manager, created (and started) on first use.
    static SendManager* Instance();
    // The process-wide send manager if one was made; null otherwise.
    static SendManager* Peek();
    // Ends and destroys the process-wide send manager, if there is one.
    static void Destroy();

    SendManager();
    ~SendManager() override;

    void AddConnection(Connection* connection);
    // Gives the connection a last flush, then forgets it; the caller destroys it.
    void RemoveConnection(Connection* connection);

    // A registered connection wrote a block at once or queued one into an
    // empty send buffer: flush every connection within one interval from now
    // (unless a flush is due already).
    void ArmFlush();
    // The blocks queued so far leave now, from the caller's thread, as far as
    // each socket takes them without waiting (the end of a SendSet). Never
    // waits for a lock: while a pass of the thread is under way, a connection
    // another thread is using, and what a socket does not take, wait for the
    // armed flush.
    void FlushQueuedNow();

    void Run() override;

    State GetState() const { return state_.load(); }
    size_t ConnectionCount();

private:
    // One pass over the connections; true when one of them still holds data
    // that the pass could not take (another thread was using it).
    bool FlushAll();

    // Lock order: this lock, then a connection's write lock, then its send
    // lock (both only tried by the flush pass).
    KyLock lock_{"KyDOF::SendManager"};
    std::vector<Connection*> connections_ KY_GUARDED_BY(lock_);
    KyEvent wake_{0, 0, "KyDOF::SendManager wake"};
    std::atomic<State> state_{kRunning};
    // Set by the first write into an empty send buffer, cleared by the pass
    // that takes it; armedAt_ the monotonic microseconds of that write.
    std::atomic<bool> armed_{false};
    std::atomic<int64_t> armedAt_{0};
};

}  // namespace KyDOF
