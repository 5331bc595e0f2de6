// KyPeriodicUpdateThread: the process's one "Periodic Update" thread, the
// library's clock. It keeps the table of links (remote node id -> the local
// application node joined to it) and, once a registration started it, walks
// that table: the batched value sends of both sides and the meter datagrams
// once per interval while any of them has work, meter refreshes, reaping of
// silent peers every 5 s and heartbeats every 6 s per side. While nothing is
// queued it sleeps until the next of those deadlines; the first change arms
// the next interval boundary of its clock.
//
// Locks, in the one order: the creation lock, then the batch send lock,
// then the batch lock, then the link-table lock. Nothing is taken under the link-table lock: every call
// into a node runs on a copy of the table, with no lock of this class held.
// A node that leaves the table (RemoveNode) is never called afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/KyEvent.h"
#include "platform/KyLock.h"
#include "platform/KyThreadCrashReport.h"
#include "platform/KyThreadSafety.h"
#include "platform/KyTime.h"

class DOF_KyAppNode;
class KyProcessorBatchSender;

class KyPeriodicUpdateThread final : public KyThreadCrashReport {
public:
    // What the thread asks of a linked node. The application node answers
    // (the default, protocol/nodes/DOF_KyAppNodeLinkCalls.cpp); tests put in
    // their own. Every call may throw: the thread logs it and goes on.
    class NodeCalls {
    public:
        virtual ~NodeCalls() = default;
        // The node kind: 0 not decided, 1 processor node, 2 surface node.
        virtual int32_t Kind(DOF_KyAppNode& node) = 0;
        // The node's copies of its attributes 94 and 95 (peer meter level and
        // its mode), as the client node object holds them.
        virtual std::pair<int32_t, int32_t> MeterLevels(DOF_KyAppNode& node) = 0;
        virtual void PropagatePeerLevel(DOF_KyAppNode& node, int32_t level) = 0;
        // Hands the node's pending meter changes to its batched-meter channel
        // and sends one batched meter datagram.
        virtual void SendMeterBatch(DOF_KyAppNode& node) = 0;
        // Whether the node's batched-meter channel has a meter with a slot
        // or changes waiting: then SendMeterBatch has something every cycle.
        virtual bool HasMeters(DOF_KyAppNode& node) = 0;
        virtual void ReapSilentPeers(DOF_KyAppNode& node) = 0;
        virtual void SendHeartbeat(DOF_KyAppNode& node) = 0;
        virtual void ResetPeerTimeStamps(DOF_KyAppNode& node) = 0;
        // Sends a processor batch to the remote node through the node's
        // proxy for it: node method 0 over the connection, or node method 1
        // over the controls multicast group. False when the node has no
        // proxy for that remote node.
        virtual bool SendBatch(DOF_KyAppNode& node, int32_t remoteNodeId, bool multicast, uint32_t senderId,
                               const std::vector<uint8_t>& batch) = 0;
    };

    // The periods of the cycle's clocks.
    static constexpr int64_t kReapPeriodMicroseconds = 5000000;
    static constexpr int64_t kHeartbeatPeriodMicroseconds = 6000000;
    // Makes the singleton with that KyThread priority, not started; an
    // existing one is returned as it is. Under the creation lock.
    static KyPeriodicUpdateThread* Create(int32_t priority);
    static KyPeriodicUpdateThread* GetInstance();
    static bool Exists();
    // Takes the singleton away under the creation lock, then stops and joins
    // a running thread and deletes it.
    static void Destroy();
    // The creation lock, taken before the batch lock (the surface side's
    // batch receiver holds both while it decodes).
    static KyLock& GetCreationLock() KY_RETURN_CAPABILITY(g_creationLock);

    // Tells the running thread that there may be work for a pass: a first
    // change queued with either side's batch sender, received values held
    // back, a meter set up or changed, a node's meter level changed. Costs a
    // leaf lock and nothing more while a pass is armed already; any thread
    // may call it holding its own locks.
    static void NotifyWork();

    // Replaces the calls into linked nodes (null: the application node's
    // own). Only while the thread does not run.
    static void SetNodeCalls(std::unique_ptr<NodeCalls> calls);

    // A thread object that is not the singleton. With ownThread false it
    // never starts a thread: its cycles run only when RunCycles is called
    // (tests drive the clocks by hand). The batches and the interval come
    // from sender (null: the process's processor batch sender).
    KyPeriodicUpdateThread(int32_t priority, bool ownThread, KyProcessorBatchSender* sender = nullptr);
    ~KyPeriodicUpdateThread() override;

    // Starts the body unless the object runs without a thread of its own.
    void Start() override;

    // Clears the running flag, wakes the thread and joins it. The library
    // manager's stop calls it before anything else is taken down.
    void StopAndJoin();

    // Started by the first surface registration or attach to a processor
    // node, and by the first processor registration.
    void StartForSurface();
    void StartForProcessor();

    // Links a remote node id to a local node; an id already linked keeps its
    // node.
    void AddLink(DOF_KyAppNode* node, int32_t remoteNodeId);
    // Removes every link of the node. When the thread is calling that node
    // right now, waits until the call has returned (except on the thread
    // itself), so the node may be destroyed afterwards. Call it holding none
    // of the locks that the node's upkeep takes (its peer lock, the dispatch
    // lock, the batch lock).
    void RemoveNode(DOF_KyAppNode* node);
    // The links in table order (remote node id, local node).
    std::vector<std::pair<int32_t, DOF_KyAppNode*>> GetLinks() const;

