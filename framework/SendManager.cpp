#include "framework/SendManager.h"

#include <algorithm>
#include <mutex>

#include "framework/Connection.h"
#include "framework/KyDOFErrorReporter.h"
#include "platform/LibraryHeap.h"

KYDOF_REPORT_SOURCE("framework/SendManager");

namespace KyDOF {
namespace {

std::mutex g_instanceLock;  // guards the pointer only
SendManager* g_instance = nullptr;

}  // namespace

SendManager* SendManager::Instance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (g_instance == nullptr) {
        g_instance = KyHeapNew<SendManager>();
        if (g_instance == nullptr)
            throw std::bad_alloc();
    }
    return g_instance;
}

void SendManager::Destroy()
{
    SendManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        manager = g_instance;
        g_instance = nullptr;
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
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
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

void SendManager::FlushAll()
{
    KyScopedLock guard(lock_);
    for (Connection* connection : connections_) {
        if (connection->TryFlushPending() == Connection::PeriodicFlush::kFailed) {
            KYDOF_REPORT(kWarning, "SendManager: Error flushing");
            connection->ReportError();
        }
    }
}

void SendManager::Run()
{
    bool unlimited = true;
    for (;;) {
        wake_.Wait(unlimited ? -1 : static_cast<int32_t>(kIntervalMicroseconds / 1000));
        wake_.Reset();  // before the state is read, so no signal is lost
        const State state = state_.load();
        switch (state) {
            case kRunning:
                FlushAll();
                break;
            case kPausing:
            case kPaused: {
                // Under the lock, so that a registration made meanwhile (RESUMING)
                // is not overwritten.
                KyScopedLock guard(lock_);
                if (state_.load() == kPausing || state_.load() == kPaused) {
                    state_.store(kPaused);
                    unlimited = true;
                }
                break;
            }
            case kResuming: {
                KyScopedLock guard(lock_);
                if (state_.load() != kResuming)
                    break;  // a caller changed it meanwhile; act on that next turn
                unlimited = connections_.empty();
                state_.store(unlimited ? kPaused : kRunning);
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
