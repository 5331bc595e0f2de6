#include "protocol/model/KyPeriodicUpdateThread.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/QLSLog.h"
#include "platform/QLSLogContext.h"
#include "protocol/model/KyBatchLock.h"

// The application node's answers to the thread (protocol/nodes).
std::unique_ptr<KyPeriodicUpdateThread::NodeCalls> KyMakeAppNodeLinkCalls();

namespace {

constexpr char kThreadName[] = "Periodic Update";
constexpr int32_t kProcessorNodeKind = 1;
constexpr int32_t kSurfaceNodeKind = 2;
// A RemoveNode that waits for a call of the thread into its node looks again
// at least this often.
constexpr int32_t kVisitWaitSliceMilliseconds = 50;

KyPeriodicUpdateThread* g_instance = nullptr;  // under the creation lock
std::unique_ptr<KyPeriodicUpdateThread::NodeCalls> g_calls;
thread_local bool t_onPeriodicThread = false;

void LogTaskFailure(const char* task, const char* what)
{
    QLS::Log(QLS::kTags<QLS::kError>, "UpdateThread:: %s failed: %s; the thread goes on", task, what);
}

}  // namespace

KyLock KyPeriodicUpdateThread::g_creationLock("Periodic Update creation");

bool KyPeriodicUpdateThread::Deadline::Passed(const KyTime& now) const
{
    return !due.forever && !now.forever && now.microseconds >= due.microseconds;
}

void KyPeriodicUpdateThread::Deadline::Renew(const KyTime& now)
{
    due.forever = now.forever;
    due.microseconds = now.microseconds + period;
}

KyPeriodicUpdateThread* KyPeriodicUpdateThread::Create(int32_t priority)
{
    KyScopedLock hold(g_creationLock);
    if (g_instance == nullptr)
        g_instance = new KyPeriodicUpdateThread(priority, true);
    return g_instance;
}

KyPeriodicUpdateThread* KyPeriodicUpdateThread::GetInstance()
{
    KyScopedLock hold(g_creationLock);
    return g_instance;
}

bool KyPeriodicUpdateThread::Exists()
{
    return GetInstance() != nullptr;
}

void KyPeriodicUpdateThread::Destroy()
{
    // Taken away under the lock, stopped outside it: a cycle may itself ask
    // for the instance, and must not wait for a join that waits for it.
    std::unique_ptr<KyPeriodicUpdateThread> thread;
    {
        KyScopedLock hold(g_creationLock);
        thread.reset(g_instance);
        g_instance = nullptr;
    }
    if (thread != nullptr)
        thread->StopAndJoin();
}

KyLock& KyPeriodicUpdateThread::GetCreationLock()
{
    return g_creationLock;
}

void KyPeriodicUpdateThread::SetNodeCalls(std::unique_ptr<NodeCalls> calls)
{
    g_calls = calls != nullptr ? std::move(calls) : KyMakeAppNodeLinkCalls();
}

KyPeriodicUpdateThread::NodeCalls& KyPeriodicUpdateThread::Calls()
{
    return *g_calls;
}

KyPeriodicUpdateThread::KyPeriodicUpdateThread(int32_t priority, bool ownThread)
    : ownThread_(ownThread), stopEvent_(1, 0, kThreadName)
{
    SetName(kThreadName);
    SetPriority(priority);
    if (g_calls == nullptr)
        g_calls = KyMakeAppNodeLinkCalls();
    reapDeadline_.period = kReapPeriodMicroseconds;
    processorHeartbeatDeadline_.period = kHeartbeatPeriodMicroseconds;
    surfaceHeartbeatDeadline_.period = kHeartbeatPeriodMicroseconds;
    KyTime now;
    KyTime::Now(now);
    reapDeadline_.Renew(now);
    processorHeartbeatDeadline_.Renew(now);
    surfaceHeartbeatDeadline_.Renew(now);
}

KyPeriodicUpdateThread::~KyPeriodicUpdateThread()
{
    StopAndJoin();
}

void KyPeriodicUpdateThread::Start()
{
    if (ownThread_)
        KyThread::Start();
}

void KyPeriodicUpdateThread::StopAndJoin()
{
    stopping_.store(true);
    wake_.Set();
    Join();
}

void KyPeriodicUpdateThread::StartForSurface()
{
    KyScopedLock batch(KyGetBatchLock());
    if (surfaceSide_.load())
        return;
    // The place where the processor batch sender is configured, with the
    // processor-side settings when the processor-side flag is set; it then
    // gives the cycle's interval.
    Start();
    surfaceSide_.store(true);
    multicast_.store(false);
}

