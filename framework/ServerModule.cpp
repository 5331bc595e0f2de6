#include "framework/ServerModule.h"

#include <time.h>

#include <optional>

#include "framework/KyDOFErrorReporter.h"
#include "framework/ModuleStateNames.h"
#include "framework/RPCPacket.h"
#include "framework/RPCPacketReader.h"
#include "framework/TransportTimeouts.h"
#include "platform/KyDataSocket.h"
#include "platform/KyProcess.h"
#include "platform/KyServiceSocket.h"
#include "platform/KyTime.h"
#include "platform/LibraryHeap.h"

#define KYDOF_REPORT_SOURCE "framework/ServerModule"

namespace KyDOF {
namespace {

constexpr int32_t kListenBacklog = 0x7FFFFFFF;
constexpr int kStopChecks = 200;
constexpr int64_t kStopCheckMilliseconds = 10;
// Reads of one readable link, one after the other, before the next wait.
constexpr int kReadsPerTurn = 8;

// Wall-clock microseconds, the clock of the system's arrival stamps.
int64_t WallClockMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

void ServerModule::ConnectionCallback::OnConnectionError(Connection&, int32_t code)
{
    module_.OnError(code);
}

ServerModule::ServerModule(const std::string& serviceType, const std::string& serviceName, int32_t priority)
    : serviceType_(serviceType), serviceName_(serviceName)
{
    SetPriority(priority);
}

ServerModule::~ServerModule()
{
    StopReceiving();
    // A thread started without the module going ONLINE first is still
    // running here: it must have ended before the module goes away.
    if (IsRunning())
        SetState(kShutdown);
    Join();
    SetServiceSocket(nullptr);
    SetMultiSocket(nullptr);
    group_.Clear();
}

KyLock& ServerModule::DispatchLock()
{
    static KyLock lock("KyDOF dispatch");
    return lock;
}

void ServerModule::SetThreadRunWrapper(std::unique_ptr<KyThreadRunWrapper> wrapper)
{
    KyScopedLock held(wrapperLock_);
    pendingRunWrapper_ = std::move(wrapper);
}

uint32_t ServerModule::RegisterStub(Stub* stub)
{
    uint32_t index = 0;
    {
        // Never together with the module lock, which the receive thread
        // takes before the dispatch lock. The stub table is a leaf: it is
        // held only to read or grow the table, never across a dispatch.
        std::optional<KyScopedLock> dispatch;
        if (sharedLock_.load())
            dispatch.emplace(DispatchLock());
        KyScopedLock table(stubLock_);
        index = static_cast<uint32_t>(stubs_.size());
        stubs_.push_back(stub);
    }
    KyScopedLock module(lock_);
    if (stub != nullptr)
        stub->SetServerModule(this);
    return index;
}

Stub* ServerModule::GetStub(uint32_t index)
{
    KyScopedLock table(stubLock_);
    return index < stubs_.size() ? stubs_[index] : nullptr;
}

uint32_t ServerModule::StubCount()
{
    KyScopedLock table(stubLock_);
    return static_cast<uint32_t>(stubs_.size());
}

bool ServerModule::FindStub(const Stub* stub, uint32_t& index)
{
    if (stub == nullptr)
        return false;
    KyScopedLock table(stubLock_);
    for (size_t i = 0; i < stubs_.size(); ++i) {
        if (stubs_[i] == stub) {
            index = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}

bool ServerModule::ClearStub(uint32_t index)
{
    // As RegisterStub: the dispatch lock first, so a dispatch that found the
    // stub has ended and the next one finds the entry empty.
    std::optional<KyScopedLock> dispatch;
    if (sharedLock_.load())
        dispatch.emplace(DispatchLock());
    KyScopedLock table(stubLock_);
    if (index >= stubs_.size())
        return false;
    stubs_[index] = nullptr;
    return true;
}

void ServerModule::SetServiceSocket(std::unique_ptr<KyServiceSocket> socket)
{
    KyScopedLock module(lock_);
    if (serviceSocket_ != nullptr) {
        group_.SetListeningSocket(nullptr);
        serviceSocket_.reset();
    }
    if (socket == nullptr)
        return;
    serviceSocket_ = std::move(socket);
    const tKySocketResult e = serviceSocket_->Listen(kListenBacklog);
    if (e != kKySockRes_Success)
        KYDOF_REPORT(kError, "ServerModule::SetServiceSocket(): listen error %d", e);
    group_.SetListeningSocket(serviceSocket_.get());
}

void ServerModule::SetMultiSocket(KyDataSocketPtr socket)
{
    KyScopedLock module(lock_);
    if (multiConnection_ != nullptr) {
        group_.Close(multiConnection_);
        multiConnection_ = nullptr;
    }
    if (socket == nullptr)
        return;
    ConnectionPtr connection = MakeConnection();
    connection->TakeSocket(std::move(socket));
    connection->SetOptions();
    multiConnection_ = connection.get();
    group_.Add(std::move(connection));
}

void ServerModule::SetState(uint32_t state)
{
    std::lock_guard<std::recursive_mutex> hold(stateChangeLock_);
    if (!state_.Change(state))
        return;
    if (state == kShutdown)
        group_.Wake();  // the receive thread notices at once
    if (stateListener_ != nullptr)
        stateListener_->OnServerModuleState(*this, state);
    state_.Signal();
}

bool ServerModule::WaitForState(uint32_t state, int32_t milliseconds)
{
    return state_.WaitFor(state, milliseconds);
}

void ServerModule::StartReceiving()
{
    SetName("KyDOF SM:" + serviceType_ + "-" + serviceName_);
    {
        KyScopedLock held(wrapperLock_);
        if (pendingRunWrapper_ != nullptr && !IsRunning())
            SetRunWrapper(std::move(pendingRunWrapper_));
    }
    Start();
}

void ServerModule::StopReceiving()
{
    const uint32_t state = state_.Get();
    if (state == kTerminated || state == kDisconnected)
        return;
    if (state != kShutdown)
        SetState(kShutdown);
    // A thread that never ran (a registration that was never confirmed) has
    // nothing to leave: no wait for it.
    for (int i = 0; i < kStopChecks && state_.Get() != kTerminated && IsRunning(); ++i)
        KySleepMilliseconds(kStopCheckMilliseconds);
    if (state_.Get() != kTerminated && IsRunning())
        KYDOF_REPORT(kWarning, "StopReceiving: timeout waiting for thread exit - state=%s",
                     ServerModuleStateName(state_.Get()));
    // The sockets may only go once the thread has left them (it may still be
    // inside a receive, or telling the state listener of TERMINATED).
    if (GetThreadId() != KyGetCurrentThreadId())
        Join();
    // Stopped without a thread: TERMINATED all the same, so that the module
    // can be registered again.
    if (!IsRunning() && state_.Get() == kShutdown)
        SetState(kTerminated);
    SetServiceSocket(nullptr);
    SetMultiSocket(nullptr);
    group_.Clear();
}

void ServerModule::HandleReadable(Connection* connection)
{
    // The module lock is held from the read to the end of the dispatch, so
    // that the multicast connection cannot be replaced under the read.
    KyScopedLock module(lock_);
    if (!group_.Contains(connection))
        return;  // removed since the wait found it
    // Activity counts from the last read that brought bytes: the silence of
    // an idle link is measured from the last bytes it sent.
    int64_t readAt = -1;
    // A read that filled all its room is followed by the next without a
    // wait in between, a few times at most, so a stream goes on at once and
    // the other links still get their turn.
    for (int reads = 0; reads < kReadsPerTurn; ++reads) {
        // Bytes read soon after the link was last emptied need no arrival
        // stamp for DropUndeliverable: they cannot have waited past the
        // time-out.
        const Connection::Arrival arrival =
            connection->ReceiveAvailable(GetTimeoutTime(kLongReceiveTimeout).microseconds);
        if (arrival == Connection::Arrival::kClosed) {
            if (connection == multiConnection_)
                multiConnection_ = nullptr;
            group_.Close(connection);
            return;
        }
        if (arrival == Connection::Arrival::kNothing)
            break;
        readAt = connection->LastRead();
        Dispatch(*connection, true);
        if (!connection->ReadFilledRoom() || !group_.Contains(connection))
            break;
    }
    group_.Served(connection, readAt);
}

bool ServerModule::DropUndeliverable(Connection& connection, bool justRead)
{
    const char* why = nullptr;
    // Unstamped bytes read just now, with nothing dispatched since, have
    // waited no time at all: no clock is read for them.
    if (connection.ReplyFailed()) {
        why = "their replies could no longer be delivered";
    } else if (connection.HasCompleteBlock() &&
               (connection.LastArrival() != 0 || (connection.LastRead() != 0 && !justRead))) {
        // Since the newest bytes of the last read arrived; without their
        // stamp, since they were read (the least they have waited).
        KyTime now;
        const int64_t waited = connection.LastArrival() != 0 ? WallClockMicroseconds() - connection.LastArrival()
                                                             : KyTime::Now(now) - connection.LastRead();
        if (waited > GetTimeoutTime(kLongReceiveTimeout).microseconds)
            why = "they waited longer than the long receive time-out";
    }
    if (why == nullptr)
        return false;
    ReportDropped(connection, connection.DiscardCompleteBlocks(), why);
    return true;
}

void ServerModule::ReportDropped(Connection& connection, uint32_t dropped, const char* why)
{
    if (dropped == 0)
        return;
    const KySocketAddress peer = connection.GetPeerAddress();
    KYDOF_REPORT(kWarning, "ReceiveAndHandlePackets:%s %s, ip=%s, %u requests dropped unexecuted: %s",
                 serviceType_.c_str(), serviceName_.c_str(), peer.ToString(true).c_str(), dropped, why);
}

void ServerModule::DispatchReceived(Connection& from)
{
    KyScopedLock module(lock_);  // re-entrant: the receive thread holds it already
    Dispatch(from, false);
}

void ServerModule::Dispatch(Connection& from, bool justRead)
{
    if (receivePacketBusy_) {
        RPCPacket own;
        DispatchInto(from, own, justRead);
        return;
    }
    receivePacketBusy_ = true;
    DispatchInto(from, receivePacket_, justRead);
    receivePacketBusy_ = false;
    if (receivePacket_.Capacity() > Connection::kKeptBufferBytes)
        receivePacket_ = RPCPacket();  // storage back after a large request or reply
}

void ServerModule::DispatchInto(Connection& from, RPCPacket& packet, bool justRead)
{
    Connection* connection = &from;
    packet.connection = connection;
    uint32_t callerGone = 0;
    for (;; justRead = false) {
        if (DropUndeliverable(*connection, justRead))
            break;
        const uint64_t before = connection->GetReceiveBuffer().ReadPos();
        if (!connection->FillPacket(packet)) {
            // An empty block yields nothing but is consumed: go on with the
            // blocks behind it.
            if (connection->HasCompleteBlock() && connection->GetReceiveBuffer().ReadPos() != before)
                continue;
            break;
        }
        if (packet.WritePos() < RPCPacket::kHeaderSize) {
            KYDOF_REPORT(kWarning, "ReceiveAndHandlePackets:%s %s, request of %u bytes has no header",
                         serviceType_.c_str(), serviceName_.c_str(), static_cast<unsigned>(packet.WritePos()));
            continue;
        }
        RPCPacketReader header(packet, false);  // fills the four header fields
        int32_t result = kDispatchNoStub;
        // A stub stays registered until ClearStub, which waits for the
        // dispatch lock, so the one found outlasts the table lock. That lock is not held across the
        // dispatch: a target may bind a proxy to another module of this
        // process, which reads that module's table under the dispatch lock.
        Stub* stub = GetStub(packet.objectIndex);
        // A call whose caller has hung up is not run: nobody waits for its
        // reply. What the caller sent without waiting still runs.
        if (stub != nullptr && connection->PeerHungUp() && stub->ExpectsReply(packet)) {
            ++callerGone;
            continue;
        }
        if (stub != nullptr) {
            std::optional<KyScopedLock> dispatch;
            if (sharedLock_.load()) {
                dispatch.emplace(DispatchLock());
                // ClearStub may have emptied the entry before the lock.
                stub = GetStub(packet.objectIndex);
            }
            if (stub != nullptr)
                result = stub->Dispatch(packet);
        }
        if (result != kDispatchHandled) {
            const KySocketAddress peer = connection->GetPeerAddress();
            KYDOF_REPORT(kWarning, "ReceiveAndHandlePackets:%s %s, ip=%s, Unmarshall error=%d", serviceType_.c_str(),
                         serviceName_.c_str(), peer.ToString(true).c_str(), result);
        }
    }
    packet.connection = nullptr;
    ReportDropped(*connection, callerGone, "their caller hung up, no reply could reach it");
}

void ServerModule::ReceiveAndHandlePackets()
{
    while (state_.Get() != kShutdown) {
        Connection* connection = nullptr;
        // No time limit: a stop wakes the wait (SetState), and the group's
        // own deadlines end it when they come due.
        if (!group_.Wait(connection, KyTime::Forever()))
            continue;
        if (connection == nullptr) {
            KYDOF_REPORT(kWarning, "ServerModule::ReceiveAndHandlePackets: null connection pointer");
            continue;
        }
        HandleReadable(connection);
    }
    SetState(kTerminated);
}

void ServerModule::OnError(int32_t code)
{
    if (errorListener_ != nullptr)
        errorListener_->OnServerModuleError(*this, code);
    else
        KYDOF_REPORT(kError, "ServerModule error %s %s %d", serviceType_.c_str(), serviceName_.c_str(), code);
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
