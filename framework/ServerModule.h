// KyDOF::ServerModule: the server end of one remote service. Its receive
// thread ("KyDOF SM:<type>-<name>") owns the listening socket, the accepted TCP
// connections and the optional multicast connection, waits on all of them and
// hands each request to the stub registered under the packet's object index.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/Connection.h"
#include "framework/ConnectionGroup.h"
#include "framework/ModuleState.h"
#include "framework/RPCPacket.h"
#include "framework/Stub.h"
#include "platform/KyLock.h"
#include "platform/KyThread.h"

#include "platform/KyServiceSocket.h"

namespace KyDOF {

class ServerModule : public KyThread {
public:
    enum State : uint32_t {
        kDisconnected = 0,
        kStartup = 1,
        kOnline = 2,
        kOnlineInError = 3,
        kShutdown = 4,
        kTerminated = 5,
    };

    class StateListener {
    public:
        virtual ~StateListener() = default;
        virtual void OnServerModuleState(ServerModule& module, uint32_t state) = 0;
    };
    class ErrorListener {
    public:
        virtual ~ErrorListener() = default;
        virtual void OnServerModuleError(ServerModule& module, int32_t code) = 0;
    };

    // Forwards a connection's error code to the module's error handling.
    class ConnectionCallback : public Connection::ErrorCallback {
    public:
        explicit ConnectionCallback(ServerModule& module) : module_(module) {}
        void OnConnectionError(Connection& connection, int32_t code) override;

    private:
        ServerModule& module_;
    };

    ServerModule(const std::string& serviceType, const std::string& serviceName, int32_t priority);
    ~ServerModule() override;

    // Appends the stub to the table; its object index is returned. With the
    // shared-lock mark set, the table changes under the dispatch lock too.
    uint32_t RegisterStub(Stub* stub);

    // The process-wide dispatch lock: every module whose shared-lock mark is
    // set dispatches each request under it, so the targets of all such
    // modules run one call at a time. Lock order: after a module's own lock
    // (docs/ARCHITECTURE.md). Never stop or join a
    // module's receive thread while holding it.
    static KyLock& DispatchLock();
    // The shared-lock mark (false at construction).
    void SetUseSharedLock(bool shared) { sharedLock_.store(shared); }
    bool UsesSharedLock() const { return sharedLock_.load(); }
    // Replaces the wrapper that runs the receive thread's body; a thread that
    // runs already keeps its wrapper until it ends, the new one serves the
    // next start.
    void SetThreadRunWrapper(std::unique_ptr<KyThreadRunWrapper> wrapper);
    Stub* GetStub(uint32_t index);
    uint32_t StubCount();
    // The object index the stub is registered under: true and index set when
    // the table holds it.
    bool FindStub(const Stub* stub, uint32_t& index);
    // Empties the table entry (the index stays taken, so later stubs keep
    // theirs); false when the index lies beyond the table. With the
    // shared-lock mark set it waits for a dispatch in progress, and no later
    // request reaches the stub, so its owner may destroy it afterwards.
    bool ClearStub(uint32_t index);

    // Installs (owned) or removes the listening socket and starts listening.
    void SetServiceSocket(std::unique_ptr<KyServiceSocket> socket);
    // Installs (owned) or removes the datagram socket of the multicast address.
    void SetMultiSocket(KyDataSocketPtr socket);

    void SetState(uint32_t state);
    uint32_t GetState() const { return state_.Get(); }
    bool WaitForState(uint32_t state, int32_t milliseconds);

    // Dispatches every complete block that the connection's last receive
    // brought in, in order (the receive thread's step after a receive).
    // Blocks that waited longer than the long receive time-out since they
    // arrived, and blocks behind a reply that could not be delivered, are
    // dropped unexecuted and reported: their callers have given up. So are
    // the calls that wait for a reply (Stub::ExpectsReply) once their peer
    // has hung up.
    void DispatchReceived(Connection& connection);

    void StartReceiving();
    void StopReceiving();
    void ReceiveAndHandlePackets();
    void Run() override { ReceiveAndHandlePackets(); }

    const std::string& GetServiceType() const { return serviceType_; }
    const std::string& GetServiceName() const { return serviceName_; }
    void SetServiceName(const std::string& name) { serviceName_ = name; }
    KyServiceSocket* GetServiceSocket() const { return serviceSocket_.get(); }
    void SetStateListener(StateListener* listener) { stateListener_ = listener; }
    void SetErrorListener(ErrorListener* listener) { errorListener_ = listener; }
    ConnectionCallback& GetConnectionCallback() { return connectionCallback_; }
    // Connections the module reads from now (accepted and multicast).
    size_t ConnectionCount() { return group_.Size(); }

private:
    void HandleReadable(Connection* connection);
    // Drops the received blocks of a connection whose callers are gone;
    // true when it did (nothing is left to dispatch). justRead: the bytes
    // were read just now and nothing has been dispatched since.
    bool DropUndeliverable(Connection& connection, bool justRead);
    // Reports requests of the connection dropped unexecuted, when any were.
    void ReportDropped(Connection& connection, uint32_t dropped, const char* why);
    // DispatchReceived under the module lock, with justRead as above.
    void Dispatch(Connection& connection, bool justRead) KY_REQUIRES(lock_);
    // Dispatch with the packet that each request is read into.
    void DispatchInto(Connection& connection, RPCPacket& packet, bool justRead) KY_REQUIRES(lock_);
    void OnError(int32_t code);

    std::string serviceType_;
    std::string serviceName_;
    // Replaced under the module lock, but GetServiceSocket() reads it without
    // the lock, so it stays unannotated.
    std::unique_ptr<KyServiceSocket> serviceSocket_;
    Connection* multiConnection_ KY_GUARDED_BY(lock_) = nullptr;  // owned by the group
    ConnectionGroup group_;
    // Lock order (all locks: docs/ARCHITECTURE.md): the module lock, then the
    // dispatch lock, then the send lock of the connection a reply goes to.
    // The stub table lock is a leaf, held only to read or grow the table;
    // RegisterStub takes it and the module lock one after the other.
    KyLock stubLock_{"KyDOF::ServerModule stubs"};
    std::vector<Stub*> stubs_ KY_GUARDED_BY(stubLock_);
    KyLock lock_{"KyDOF::ServerModule"};
    // The packet requests are read into, kept from one to the next so that a
    // request takes no storage from the buffer pool; a dispatch that starts
    // inside another (on the same thread) reads into a packet of its own.
    RPCPacket receivePacket_ KY_GUARDED_BY(lock_);
    bool receivePacketBusy_ KY_GUARDED_BY(lock_) = false;
    ModuleState state_{kDisconnected};
    StateListener* stateListener_ = nullptr;
    // Makes a state change and its report to the listener one step, so the
    // listener hears the changes in the order they were made. Held only
    // inside SetState; the listener may take its own locks after it.
    std::recursive_mutex stateChangeLock_;
    ErrorListener* errorListener_ = nullptr;
    ConnectionCallback connectionCallback_{*this};
    std::atomic<bool> sharedLock_{false};
    // A run wrapper waiting for the next start. Its own leaf lock: the start
    // runs on the DNS-SD thread under its locks, which must not reach the
    // module lock that a dispatch holds before the dispatch lock.
    KyLock wrapperLock_{"KyDOF SM run wrapper"};
    std::unique_ptr<KyThreadRunWrapper> pendingRunWrapper_ KY_GUARDED_BY(wrapperLock_);
};

}  // namespace KyDOF
