#include "protocol/model/KyPeriodicUpdateThread.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <type_traits>

#include "KyPeriodicNodeUpdates.h"
#include "platform/QLSLog.h"
#include "platform/QLSLogContext.h"
#include "protocol/core/KyBatchLock.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/model/KyWorkstationClient.h"

// The application node's answers to the thread (KyAppNodeLinkCalls.cpp).
std::unique_ptr<KyPeriodicUpdateThread::NodeCalls> KyMakeAppNodeLinkCalls();

namespace {

constexpr char kThreadName[] = "Periodic Update";
constexpr int32_t kProcessorNodeKind = 1;
constexpr int32_t kSurfaceNodeKind = 2;
// A RemoveNode that waits for a call of the thread into its node looks again
// at least this often.
constexpr int32_t kVisitWaitSliceMilliseconds = 50;

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
constexpr int64_t kSecondMicroseconds = 1000000;
constexpr int64_t kMeterRefreshMicroseconds = 500000;

KyPeriodicUpdateThread* g_instance = nullptr;  // under the creation lock
// The thread whose body runs, for NotifyWork: a leaf lock, under which only
// its wake event's internals are taken.
std::mutex g_wakeLock;
KyPeriodicUpdateThread* g_wakeTarget = nullptr;
std::unique_ptr<KyPeriodicUpdateThread::NodeCalls> g_calls;
thread_local bool t_onPeriodicThread = false;
thread_local std::vector<std::pair<int32_t, DOF_KyAppNode*>> t_linkCopy;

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
    if (g_instance == nullptr) {
        g_instance = new KyPeriodicUpdateThread(priority, true);
        // The nodes reach the thread from now on.
        KyInstallPeriodicNodeUpdates();
    }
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
    // The library stops: the workstation client, if it has ended, is reaped.
    KyWorkstationClient::Process().Reap();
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

KyPeriodicUpdateThread::KyPeriodicUpdateThread(int32_t priority, bool ownThread, KyProcessorBatchSender* sender)
    : ownThread_(ownThread),
      stopEvent_(1, 0, kThreadName),
      sender_(sender != nullptr ? *sender : KyProcessorBatchSender::GetInstance())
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
    lastPass_ = now;
}

void KyPeriodicUpdateThread::NotifyWork()
{
    std::lock_guard<std::mutex> hold(g_wakeLock);
    if (g_wakeTarget != nullptr && !g_wakeTarget->armed_.load())
        g_wakeTarget->wake_.Set();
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
    sender_.Configure(processorSide_.load());
    Start();
    surfaceSide_.store(true);
    multicast_.store(false);
    wake_.Set();  // the surface heartbeats start
}

void KyPeriodicUpdateThread::StartForProcessor()
{
    KyScopedLock batch(KyGetBatchLock());
    if (processorSide_.load())
        return;
    // A processor-only process runs at the surface side's interval.
    if (!surfaceSide_.load()) {
        sender_.Configure(false);
        Start();
    }
    processorSide_.store(true);
    wake_.Set();  // the processor heartbeats start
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
        wake_.Set();  // the deadlines of the linked nodes start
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
        stopConfirmOwed_.store(true);
    }
    wake_.Set();  // the next interval boundary confirms it
    if (!wait || t_onPeriodicThread || !IsRunning())
        return;  // no thread that could confirm it
    stopEvent_.Wait(-1);
}

void KyPeriodicUpdateThread::ResumeAfterThaw()
{
    ForEachLinkedNode("ResetPeerTimeStamps", [](DOF_KyAppNode& node) { Calls().ResetPeerTimeStamps(node); });
    {
        KyScopedLock batch(KyGetBatchLock());
        stopRequested_.store(false);
        stopConfirmOwed_.store(false);
    }
    wake_.Set();  // what was held back goes at the next interval boundary
}

bool KyPeriodicUpdateThread::IsStopRequested() const
{
    return stopRequested_.load();
}

