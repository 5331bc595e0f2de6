// Test support for stubs that read a short request as far as it goes: one
// method's request, sent raw, cut at every byte. A cut after a whole
// parameter must get the very reply of a whole request whose missing values
// are zero or empty; a cut anywhere else must still be answered (two-way) or
// served (one-way), and the connection must stay the one it was.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dof_comm/tests/MethodRoundTrip.h"
#include "framework/ClientModule.h"
#include "framework/RPCPacketWriter.h"

namespace CutRequests {

using Bytes = std::vector<uint8_t>;

// Sends method M's request with these argument bytes on the module; for a
// two-way method *reply gets what followed the reply's header. False when a
// two-way method got no reply (or the one-way send failed).
template <class M>
bool SendRaw(KyDOF::ClientModule& module, const Bytes& arguments, Bytes* reply)
{
    using Iface = typename KyDOF::MethodTraits<M>::Interface;
    KyDOF::RPCPacket packet(Iface::kInterfaceId, 0, M::kNumber, Iface::kDispatcherIndex);
    {
        KyDOF::RPCPacketWriter writer(packet);
        if (!arguments.empty())
            writer.WriteBytes(arguments.data(), arguments.size());
    }
    if constexpr (!M::MethodKind::kTwoWay) {
        return module.SendRequestNoResponse(packet);
    } else {
        if (!module.SendRequestWithResponse(packet, KyDOF::kShortReceiveWait))
            return false;
        reply->assign(packet.Data() + KyDOF::RPCPacket::kHeaderSize, packet.Data() + packet.WritePos());
        return true;
    }
}

// The request's argument bytes for these values, and where each parameter's
// bytes end.
template <class M>
Bytes RequestBytes(const typename M::Values& values, std::vector<size_t>* ends = nullptr)
{
    using Call = MethodRoundTrip::MethodCall<M>;
    Bytes bytes;
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (
            [&] {
                KyDOF::RPCPacket packet;
                {
                    KyDOF::RPCPacketWriter writer(packet);
                    using P = std::tuple_element_t<I, typename M::ParamList>;
                    if constexpr (P::kInRequest)
                        KyDOF::WireWrite(writer, std::get<I>(values));
                }
                bytes.insert(bytes.end(), packet.Data() + KyDOF::RPCPacket::kHeaderSize,
                             packet.Data() + packet.WritePos());
                if (ends != nullptr)
                    ends->push_back(bytes.size());
            }(),
            ...);
    }
    (std::make_index_sequence<Call::kCount>{});
    return bytes;
}

// The values with every parameter from position `kept` on zero or empty.
template <class M>
typename M::Values KeepFirst(const typename M::Values& values, size_t kept)
{
    typename M::Values result = values;
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        ((I >= kept ? (void)(std::get<I>(result) = std::tuple_element_t<I, typename M::Values>{}) : void()), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<typename M::Values>>{});
    return result;
}

// Method M's request from the seed, cut at every byte. `requests` counts the
// requests sent (each must reach the target once).
template <class M>
testing::AssertionResult CutAtEveryByte(KyDOF::ClientModule& module, uint32_t seed, int& requests)
{
    const typename M::Values values = MethodRoundTrip::MethodCall<M>::Arguments(seed, false);
    std::vector<size_t> ends;
    const Bytes whole = RequestBytes<M>(values, &ends);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const Bytes request(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        Bytes reply;
        ++requests;
        if (!SendRaw<M>(module, request, &reply))
            return testing::AssertionFailure() << "method " << M::kNumber << " cut at " << cut << ": no answer";
        // A cut after a whole parameter: the reply of the whole request with
        // the missing values zero or empty.
        size_t kept = 0;
        while (kept < ends.size() && ends[kept] <= cut)
            ++kept;
        const bool atBoundary = cut == 0 || (kept > 0 && ends[kept - 1] == cut);
        if (!M::MethodKind::kTwoWay || !atBoundary)
            continue;
        Bytes expected;
        ++requests;
        if (!SendRaw<M>(module, RequestBytes<M>(KeepFirst<M>(values, kept)), &expected))
            return testing::AssertionFailure() << "method " << M::kNumber << ": the whole request got no answer";
        if (reply != expected)
            return testing::AssertionFailure() << "method " << M::kNumber << " cut at " << cut << " (after " << kept
                                               << " parameters): the reply differs from the whole request's";
    }
    return testing::AssertionSuccess();
}

}  // namespace CutRequests
