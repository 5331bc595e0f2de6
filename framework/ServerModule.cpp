#include "framework/ServerModule.h"

#include "framework/KyDOFErrorReporter.h"
#include "framework/ModuleStateNames.h"
#include "framework/RPCPacket.h"
#include "framework/RPCPacketReader.h"
#include "platform/KyDataSocket.h"
#include "platform/KyProcess.h"
#include "platform/KyServiceSocket.h"
#include "platform/KyTime.h"
#include "platform/LibraryHeap.h"

KYDOF_REPORT_SOURCE("framework/ServerModule");

namespace KyDOF {
namespace {

constexpr int32_t kListenBacklog = 0x7FFFFFFF;
constexpr int kStopChecks = 200;
constexpr int64_t kStopCheckMilliseconds = 10;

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

uint32_t ServerModule::RegisterStub(Stub* stub)
{
    uint32_t index = 0;
    {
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
        group_.Remove(multiConnection_);
        KyHeapDelete(multiConnection_);
        multiConnection_ = nullptr;
    }
    if (socket == nullptr)
        return;
    Connection* connection = KyHeapNew<Connection>();
    if (connection == nullptr)
        throw std::bad_alloc();
    connection->TakeSocket(std::move(socket));
    connection->SetOptions();
    multiConnection_ = connection;
    group_.Add(connection);
}

void ServerModule::SetState(uint32_t state)
{
    std::lock_guard<std::recursive_mutex> hold(stateChangeLock_);
    if (!state_.Change(state))
        return;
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
    Start();
}

void ServerModule::StopReceiving()
{
    const uint32_t state = state_.Get();
    if (state == kTerminated || state == kDisconnected)
        return;
    if (state != kShutdown)
        SetState(kShutdown);
    for (int i = 0; i < kStopChecks && state_.Get() != kTerminated; ++i)
        KySleepMilliseconds(kStopCheckMilliseconds);
    if (state_.Get() != kTerminated)
        KYDOF_REPORT(kWarning, "StopReceiving: timeout waiting for thread exit - state=%s",
                     ServerModuleStateName(state_.Get()));
    // The sockets may only go once the thread has left them (it may still be
    // inside a receive, or telling the state listener of TERMINATED).
    if (GetThreadId() != KyGetCurrentThreadId())
        Join();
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
    if (!connection->Receive(false, true)) {
        group_.Remove(connection);
        if (connection == multiConnection_)
            multiConnection_ = nullptr;
        KyHeapDelete(connection);
        return;
    }
    DispatchReceived(*connection);
}

void ServerModule::DispatchReceived(Connection& from)
{
    KyScopedLock module(lock_);  // re-entrant: the receive thread holds it already
    Connection* connection = &from;
    RPCPacket packet(0, 0xFFFFFFFFu, 0, 0);
    packet.connection = connection;
    for (;;) {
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
        {
            KyScopedLock table(stubLock_);
            if (packet.objectIndex < stubs_.size() && stubs_[packet.objectIndex] != nullptr)
                result = stubs_[packet.objectIndex]->Dispatch(packet);
        }
        if (result != kDispatchHandled) {
            const KySocketAddress peer = connection->GetPeerAddress();
            KYDOF_REPORT(kWarning, "ReceiveAndHandlePackets:%s %s, ip=%s, Unmarshall error=%d", serviceType_.c_str(),
                         serviceName_.c_str(), peer.ToString(true).c_str(), result);
        }
    }
    packet.Release();
}

void ServerModule::ReceiveAndHandlePackets()
{
    while (state_.Get() != kShutdown) {
        Connection* connection = nullptr;
        if (!group_.Wait(connection, KyTime(kWaitMicroseconds)))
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