void KyPeriodicUpdateThread::SendProcessorBatch()
{
    if (sender_.PendingCount() == 0)
        return;
    KyScopedLock sending(batchSendLock_);
    if (sender_.WriteBatch(batchBuffer_) == 0)
        return;
    const bool multicast = multicast_.load();
    const uint32_t senderId = sender_.GetSenderId();
    bool sent = false;
    // The walk runs on this thread, batchSendLock_ held throughout (the
    // analysis cannot follow the lock into the walk).
    ForEachLinkedNode("processor batch", [&](DOF_KyAppNode& node, int32_t remoteNodeId) KY_NO_THREAD_SAFETY_ANALYSIS {
        // By multicast, the first link's proxy sends once for all.
        if (multicast && sent)
            return;
        const bool found = Calls().SendBatch(node, remoteNodeId, multicast, senderId, batchBuffer_);
        if (multicast && found)
            QLS::Log(QLS::kTags<QLS::kInfo>, "UpdateThread:: Multicast update has been initiated");
        // A link that could not send leaves the batch to the next one.
        sent = multicast && found;
    });
}

int32_t KyPeriodicUpdateThread::GetIntervalMilliseconds() const
{
    return sender_.GetInterval();
}

void KyPeriodicUpdateThread::RequestMeterRefresh()
{
    KyScopedLock hold(meterRefreshLock_);
    KyTime::Now(meterRefreshStamp_);
    meterRefreshRequested_.store(true);
    wake_.Set();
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
    // A copy of the table taken now, in a vector that each thread keeps for
    // its next call, so that a cycle takes no memory; a nested call makes
    // its own.
    std::vector<std::pair<int32_t, DOF_KyAppNode*>> links = std::move(t_linkCopy);
    {
        KyScopedLock hold(linkLock_);
        links.assign(links_.begin(), links_.end());
    }
    for (const auto& [remoteNodeId, node] : links) {
        if (!BeginVisit(node))
            continue;
        try {
            if constexpr (std::is_invocable_v<Task, DOF_KyAppNode&, int32_t>)
                task(*node, remoteNodeId);
            else
                task(*node);
        } catch (const std::exception& e) {
            LogTaskFailure(taskName, e.what());
        } catch (...) {
            LogTaskFailure(taskName, "unknown exception");
        }
        EndVisit(node);
    }
    t_linkCopy = std::move(links);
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
    KyWorkstationClient::Process().Reap();
    ForEachLinkedNode("ReapSilentPeers", [](DOF_KyAppNode& node) { Calls().ReapSilentPeers(node); });
}

void KyPeriodicUpdateThread::RunProcessorBatchStep()
{
    if (!processorSide_.load())
        return;
    {
        KyScopedLock batch(KyGetBatchLock());
        if (stopRequested_.load()) {
            ConfirmStop();
            return;
        }
    }
    // Sent with the batch lock given up: the batch is written under it, and
    // a receiver in this process takes it too.
    SendProcessorBatch();
    KyScopedLock batch(KyGetBatchLock());
    if (stopRequested_.load())
        ConfirmStop();
}

void KyPeriodicUpdateThread::ConfirmStop()
{
    stopConfirmOwed_.store(false);
    stopEvent_.Set();
}

