// The remote interface framework: one description per method generates both
// halves of a call, the proxy side (marshal, send, read the reply) and the
// stub side (read the request, call the local object, write and send the
// reply), so that writer, reader and sizes cannot drift apart.
//
// An interface is a struct with
//   static constexpr uint64_t kInterfaceId;      the id on the wire
//   static constexpr uint16_t kDispatcherIndex;  its depth in its chain (1, 2, ...)
//   using Target = ...;                          the local object the stub calls
//   static Target* TargetOf(KyDOF::Stub&);       that object, from a stub
// and each method is a KyDOF::Method<Interface, number, kind, &Target::Operation,
// parameters...>, the parameters tagged In<T>, Out<T> or InOut<T> in
// declaration order. Outputs travel back in the reply in declaration order,
// then the int32 status for the kinds that have one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dof_comm/WireValue.h"
#include "framework/ClientModule.h"
#include "framework/Connection.h"
#include "framework/Interface.h"
#include "framework/RPCPacket.h"
#include "framework/RPCPacketReader.h"
#include "framework/RPCPacketWriter.h"
#include "framework/Stub.h"

namespace KyDOF {

// Parameter direction. In travels in the request only; Out in the reply only
// (the stub starts it at zero or empty); InOut in both.
template <class T>
struct In {
    using Value = T;
    using Ref = const T&;
    static constexpr bool kInRequest = true;
    static constexpr bool kInReply = false;
};
template <class T>
struct Out {
    using Value = T;
    using Ref = T&;
    static constexpr bool kInRequest = false;
    static constexpr bool kInReply = true;
};
template <class T>
struct InOut {
    using Value = T;
    using Ref = T&;
    static constexpr bool kInRequest = true;
    static constexpr bool kInReply = true;
};

// Method kinds.
struct OneWay {  // no reply; to the paired server
    static constexpr bool kTwoWay = false;
    static constexpr bool kStatus = false;
    static constexpr bool kMulti = false;
};
struct OneWayMulti {  // no reply; to every server of the service (multicast)
    static constexpr bool kTwoWay = false;
    static constexpr bool kStatus = false;
    static constexpr bool kMulti = true;
};
struct TwoWay {  // reply with outputs only
    static constexpr bool kTwoWay = true;
    static constexpr bool kStatus = false;
    static constexpr bool kMulti = false;
};
struct TwoWayStatus {  // reply with outputs and an int32 status
    static constexpr bool kTwoWay = true;
    static constexpr bool kStatus = true;
    static constexpr bool kMulti = false;
};

// Status of a two-way call that was not made or got no usable reply.
inline constexpr int32_t kCallFailed = -1;

template <class Iface, uint16_t Number, class Kind, auto Operation, class... Params>
struct Method {
    static constexpr uint16_t kNumber = Number;
    using Target = typename Iface::Target;
    using Result = std::conditional_t<Kind::kStatus, int32_t, void>;
    using Values = std::tuple<typename Params::Value...>;
    using Indexes = std::index_sequence_for<Params...>;

    // Proxy side. Returns the remote status (kCallFailed when the call was
    // not made or got no complete reply); outputs change only on success.
    static Result Call(Interface& proxy, typename Params::Ref... args)
    {
        ClientModule* module = proxy.GetClientModule();
        if (module == nullptr || proxy.GetObjectIndex() == -1 ||
            (module->GetLocalServerModule() != nullptr && proxy.GetLocalStub() == nullptr))
            return Failed();
        RPCPacket packet(Iface::kInterfaceId, static_cast<uint32_t>(proxy.GetObjectIndex()), Number,
                         Iface::kDispatcherIndex);
        {
            RPCPacketWriter writer(packet);
            (WriteRequest<Params>(writer, args), ...);
            if (writer.Failed())
                return Failed();
        }
        if constexpr (!Kind::kTwoWay) {
            if constexpr (Kind::kMulti)
                module->SendRequestMulti(packet);
            else
                module->SendRequestNoResponse(packet);
            return;
        } else {
            if (!module->SendRequestWithResponse(packet, false))
                return Failed();
            return ReadReply(packet, Indexes{}, args...);
        }
    }

