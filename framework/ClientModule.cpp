/*
 * Carries a proxy's calls to the paired server over a TCP connection, and one-way calls to all
 * servers over a datagram connection. One-way sends meet in Queue, which hands the packet to the
 * chosen connection; a two-way call sends, then waits in ReadResponse for the reply, which
 * replaces the request in the same packet. Both connections are replaced and used under the module
 * lock, which is taken again in nested calls and so must be recursive. A failed exchange closes
 * the TCP link but keeps its connection object, and a later send relinks it. Failures end in
 * OnError.
 */
#include "framework/ClientModule.h"

#include "framework/Interface.h"
#include "framework/KyDOFErrorReporter.h"
#include "framework/ModuleStateNames.h"
#include "framework/RPCPacket.h"
#include "framework/RPCPacketReader.h"
#include "framework/SendManager.h"
#include "framework/ServerModule.h"
#include "platform/KyDataSocket.h"
#include "platform/KyTime.h"
#include "platform/LibraryHeap.h"

#define KYDOF_REPORT_SOURCE "framework/ClientModule"

namespace KyDOF {
namespace {

constexpr int32_t kErrorPauseMicroseconds = 2000;

// Takes a connection out of the send manager (with a last flush) and destroys it.
void Retire(ConnectionPtr& connection)
{
    if (connection == nullptr)
        return;
    SendManager::Instance()->RemoveConnection(connection.get());
    connection.reset();
}

// The result is not yet known to the send manager; callers finish configuring it and add it last.
ConnectionPtr NewConnection(KyDataSocketPtr socket)
{
    ConnectionPtr connection = MakeConnection();
    connection->TakeSocket(std::move(socket));
    connection->SetOptions();
    return connection;
}

// Copies the four fields that a reply must repeat. They hold no sequence number, so two calls of
// one method on the same object have equal headers.
struct Header {
    uint64_t interfaceId;
    uint32_t objectIndex;
    uint16_t methodNumber;
    uint16_t dispatcherIndex;