void KyPeriodicUpdateThread::RunSurfaceFlushStep()
{
    if (!surfaceSide_.load())
        return;
    if (KyBatchSendManager* manager = KyBatchSendManager::Peek()) {
        if (!stopRequested_.load())
            manager->FlushSurfaceSends();
        // Received values that a delivered call held back go out now rather
        // than with a next batch that may never come.
        manager->ApplyPendingItems();
    }
    if (stopRequested_.load()) {
        KyScopedLock batch(KyGetBatchLock());
        ConfirmStop();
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

KyPeriodicUpdateThread::MeterNeeds KyPeriodicUpdateThread::LookAtMeters()
{
    MeterNeeds needs;
    const bool refreshRequested = meterRefreshRequested_.load();
    ForEachLinkedNode("meters", [&](DOF_KyAppNode& node) {
        NodeCalls& calls = Calls();
        if (calls.Kind(node) != kProcessorNodeKind || calls.MeterLevels(node).first <= 2)
            return;
        needs.refresh = needs.refresh || refreshRequested;
        needs.streaming = needs.streaming || calls.HasMeters(node);
    });
    return needs;
}

bool KyPeriodicUpdateThread::HasIntervalWork(bool linked)
{
    const bool stopped = stopRequested_.load();
    if (stopped && stopConfirmOwed_.load() && (processorSide_.load() || surfaceSide_.load()))
        return true;
    if (!linked)
        return false;  // a batch waits for the first link
    if (!stopped && processorSide_.load() && sender_.PendingCount() != 0)
        return true;
    if (!surfaceSide_.load())
        return false;
    const KyBatchSendManager* manager = KyBatchSendManager::Peek();
    return manager != nullptr &&
           ((!stopped && manager->GetPendingSendCount() != 0) || manager->GetReceivedItemCount() != 0);
}

int64_t KyPeriodicUpdateThread::NextBoundary(const KyTime& now) const
{
    const int64_t interval = int64_t{GetIntervalMilliseconds()} * 1000;
    const int64_t elapsed = now.microseconds - lastPass_.microseconds;
    const int64_t steps = elapsed < interval ? 1 : elapsed / interval + 1;
    return lastPass_.microseconds + steps * interval;
}

int64_t KyPeriodicUpdateThread::MeterRefreshDue(const KyTime& now)
{
    KyTime requested;
    {
        KyScopedLock hold(meterRefreshLock_);
        requested = meterRefreshStamp_;
    }
    // The meter task carries a refresh out once the time since the request
    // modulo a second reaches half a second.
    const int64_t elapsed = std::max<int64_t>(0, now.microseconds - requested.microseconds);
    const int64_t intoSecond = elapsed % kSecondMicroseconds;
    return intoSecond >= kMeterRefreshMicroseconds ? now.microseconds
                                                   : now.microseconds + kMeterRefreshMicroseconds - intoSecond;
}

KyTime KyPeriodicUpdateThread::ScheduleNextPass(const KyTime& now)
{
    // Cleared first: work that comes while this looks wakes the thread once
    // more rather than being missed.
    armed_.store(false);
    bool linked = false;
    {
        KyScopedLock hold(linkLock_);
        linked = !links_.empty();
    }
    int64_t due = kNever;
    const auto consider = [&due](const Deadline& deadline) {
        if (!deadline.due.forever)
            due = std::min(due, deadline.due.microseconds);
    };
    // Reaping also reaps the workstation client this process started.
    if (!stopRequested_.load() && (linked || KyWorkstationClient::Process().Child() > 0))
        consider(reapDeadline_);
    if (linked && surfaceSide_.load())
        consider(surfaceHeartbeatDeadline_);
    if (linked && processorSide_.load())
        consider(processorHeartbeatDeadline_);
    const MeterNeeds meters = linked ? LookAtMeters() : MeterNeeds{};
    if (meters.refresh && !now.forever)
        due = std::min(due, MeterRefreshDue(now));
    if (meters.streaming || HasIntervalWork(linked)) {
        if (!boundary_.has_value())
            boundary_ = NextBoundary(now);
        due = std::min(due, *boundary_);
        armed_.store(true);
    } else {
        boundary_.reset();
    }
    return due == kNever ? KyTime::Forever() : KyTime(due);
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
    // Work that arrives from here on arms the next pass.
    lastPass_ = now;
    boundary_.reset();
    armed_.store(false);
    ++passes_;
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
    {
        std::lock_guard<std::mutex> hold(g_wakeLock);
        g_wakeTarget = this;
    }
    while (!stopping_.load()) {
        KyTime now;
        KyTime::Now(now);
        const KyTime due = ScheduleNextPass(now);
        if (due.forever || due.microseconds > now.microseconds) {
            // Any wake looks again: it may bring work, a link or the end.
            // The wait ends at the due time itself, not at the next whole
            // millisecond after it: a batch leaves on its interval boundary.
            wake_.WaitMicroseconds(due.forever ? -1 : due.microseconds - now.microseconds);
            continue;
        }
        RunCycles(now);
    }
    {
        std::lock_guard<std::mutex> hold(g_wakeLock);
        if (g_wakeTarget == this)
            g_wakeTarget = nullptr;
    }
    running_.store(false);
}