    // Only while the processor-side flag is set: whether the processor batch
    // goes out once over the controls multicast group. Takes no lock, so any
    // node may call it holding its own locks.
    void SetMulticast(bool multicast);
    bool GetMulticast() const { return multicast_.load(); }

    // Holds back reaping and the batched sends (a node's freeze); with wait,
    // waits until the thread confirms that it holds them back.
    void RequestStop(bool wait);
    // Renews the peer time stamps of every linked node, then lets the thread
    // reap and send again (a node's thaw).
    void ResumeAfterThaw();
    bool IsStopRequested() const;
    // Sends the pending processor batch now (every cycle, and once from a
    // node's freeze): written once under the batch lock, then sent with no
    // lock of the batching held, to every link or once by multicast.
    void SendProcessorBatch();
    // The pause between two cycles: the processor batch sender's interval.
    int32_t GetIntervalMilliseconds() const;
    // Asks for a meter refresh of the linked processor nodes, carried out
    // once the time since the request modulo one second reaches half a
    // second.
    void RequestMeterRefresh();

    bool IsSurfaceSide() const { return surfaceSide_.load(); }
    bool IsProcessorSide() const { return processorSide_.load(); }
    // True while the body loops.
    bool IsLooping() const { return running_.load(); }

    // One pass of cycle A and cycle B at the time given; the body runs it
    // whenever ScheduleNextPass says a pass is due.
    void RunCycles(const KyTime& now);
    // When the next pass is due, seen at now. While a batch or a surface
    // send waits (not while frozen), received values wait, a stop awaits
    // its confirmation or a linked processor node streams meters: the next
    // interval boundary after the last pass (armed by the first call that
    // sees the work, kept until that pass). Otherwise, or earlier: the
    // reaping and heartbeat deadlines and a meter refresh's half second,
    // each only while it can have an effect. Forever when nothing is due.
    KyTime ScheduleNextPass(const KyTime& now);
    // The passes the body has run.
    uint64_t GetPassCount() const { return passes_.load(); }

    void Run() override;

private:
    struct Deadline {
        KyTime due;
        int64_t period = 0;
        bool Passed(const KyTime& now) const;
        void Renew(const KyTime& now);
    };

    // What ScheduleNextPass learns from the linked processor nodes above
    // meter level 2.
    struct MeterNeeds {
        bool streaming = false;  // one of them has meters to send
        bool refresh = false;    // a requested refresh would reach one
    };
    MeterNeeds LookAtMeters();
    bool HasIntervalWork(bool linked);
    int64_t NextBoundary(const KyTime& now) const;
    int64_t MeterRefreshDue(const KyTime& now);

    // Cycle A: meters, reaping, the processor batch, the surface flush.
    void RunMeterTask(const KyTime& now);
    void RunReapTask(const KyTime& now);
    void RunProcessorBatchStep();
    void RunSurfaceFlushStep();
    // Cycle B: the heartbeats of one node kind.
    void RunHeartbeatTask(int32_t kind);
    // Sets the stop event for a stop request (under the batch lock).
    void ConfirmStop();

    // Calls task on every link's node of a table copy taken now, one node at
    // a time, marking the node as visited so that RemoveNode can wait for
    // it; a link removed meanwhile is skipped. An exception of one call is
    // logged with the task's name and the next link follows.
    template <typename Task>
    void ForEachLinkedNode(const char* taskName, Task task);
    bool BeginVisit(DOF_KyAppNode* node);
    void EndVisit(DOF_KyAppNode* node);

    static NodeCalls& Calls();

    static KyLock g_creationLock;

    mutable KyLock linkLock_{"Periodic Update links"};
    std::map<int32_t, DOF_KyAppNode*> links_ KY_GUARDED_BY(linkLock_);
    // The calls into linked nodes under way (node, calling thread), and the
    // event that a RemoveNode waiting for one of them waits on.
    struct Visit {
        DOF_KyAppNode* node;
        std::thread::id thread;
    };
    std::vector<Visit> visits_ KY_GUARDED_BY(linkLock_);
    KyEvent visitEnded_{1, 0};

    const bool ownThread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> surfaceSide_{false};
    std::atomic<bool> processorSide_{false};
    std::atomic<bool> multicast_{false};
    // Set by the thread to confirm a stop request.
    KyEvent stopEvent_;
    // Wakes the thread from its pause (a stop, a link, a side started,
    // NotifyWork).
    KyEvent wake_{1, 0};
    // A freeze's stop request that no pass has confirmed yet.
    std::atomic<bool> stopConfirmOwed_{false};
    // The clock of the interval passes: the last pass, and the boundary
    // armed for the next one (thread only; RunCycles and ScheduleNextPass).
    KyTime lastPass_;
    std::optional<int64_t> boundary_;
    // Set while a pass is armed at boundary_: NotifyWork then need not wake.
    std::atomic<bool> armed_{false};
    std::atomic<uint64_t> passes_{0};

    std::atomic<bool> meterRefreshRequested_{false};
    KyLock meterRefreshLock_{"Periodic Update meter refresh"};
    KyTime meterRefreshStamp_ KY_GUARDED_BY(meterRefreshLock_);

    Deadline reapDeadline_;
    Deadline processorHeartbeatDeadline_;
    Deadline surfaceHeartbeatDeadline_;
    KyProcessorBatchSender& sender_;
    // The shared batch buffer, written once per batch and sent unchanged to
    // every link. Its lock keeps one batch from being written over while it
    // is sent (the thread and a node's freeze both send); it comes before
    // the batch lock, and is held across the one-way sends.
    KyLock batchSendLock_{"Periodic Update batch send"};
    std::vector<uint8_t> batchBuffer_ KY_GUARDED_BY(batchSendLock_);
};
