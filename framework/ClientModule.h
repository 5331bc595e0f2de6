// KyDOF::ClientModule: the client end of one remote service, through which the
// proxies send their calls. It holds the TCP connection to the paired server
// and, when the service offers one, a datagram connection to its multicast
// address; it carries the module state, binds proxies and performs one-way,
// two-way and one-way-to-all sends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Connection.h"
#include "framework/ModuleState.h"
#include "platform/KyLock.h"

#include "platform/KyServiceSocket.h"

namespace KyDOF {

class Interface;
class RPCPacket;
class ServerModule;

class ClientModule {
public:
    enum State : uint32_t {
        kDisconnected = 0,
        kWaitingForService = 1,
        kStartup = 2,
        kOnline = 3,
        kOnlineInError = 4,
        kShutdown = 5,
    };

    // Error codes of the send operations.
    enum Error : int32_t {
        kNoConnection = 1,
        kNotOnline = 2,
        kReceiveFailed = 3,
        kSendFailed = 5,
        kQueueFailed = 6,
    };

    class StateListener {
    public:
        virtual ~StateListener() = default;
        virtual void OnClientModuleState(ClientModule& module, uint32_t state) = 0;
    };
    class ErrorListener {
    public:
        virtual ~ErrorListener() = default;
        virtual void OnClientModuleError(ClientModule& module, int32_t code) = 0;
    };

    // Forwards the datagram connection's code to OnError(code, false).
    class ConnectionCallback : public Connection::ErrorCallback {
    public:
        explicit ConnectionCallback(ClientModule& module) : module_(module) {}
        void OnConnectionError(Connection& connection, int32_t code) override;

    private:
        ClientModule& module_;
    };

    ClientModule();
    ClientModule(const std::string& serviceType, const std::string& serviceName);
    virtual ~ClientModule();

    ClientModule(const ClientModule&) = delete;
    ClientModule& operator=(const ClientModule&) = delete;

    // Replaces the TCP connection with one over the socket (owned); null drops it.
    void SetSingleSocket(KyDataSocketPtr socket, uint16_t reconnectPort);
    // Replaces the datagram connection with one over the socket (owned).
    void SetMultiSocket(KyDataSocketPtr socket);
    void SetLocalServerModule(ServerModule* module) { localServerModule_ = module; }
    ServerModule* GetLocalServerModule() const { return localServerModule_; }

    void SetState(uint32_t state);
    uint32_t GetState() const { return state_.Get(); }
    bool WaitForState(uint32_t state, int32_t milliseconds);

    bool BindInterface(Interface& proxy, int32_t objectIndex);

    bool SendRequestNoResponse(RPCPacket& packet);
    // A one-way request that leaves at once, behind what was queued before
    // it, instead of with the connection's next flush.
    bool SendRequestAtOnce(RPCPacket& packet);
    // On success the packet holds the reply.
    bool SendRequestWithResponse(RPCPacket& packet, bool longTimeout);
    bool SendRequestMulti(RPCPacket& packet);
    bool ReadResponse(RPCPacket& packet, ReceiveTimeout timeout);
    void OnError(int32_t code, bool pause);

    Connection* GetConnection() const { return connection_.get(); }
    Connection* GetMultiConnection() const { return multiConnection_.get(); }
    const std::string& GetServiceType() const { return serviceType_; }
    const std::string& GetServiceName() const { return serviceName_; }
    void SetServiceName(const std::string& name) { serviceName_ = name; }
    void SetStateListener(StateListener* listener) { stateListener_ = listener; }
    void SetErrorListener(ErrorListener* listener) { errorListener_ = listener; }
    KyLock& GetLock() { return lock_; }

private:
    // Queues a one-way request on the TCP (relinked when it was dropped) or
    // the datagram connection.
    enum class Relink { kNo, kWhenDropped };
    enum class Departure { kWithFlush, kAtOnce };
    bool Queue(ConnectionPtr ClientModule::*which, RPCPacket& packet, Relink relink,
               Departure departure = Departure::kWithFlush);
    // Takes the link down after a failed exchange, so that no late reply can
    // ever be read as the answer to a later call.
    void DropLink() KY_REQUIRES(lock_);

    // Lock order: the module lock, then the connection's send lock.
    KyLock lock_{"KyDOF::ClientModule"};
    std::string serviceType_;
    std::string serviceName_;
    // Replaced and used under the lock, but GetConnection() and
    // GetMultiConnection() hand them out without it, so they stay unannotated.
    ConnectionPtr connection_;
    ConnectionPtr multiConnection_;
    ServerModule* localServerModule_ = nullptr;
    ModuleState state_{kDisconnected};
    StateListener* stateListener_ = nullptr;
    ErrorListener* errorListener_ = nullptr;
    ConnectionCallback connectionCallback_{*this};
};

}  // namespace KyDOF