    explicit Header(const RPCPacket& packet)
        : interfaceId(packet.interfaceId),
          objectIndex(packet.objectIndex),
          methodNumber(packet.methodNumber),
          dispatcherIndex(packet.dispatcherIndex)
    {}
    bool operator==(const Header&) const = default;
};

}  // namespace

void ClientModule::ConnectionCallback::OnConnectionError(Connection&, int32_t code)
{
    // No pause here, so the thread that reports the error is not put to sleep.
    module_.OnError(code, false);
}

ClientModule::ClientModule() = default;

ClientModule::ClientModule(const std::string& serviceType, const std::string& serviceName)
    : serviceType_(serviceType), serviceName_(serviceName)
{}

ClientModule::~ClientModule()
{
    SetSingleSocket(nullptr, 0);
    SetMultiSocket(nullptr);
}

// The old connection is retired before the new socket is examined, so null or a socket of the
// wrong type leaves the module with none. Pointers taken earlier from GetConnection() are dead
// after this call.
void ClientModule::SetSingleSocket(KyDataSocketPtr socket, uint16_t reconnectPort)
{
    KyScopedLock guard(lock_);
    Retire(connection_);
    if (socket == nullptr)
        return;
    if (socket->GetType() != KySocket::kStream) {
        KYDOF_REPORT(kError, "ClientModule::SetSingleSocket(): wrong socket type");
        return;
    }
    socket->SetBlocking(true);
    connection_ = NewConnection(std::move(socket));
    connection_->SetUseConnectTimeout(true);
    // Port 0 means that no reconnect port is set.
    if (reconnectPort != 0)
        connection_->SetReconnectPort(reconnectPort);
    SendManager::Instance()->AddConnection(connection_.get());
}

void ClientModule::SetMultiSocket(KyDataSocketPtr socket)
{
    KyScopedLock guard(lock_);
    Retire(multiConnection_);
    if (socket == nullptr)
        return;
    if (socket->GetType() != KySocket::kDatagram) {
        KYDOF_REPORT(kError, "ClientModule::SetMultiSocket(): wrong socket type");
        return;
    }
    multiConnection_ = NewConnection(std::move(socket));
    // Only the datagram connection gets the callback; failures on the TCP link show up in the
    // results of the send methods.
    multiConnection_->SetErrorCallback(&connectionCallback_);
    SendManager::Instance()->AddConnection(multiConnection_.get());
}

// The listener runs before the waiters are signalled, and neither hears of it when Change reports
// no change. The module lock is not taken here.
void ClientModule::SetState(uint32_t state)
{
    if (!state_.Change(state))
        return;
    if (stateListener_ != nullptr)
        stateListener_->OnClientModuleState(*this, state);
    state_.Signal();
}

bool ClientModule::WaitForState(uint32_t state, int32_t milliseconds)
{
    return state_.WaitFor(state, milliseconds);
}

// Without a local server module the proxy is bound to this module alone. With one, it is also
// given the server's stub for the index, and an index without a stub leaves the proxy unbound.
bool ClientModule::BindInterface(Interface& proxy, int32_t objectIndex)
{
    if (state_.Get() != kOnline) {
        KYDOF_REPORT(kError, "ClientModule::BindInterface on %s failed because state is %s", serviceType_.c_str(),
                     ClientModuleStateName(state_.Get()));
        return false;
    }
    proxy.SetObjectIndex(objectIndex);
    // Index -1 stands for no object: the proxy records it, but the bind is refused without a
    // report.
    if (objectIndex == -1)
        return false;
    if (localServerModule_ == nullptr) {
        proxy.SetClientModule(this);
        return true;
    }
    Stub* stub = localServerModule_->GetStub(static_cast<uint32_t>(objectIndex));
    if (stub != nullptr) {
        proxy.SetLocalStub(stub);
        proxy.SetClientModule(this);
        return true;
    }
    proxy.Unbind();
    KYDOF_REPORT(kError, "ClientModule::BindInterface on %s failed.  No stub for id %d", serviceType_.c_str(),
                 objectIndex);
    return false;
}

void ClientModule::DropLink()
{
    if (connection_ != nullptr)
        connection_->Close();
}

bool ClientModule::SendRequestNoResponse(RPCPacket& packet)
{
    return Queue(&ClientModule::connection_, packet, Relink::kWhenDropped);
}

bool ClientModule::SendRequestAtOnce(RPCPacket& packet)
{
    return Queue(&ClientModule::connection_, packet, Relink::kWhenDropped, Departure::kAtOnce);
}

bool ClientModule::SendRequestMulti(RPCPacket& packet)
{
    return Queue(&ClientModule::multiConnection_, packet, Relink::kNo);
}

// The connection is named by member pointer so that it is looked up after the lock is taken; a
// pointer fetched by the caller could be replaced in between.
bool ClientModule::Queue(ConnectionPtr ClientModule::*which, RPCPacket& packet, Relink relink, Departure departure)
{
    int32_t code = 0;
    {
        KyScopedLock guard(lock_);
        Connection* connection = (this->*which).get();
        if (connection == nullptr)
            code = kNoConnection;
        else if (state_.Get() != kOnline)
            code = kNotOnline;
        else if (relink == Relink::kWhenDropped && connection->GetSocket() == nullptr && !connection->Relink())
            code = kQueueFailed;
        else if (!(departure == Departure::kAtOnce
                       ? connection->SendAtOnce(packet.Data(), static_cast<size_t>(packet.WritePos()))
                       : connection->SendPeriodic(packet.Data(), static_cast<size_t>(packet.WritePos()))))
            code = kQueueFailed;
    }
    // Reported after the lock is released, so neither the listener nor the pause holds up other
    // senders.
    if (code != 0) {
        OnError(code, true);
        return false;
    }
    return true;
}

// The lock is held from the send to the end of the reply, so only one two-way call is under way at
// a time and the next reply on the link belongs to it.
bool ClientModule::SendRequestWithResponse(RPCPacket& packet, bool longTimeout)
{
    int32_t code = 0;
    {
        KyScopedLock guard(lock_);
        if (connection_ == nullptr) {
            code = kNoConnection;
        } else if (state_.Get() != kOnline) {
            code = kNotOnline;
        } else if ((connection_->GetSocket() == nullptr && !connection_->Relink()) ||
                   !connection_->SendAndFlush(packet.Data(), static_cast<size_t>(packet.WritePos()))) {
            // Part of the request may already have left, so the link is closed rather than reused
            // in the middle of a block.
            DropLink();
            code = kSendFailed;
        } else if (!ReadResponse(packet, longTimeout ? ReceiveTimeout::kLong : ReceiveTimeout::kShort)) {
            code = kReceiveFailed;
        }
    }
    if (code == kReceiveFailed) {
        OnError(code, false);  // the reply reader reported once already, with the pause
        return false;
    }
    if (code != 0) {
        OnError(code, true);
        return false;
    }
    return true;
}

bool ClientModule::ReadResponse(RPCPacket& packet, ReceiveTimeout timeout)
{
    KyScopedLock guard(lock_);
    // Must be copied before FillPacket, because the reply overwrites the packet that held the
    // request.
    const Header request(packet);
    packet.connection = connection_.get();
    bool ok = connection_ != nullptr && connection_->Receive(timeout) && connection_->FillPacket(packet);
    // Checked before the reader below, which takes the header fields from these bytes.
    if (ok && packet.WritePos() < RPCPacket::kHeaderSize) {
        KYDOF_REPORT(kWarning, "ClientModule::ReadResponse(): reply of %u bytes has no header",
                     static_cast<unsigned>(packet.WritePos()));
        ok = false;
    }
    if (ok) {
        RPCPacketReader header(packet, false);  // fills the four header fields
        if (!(Header(packet) == request)) {
            KYDOF_REPORT(kWarning, "ClientModule::ReadResponse(): reply header does not match the request");
            ok = false;
        }
    }
    if (ok) {
        connection_->DiscardReceived();  // anything behind the reply answers no call
        connection_->ShrinkBuffers();    // after a large reply
    }
    if (!ok) {
        // Whatever arrives later on this link can no longer be matched to a
        // call: take the link down; the next call re-establishes it.
        DropLink();
        // When called from SendRequestWithResponse the module lock is still held here, pause
        // included, so a listener must not wait for another thread that needs this lock.
        OnError(kReceiveFailed, true);
        return false;
    }
    return true;
}

// With a listener set, nothing is written to the error report. The pause of 2000 microseconds
// holds a thread that retries in a loop to at most 500 such failures a second.
void ClientModule::OnError(int32_t code, bool pause)
{
    if (errorListener_ != nullptr)
        errorListener_->OnClientModuleError(*this, code);
    else
        KYDOF_REPORT(kError, "ClientModule error %s %s %d", serviceType_.c_str(), serviceName_.c_str(), code);
    if (pause)
        KySleepMicroseconds(kErrorPauseMicroseconds);
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