    // Stub side: true when the method ran and, for a two-way method, its
    // reply went out. A request too short for its arguments is refused
    // before the target is called.
    static bool Handle(Target& target, RPCPacket& packet)
    {
        Values values{};
        {
            RPCPacketReader reader(packet, true);
            ReadRequest(reader, values, Indexes{});
            if (reader.Failed())
                return false;
        }
        if constexpr (!Kind::kTwoWay) {
            std::apply([&](auto&... v) { std::invoke(Operation, target, v...); }, values);
            return true;
        } else {
            int32_t status = 0;
            if constexpr (Kind::kStatus)
                status = std::apply(
                    [&](auto&... v) { return static_cast<int32_t>(std::invoke(Operation, target, v...)); }, values);
            else
                std::apply([&](auto&... v) { std::invoke(Operation, target, v...); }, values);
            RPCPacketWriter writer(packet);  // the same header, then the results
            WriteReply(writer, values, Indexes{});
            if constexpr (Kind::kStatus)
                writer.WriteInt32(status);
            if (writer.Failed() || packet.connection == nullptr)
                return false;
            return packet.connection->SendAndFlush(packet.Data(), static_cast<size_t>(packet.WritePos()));
        }
    }

private:
    static Result Failed()
    {
        if constexpr (Kind::kStatus)
            return kCallFailed;
    }

    template <class P>
    static void WriteRequest(HWriter& writer, const typename P::Value& value)
    {
        if constexpr (P::kInRequest)
            WireWrite(writer, value);
    }

    template <size_t... I>
    static void ReadRequest(HReader& reader, Values& values, std::index_sequence<I...>)
    {
        ((std::tuple_element_t<I, std::tuple<Params...>>::kInRequest ? WireRead(reader, std::get<I>(values)) : void()),
         ...);
    }

    template <size_t... I>
    static void WriteReply(HWriter& writer, const Values& values, std::index_sequence<I...>)
    {
        ((std::tuple_element_t<I, std::tuple<Params...>>::kInReply ? WireWrite(writer, std::get<I>(values)) : void()),
         ...);
    }

    template <size_t... I>
    static Result ReadReply(RPCPacket& packet, std::index_sequence<I...>, typename Params::Ref... args)
    {
        Values results{};
        RPCPacketReader reader(packet, true);
        ((std::tuple_element_t<I, std::tuple<Params...>>::kInReply ? WireRead(reader, std::get<I>(results)) : void()),
         ...);
        int32_t status = 0;
        if constexpr (Kind::kStatus)
            reader.ReadInt32(status);
        if (reader.Failed())
            return Failed();
        (Commit<std::tuple_element_t<I, std::tuple<Params...>>>(args, std::get<I>(results)), ...);
        if constexpr (Kind::kStatus)
            return status;
    }

    template <class P>
    static void Commit(typename P::Ref out, typename P::Value& result)
    {
        if constexpr (P::kInReply)
            out = std::move(result);
    }
};

// Dispatcher of one interface: checks the interface id, picks the handler by
// method number from a jump table and runs it. Methods are listed in number
// order, 0 upward.
template <class Iface, class... Methods>
struct InterfaceDispatcher {
    using Target = typename Iface::Target;
    using Handler = bool (*)(Target&, RPCPacket&);

    static constexpr uint16_t kMethodCount = sizeof...(Methods);

    static int32_t Dispatch(Stub& stub, RPCPacket& packet)
    {
        if (packet.interfaceId != Iface::kInterfaceId)
            return kDispatchWrongInterface;
        if (packet.methodNumber >= kMethodCount)
            return kDispatchNoMethod;
        Target* target = Iface::TargetOf(stub);
        if (target == nullptr)
            return kDispatchHandlerFailed;
        return kHandlers[packet.methodNumber](*target, packet) ? kDispatchHandled : kDispatchHandlerFailed;
    }

private:
    static constexpr Handler kHandlers[] = {&Methods::Handle...};

    static constexpr bool NumberedInOrder()
    {
        uint16_t expected = 0;
        return ((Methods::kNumber == expected++) && ...);
    }
    static_assert(NumberedInOrder(), "methods must be listed in number order from 0");
};

using DispatchFunction = int32_t (*)(Stub&, RPCPacket&);

// Dispatcher table of a stub class: entry 0 is a placeholder (5), entry k the
// dispatcher of the interface at depth k of the class's chain. Picks the entry
// by the packet's dispatcher index.
template <DispatchFunction... Chain>
struct DispatcherTable {
    static constexpr size_t kSize = sizeof...(Chain) + 1;

    static int32_t Dispatch(Stub& stub, RPCPacket& packet)
    {
        if (packet.dispatcherIndex >= kSize)
            return kDispatchIndexOutOfRange;
        return kEntries[packet.dispatcherIndex](stub, packet);
    }

private:
    static int32_t Placeholder(Stub&, RPCPacket&) { return kDispatchIndexZero; }
    static constexpr DispatchFunction kEntries[] = {&Placeholder, Chain...};
};

}  // namespace KyDOF
