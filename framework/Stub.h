// KyDOF::Stub: the base of every server stub. A stub is registered with a
// server module under an object index, reads the arguments of a request,
// calls the local object it serves and writes and sends the reply itself.
#pragma once

#include <cstdint>

namespace KyDOF {

class RPCPacket;
class ServerModule;

// Results of Stub::Dispatch; the server module reports every non-zero code
// and sends nothing back.
enum tDispatchResult : int32_t {
    kDispatchHandled = 0,
    kDispatchIndexOutOfRange = 1,
    kDispatchWrongInterface = 2,
    kDispatchNoStub = 3,
    kDispatchNoMethod = 4,
    kDispatchIndexZero = 5,
    kDispatchHandlerFailed = 6,
};

class Stub {
public:
    Stub() = default;
    // Does not remove the stub from a module's table: owners stop the module
    // before they destroy its stubs.
    virtual ~Stub() = default;

    Stub(const Stub&) = delete;
    Stub& operator=(const Stub&) = delete;

    // The id of the most derived interface the stub serves.
    virtual uint64_t GetInterfaceID() = 0;
    // Handles one request; see tDispatchResult.
    virtual int32_t Dispatch(RPCPacket& packet) = 0;
    // Whether the request (its header read) is a call whose caller waits
    // for a reply. The server module drops such a request undispatched once
    // its caller has gone; a stub that cannot tell answers false, and its
    // requests run as they came.
    virtual bool ExpectsReply(const RPCPacket&) { return false; }

    ServerModule* GetServerModule() const { return serverModule_; }
    void SetServerModule(ServerModule* module) { serverModule_ = module; }

private:
    ServerModule* serverModule_ = nullptr;
};

}  // namespace KyDOF
