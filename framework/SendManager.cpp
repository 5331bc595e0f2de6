#include "framework/SendManager.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "framework/Connection.h"
#include "framework/KyDOFErrorReporter.h"
#include "platform/LibraryHeap.h"

#define KYDOF_REPORT_SOURCE "framework/SendManager"

namespace KyDOF {
namespace {

std::mutex g_theSendManagerLock;  // guards the pointer only
SendManager* g_theSendManager = nullptr;

int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SendManager* SendManager::Instance()
{
    std::lock_guard<std::mutex> guard(g_theSendManagerLock);
    if (g_theSendManager == nullptr) {
        g_theSendManager = KyHeapNew<SendManager>();
        if (g_theSendManager == nullptr)
            throw std::bad_alloc();
    }
    return g_theSendManager;
}

SendManager* SendManager::Peek()
{
    std::lock_guard<std::mutex> guard(g_theSendManagerLock);
    return g_theSendManager;
}

void SendManager::Destroy()
{
    SendManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_theSendManagerLock);
        manager = g_theSendManager;
        g_theSendManager = nullptr;
    }
    KyHeapDelete(manager);
}

SendManager::SendManager()
{
    SetName("KyDOF SendManager");
    SetPriority(1005);
    Start();
}

SendManager::~SendManager()
{
    {
        KyScopedLock guard(lock_);
        state_.store(kShutdown);
        for (Connection* connection : connections_)
            connection->SetSendManager(nullptr);
        connections_.clear();
    }
    wake_.Set();
    Join();
}

void SendManager::AddConnection(Connection* connection)
{
    if (connection == nullptr)
        return;
    KyScopedLock guard(lock_);
    if (std::find(connections_.begin(), connections_.end(), connection) != connections_.end())
        return;
    connections_.push_back(connection);
    connection->SetSendManager(this);
    if (connections_.size() == 1) {
        state_.store(kResuming);
        wake_.Set();
    }
}

void SendManager::RemoveConnection(Connection* connection)
{
    if (connection == nullptr)
        return;
    KyScopedLock guard(lock_);
    connection->FlushIfPending();
    const bool wasEmpty = connections_.empty();
    const auto end = std::remove(connections_.begin(), connections_.end(), connection);
    if (end != connections_.end())
        connection->SetSendManager(nullptr);
    connections_.erase(end, connections_.end());
    if (!wasEmpty && connections_.empty()) {
        state_.store(kPausing);
        wake_.Set();
    }
}

size_t SendManager::ConnectionCount()
{
    KyScopedLock guard(lock_);
    return connections_.size();
}

void SendManager::ArmFlush()
{
    if (armed_.load(std::memory_order_relaxed))
        return;
    // The time first: the thread that sees the flag armed reads it.
    armedAt_.store(NowMicroseconds(), std::memory_order_relaxed);
    if (!armed_.exchange(true, std::memory_order_acq_rel))
        wake_.Set();
}

void SendManager::FlushQueuedNow()
{
    if (!lock_.TryLock())
        return;  // a pass of the thread is under way
    for (Connection* connection : connections_) {
        if (connection->TryFlushNow() == Connection::PeriodicFlush::kFailed) {
            KYDOF_REPORT(kWarning, "SendManager: Error flushing");
            connection->ReportError();
        }
    }
    lock_.Unlock();
}

bool SendManager::FlushAll()
{
    KyScopedLock guard(lock_);
    bool left = false;
    for (Connection* connection : connections_) {
        switch (connection->TryFlushPending()) {
            case Connection::PeriodicFlush::kFailed:
                KYDOF_REPORT(kWarning, "SendManager: Error flushing");
                connection->ReportError();
                break;
            case Connection::PeriodicFlush::kBusy:
                left = true;
                break;
            default:
                break;
        }
    }
    return left;
}

void SendManager::Run()
{
    // A flush is due at flushAt while scheduled; otherwise the thread waits
    // without a limit for a write, a registration or the end.
    bool scheduled = false;
    int64_t flushAt = 0;
    // Schedules the flush the arming asked for, if one is armed.
    const auto schedule = [&] {
        scheduled = armed_.load(std::memory_order_acquire);
        flushAt = armedAt_.load(std::memory_order_relaxed) + kIntervalMicroseconds - kWakeLeadMicroseconds;
    };
    for (;;) {
        wake_.WaitMicroseconds(scheduled ? std::max<int64_t>(flushAt - NowMicroseconds(), 0) : -1);
        wake_.Reset();  // before the state is read, so no signal is lost
        const State state = state_.load();
        switch (state) {
            case kRunning:
                if (!scheduled) {
                    schedule();  // woken by a first write: let the writes of its interval collect
                    if (!scheduled || NowMicroseconds() < flushAt)
                        break;
                } else if (NowMicroseconds() < flushAt) {
                    break;  // woken early; the flush stays due at its time
                }
                armed_.store(false, std::memory_order_release);  // later writes arm again
                if (FlushAll())
                    ArmFlush();  // try the busy ones next interval
                schedule();
                break;
            case kPausing:
            case kPaused: {
                // Under the lock, so that a registration made meanwhile (RESUMING)
                // is not overwritten.
                KyScopedLock guard(lock_);
                if (state_.load() == kPausing || state_.load() == kPaused) {
                    state_.store(kPaused);
                    scheduled = false;
                }
                break;
            }
            case kResuming: {
                KyScopedLock guard(lock_);
                if (state_.load() != kResuming)
                    break;  // a caller changed it meanwhile; act on that next turn
                state_.store(connections_.empty() ? kPaused : kRunning);
                schedule();
                scheduled = scheduled && !connections_.empty();
                break;
            }
            case kShutdown:
            case kTerminated:
                state_.store(kTerminated);
                return;
            default:
                KYDOF_REPORT(kError, "SendManager: invalid state. State = %d", static_cast<int>(state));
                break;
        }
    }
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
