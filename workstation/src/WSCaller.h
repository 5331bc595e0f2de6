// The caller of the request a thread dispatches now, for the checks of who
// may bind the workstation and who may report nodes; and the stubs that set
// it for the length of each dispatch.
#pragma once

#include <optional>

#include "framework/RPCPacket.h"
#include "platform/KySocketAddress.h"

// The peer whose request the calling thread dispatches; none outside a
// dispatch (a call this program makes itself, such as the start-up scan).
std::optional<KySocketAddress> WSCurrentCaller();

// Whether the address is one of this computer's (loopback or an adapter's).
bool WSIsLocalAddress(const KySocketAddress& address);

// Sets the current caller for its lifetime: the request's peer, loopback for
// a request of this process that came without a connection.
class WSCallerScope {
public:
    explicit WSCallerScope(const KyDOF::RPCPacket& packet);
    ~WSCallerScope();
    WSCallerScope(const WSCallerScope&) = delete;
    WSCallerScope& operator=(const WSCallerScope&) = delete;

private:
    std::optional<KySocketAddress> outer_;
};

// A generated stub that dispatches inside a WSCallerScope.
template <class StubBase>
class WSCallerStub : public StubBase {
public:
    using StubBase::StubBase;
    int32_t Dispatch(KyDOF::RPCPacket& packet) override
    {
        const WSCallerScope scope(packet);
        return StubBase::Dispatch(packet);
    }
};