void KyPeriodicUpdateThread::StartForProcessor()
{
    KyScopedLock batch(KyGetBatchLock());
    if (processorSide_.load())
        return;
    const bool neitherSide = !surfaceSide_.load();
    // When neither side has started the thread: the place where the
    // processor batch sender is configured with the surface-side settings.
    if (neitherSide)
        Start();
    processorSide_.store(true);
}

void KyPeriodicUpdateThread::AddLink(DOF_KyAppNode* node, int32_t remoteNodeId)
{
    if (node == nullptr)
        return;
    bool first = false;
    {
        KyScopedLock hold(linkLock_);
        first = links_.empty();
        links_.emplace(remoteNodeId, node);
    }
    if (first)
        wake_.Set();  // the thread waits without a limit while nothing is linked
}

void KyPeriodicUpdateThread::RemoveNode(DOF_KyAppNode* node)
{
    {
        KyScopedLock hold(linkLock_);
        std::erase_if(links_, [node](const auto& link) { return link.second == node; });
    }
    // A call of the calling thread itself into the node is the one that
    // asks; calls of other threads are waited for.
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        {
            KyScopedLock hold(linkLock_);
            if (std::none_of(visits_.begin(), visits_.end(),
                             [&](const Visit& v) { return v.node == node && v.thread != self; }))
                return;
        }
        visitEnded_.Wait(kVisitWaitSliceMilliseconds);
    }
}

std::vector<std::pair<int32_t, DOF_KyAppNode*>> KyPeriodicUpdateThread::GetLinks() const
{
    KyScopedLock hold(linkLock_);
    return {links_.begin(), links_.end()};
}

void KyPeriodicUpdateThread::SetMulticast(bool multicast)
{
    if (processorSide_.load())
        multicast_.store(multicast);
}

void KyPeriodicUpdateThread::RequestStop(bool wait)
{
    {
        KyScopedLock batch(KyGetBatchLock());
        stopRequested_.store(true);
    }
    if (!wait || t_onPeriodicThread || !IsRunning())
        return;  // no thread that could confirm it
    wake_.Set();
    stopEvent_.Wait(-1);
}

void KyPeriodicUpdateThread::ResumeAfterThaw()
{
    ForEachLinkedNode("ResetPeerTimeStamps", [](DOF_KyAppNode& node) { Calls().ResetPeerTimeStamps(node); });
    KyScopedLock batch(KyGetBatchLock());
    stopRequested_.store(false);
}

bool KyPeriodicUpdateThread::IsStopRequested() const
{
    return stopRequested_.load();
}

void KyPeriodicUpdateThread::SendProcessorBatch()
{
    // The place of the processor batch: read the queue length under the
    // batch lock, write the batch into the shared buffer, then send it over
    // a copy of the link table (once by multicast through the first link's
    // peer proxy, or once per link), with no lock of this class held while
    // it is sent.
}

void KyPeriodicUpdateThread::RequestMeterRefresh()
{
    KyScopedLock hold(meterRefreshLock_);
    KyTime::Now(meterRefreshStamp_);
    meterRefreshRequested_.store(true);
}

bool KyPeriodicUpdateThread::BeginVisit(DOF_KyAppNode* node)
{
    KyScopedLock hold(linkLock_);
    for (const auto& link : links_) {
        if (link.second == node) {
            visits_.push_back({node, std::this_thread::get_id()});
            return true;
        }
    }
    return false;  // removed since the copy was taken
}

void KyPeriodicUpdateThread::EndVisit(DOF_KyAppNode* node)
{
    {
        KyScopedLock hold(linkLock_);
        const std::thread::id self = std::this_thread::get_id();
        const auto found = std::find_if(visits_.begin(), visits_.end(),
                                        [&](const Visit& v) { return v.node == node && v.thread == self; });
        if (found != visits_.end())
            visits_.erase(found);
    }
    visitEnded_.Set();
}

template <typename Task>
void KyPeriodicUpdateThread::ForEachLinkedNode(const char* taskName, Task task)
{
    for (const auto& [remoteNodeId, node] : GetLinks()) {
        if (!BeginVisit(node))
            continue;
        try {
            task(*node);
        } catch (const std::exception& e) {
            LogTaskFailure(taskName, e.what());
        } catch (...) {
            LogTaskFailure(taskName, "unknown exception");
        }
        EndVisit(node);
    }
}

