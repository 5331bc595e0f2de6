/*
 * Remembers, per thread, whose request is being dispatched, and tells whether an address belongs
 * to this computer.
 */
#include "WSCaller.h"

#include <vector>

#include "framework/Connection.h"
#include "platform/KyNetworkAdapter.h"

namespace {

thread_local std::optional<KySocketAddress> t_caller;

}  // namespace

std::optional<KySocketAddress> WSCurrentCaller()
{
    return t_caller;
}

bool WSIsLocalAddress(const KySocketAddress& address)
{
    if (address.GetFamily() != AF_INET)
        return false;
    if (address.ToString(false).rfind("127.", 0) == 0)
        return true;
    std::vector<KyNetworkAdapter> adapters;
    KyGetNetworkAdapters(adapters);
    for (const KyNetworkAdapter& adapter : adapters) {
        // An adapter address of zero is skipped, so it can't match a caller address of zero.
        if (adapter.address.GetAddress() != 0 && adapter.address.GetAddress() == address.GetAddress())
            return true;
    }
    return false;
}

WSCallerScope::WSCallerScope(const KyDOF::RPCPacket& packet) : outer_(t_caller)
{
    t_caller = packet.connection != nullptr ? packet.connection->GetPeerAddress() : KySocketAddress(127, 0, 0, 1);
}

WSCallerScope::~WSCallerScope()
{
    // Restoring the outer value, not clearing it, keeps a dispatch nested in another from losing
    // the outer caller.
    t_caller = outer_;
}