void KyPeriodicUpdateThread::RunMeterTask(const KyTime& now)
{
    ForEachLinkedNode("meters", [this, &now](DOF_KyAppNode& node) {
        NodeCalls& calls = Calls();
        if (calls.Kind(node) != kProcessorNodeKind)
            return;
        const auto [peerLevel, peerLevelMode] = calls.MeterLevels(node);
        if (peerLevel <= 2)
            return;
        if (meterRefreshRequested_.load()) {
            KyTime requested;
            {
                KyScopedLock hold(meterRefreshLock_);
                requested = meterRefreshStamp_;
            }
            const int64_t elapsed = (now.forever || requested.forever) ? 0 : now.microseconds - requested.microseconds;
            if (elapsed % 1000000 >= 500000) {
                meterRefreshRequested_.store(false);
                if (peerLevelMode >= 0 && peerLevelMode <= 2)
                    calls.PropagatePeerLevel(node, peerLevel);
            }
        }
        calls.SendMeterBatch(node);
    });
}

void KyPeriodicUpdateThread::RunReapTask(const KyTime& now)
{
    if (stopRequested_.load() || !reapDeadline_.Passed(now))
        return;
    reapDeadline_.Renew(now);
    ForEachLinkedNode("ReapSilentPeers", [](DOF_KyAppNode& node) { Calls().ReapSilentPeers(node); });
}

void KyPeriodicUpdateThread::RunProcessorBatchStep()
{
    if (!processorSide_.load())
        return;
    KyScopedLock batch(KyGetBatchLock());
    if (stopRequested_.load()) {
        stopEvent_.Set();
        return;
    }
    SendProcessorBatch();
    if (stopRequested_.load())
        stopEvent_.Set();
}

void KyPeriodicUpdateThread::RunSurfaceFlushStep()
{
    if (!surfaceSide_.load())
        return;
    // The place where the surface side's batched sends are flushed while no
    // stop is requested.
    if (stopRequested_.load()) {
        KyScopedLock batch(KyGetBatchLock());
        stopEvent_.Set();
    }
}

void KyPeriodicUpdateThread::RunHeartbeatTask(int32_t kind)
{
    ForEachLinkedNode("SendHeartbeat", [kind](DOF_KyAppNode& node) {
        NodeCalls& calls = Calls();
        if (calls.Kind(node) == kind)
            calls.SendHeartbeat(node);
    });
}

void KyPeriodicUpdateThread::RunCycles(const KyTime& now)
{
    // Each step on its own: what one of them throws is logged, and the rest
    // of the cycle and the next cycles run.
    const auto step = [](const char* name, auto&& body) {
        try {
            body();
        } catch (const std::exception& e) {
            LogTaskFailure(name, e.what());
        } catch (...) {
            LogTaskFailure(name, "unknown exception");
        }
    };
    // Cycle A.
    step("meters", [&] { RunMeterTask(now); });
    step("reaping", [&] { RunReapTask(now); });
    step("processor batch", [&] { RunProcessorBatchStep(); });
    step("surface flush", [&] { RunSurfaceFlushStep(); });
    // Cycle B.
    step("surface heartbeats", [&] {
        if (surfaceSide_.load() && surfaceHeartbeatDeadline_.Passed(now)) {
            surfaceHeartbeatDeadline_.Renew(now);
            RunHeartbeatTask(kSurfaceNodeKind);
        }
    });
    step("processor heartbeats", [&] {
        if (processorSide_.load() && processorHeartbeatDeadline_.Passed(now)) {
            processorHeartbeatDeadline_.Renew(now);
            RunHeartbeatTask(kProcessorNodeKind);
        }
    });
}

void KyPeriodicUpdateThread::Run()
{
    t_onPeriodicThread = true;
    {
        QLS::CLogWriterGuard guard;
        if (guard.Manager() != nullptr)
            guard.Manager()->GetContext()->SetName(kThreadName);
    }
    running_.store(true);
    while (!stopping_.load()) {
        bool idle = false;
        {
            KyScopedLock hold(linkLock_);
            idle = links_.empty();
        }
        // Nothing linked: nothing to send, reap or beat; wait for a link, a
        // stop request or the end.
        wake_.Wait(idle ? -1 : intervalMilliseconds_.load());
        if (stopping_.load())
            break;
        KyTime now;
        KyTime::Now(now);
        RunCycles(now);
    }
    running_.store(false);
}
