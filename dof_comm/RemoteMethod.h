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
//   static constexpr tShortRequest kShortRequests;  optional, kRefuse when absent
// and each method is a KyDOF::Method<Interface, number, kind, &Target::Operation,
// parameters...>, the parameters tagged In<T>, Out<T> or InOut<T> in
// declaration order. Outputs travel back in the reply in declaration order,
// then the int32 status for the kinds that have one. The interfaces of this
// library are written as descriptions (dof_comm/interfaces/*.iface) from
// which all of this is generated.
//
// Arguments are read into storage that each thread keeps per method and side
// (a nested call on the same thread gets a fresh set), so that a steady
// stream of calls allocates nothing: texts and sequences are read into the
// objects of the call before, reusing their storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dof_comm/RecordCodec.h"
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
    static constexpr bool kAtOnce = false;
};
// No reply; to the paired server, leaving at once with what was queued
// before it: a request that gathers values itself (a batch) gains nothing
// from waiting for the connection's flush.
struct OneWayAtOnce {
    static constexpr bool kTwoWay = false;
    static constexpr bool kStatus = false;
    static constexpr bool kMulti = false;
    static constexpr bool kAtOnce = true;
};
struct OneWayMulti {  // no reply; to every server of the service (multicast)
    static constexpr bool kTwoWay = false;
    static constexpr bool kStatus = false;
    static constexpr bool kMulti = true;
    static constexpr bool kAtOnce = false;
};
struct TwoWay {  // reply with outputs only
    static constexpr bool kTwoWay = true;
    static constexpr bool kStatus = false;
    static constexpr bool kMulti = false;
    static constexpr bool kAtOnce = false;
};
struct TwoWayStatus {  // reply with outputs and an int32 status
    static constexpr bool kTwoWay = true;
    static constexpr bool kStatus = true;
    static constexpr bool kMulti = false;
    static constexpr bool kAtOnce = false;
};

// Status of a two-way call that was not made or got no usable reply.
inline constexpr int32_t kCallFailed = -1;

// How a stub reads a request that ends before its last argument.
enum class tShortRequest {
    // The method is not run; the dispatcher answers kDispatchHandlerFailed.
    kRefuse,
    // Read as far as it goes: the value the request ends in and every value
    // after it are zero or empty, a sequence without its marker is empty and
    // reading goes on behind its four bytes, a sequence count larger than
    // the bytes left ends the reading there. The method runs and replies.
    kReadAsFarAsItGoes,
};

// The int32 status for the kinds that send one, else nothing.
template <class Kind>
using KindResult = std::conditional_t<Kind::kStatus, int32_t, void>;

template <class Iface>
constexpr tShortRequest ShortRequestsOf()
{
    if constexpr (requires { Iface::kShortRequests; })
        return Iface::kShortRequests;
    else
        return tShortRequest::kRefuse;
}

// Where the call's values live while it runs: the calling thread's own set
// for Owner, or a fresh set while that one is in use further up the stack.
template <class Owner, class Values>
class ArgumentLease {
public:
    ArgumentLease() : slot_(ThisThread())
    {
        if (slot_.busy)
            nested_ = std::make_unique<Values>();
        else
            slot_.busy = true;
    }
    ~ArgumentLease()
    {
        if (nested_ == nullptr)
            slot_.busy = false;
    }
    ArgumentLease(const ArgumentLease&) = delete;
    ArgumentLease& operator=(const ArgumentLease&) = delete;

    Values& Get() { return nested_ != nullptr ? *nested_ : slot_.values; }

private:
    struct Slot {
        Values values{};
        bool busy = false;
    };
    static Slot& ThisThread()
    {
        thread_local Slot slot;
        return slot;
    }

    Slot& slot_;
    std::unique_ptr<Values> nested_;
};

// Whether the receive wait of a two-way call is the short or the long one.
inline constexpr bool kShortReceiveWait = false;

template <class Iface, uint16_t Number, class Kind, auto Operation, class... Params>
struct Method {
    static constexpr uint16_t kNumber = Number;
    // The target operation: a member of Target, or a function taking the
    // target first.
    static constexpr auto kOperation = Operation;
    using Target = typename Iface::Target;
    using Result = KindResult<Kind>;
    using Values = std::tuple<typename Params::Value...>;
    using MethodKind = Kind;
    using ParamList = std::tuple<Params...>;
    using Indexes = std::index_sequence_for<Params...>;

    static constexpr tShortRequest kShortRequests = ShortRequestsOf<Iface>();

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
            else if constexpr (Kind::kAtOnce)
                module->SendRequestAtOnce(packet);
            else
                module->SendRequestNoResponse(packet);
            return;
        } else {
            if (!module->SendRequestWithResponse(packet, kShortReceiveWait))
                return Failed();
            return ReadReply(packet, Indexes{}, args...);
        }
    }

    // Stub side: true when the method ran and, for a two-way method, its
    // reply went out. A request too short for its arguments is read as the
    // interface's tShortRequest says. Outputs start zero or empty, in-out
    // values as the request carried them.
    static bool Handle(Target& target, RPCPacket& packet)
    {
        ArgumentLease<Method, Values> lease;
        Values& values = lease.Get();
        {
            RPCPacketReader packetReader(packet, RPCPacketReader::kFromArguments);
            DOF_RAZEV_Types::RecordReader reader(packetReader);
            ReadRequest(reader, values, Indexes{});
            if (kShortRequests == tShortRequest::kRefuse && packetReader.Failed())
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
    template <size_t I>
    using ParamAt = std::tuple_element_t<I, std::tuple<Params...>>;
    struct ReplySide;  // the proxy's storage, apart from the stub's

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
    static void ReadRequest(DOF_RAZEV_Types::RecordReader& reader, Values& values, std::index_sequence<I...>)
    {
        (
            [&] {
                if constexpr (ParamAt<I>::kInRequest) {
                    DOF_RAZEV_Types::EmptyTexts(std::get<I>(values));
                    reader(std::get<I>(values));
                } else {
                    DOF_RAZEV_Types::ResetValue(std::get<I>(values));
                }
            }(),
            ...);
    }

    template <size_t... I>
    static void WriteReply(HWriter& writer, const Values& values, std::index_sequence<I...>)
    {
        (
            [&] {
                if constexpr (ParamAt<I>::kInReply)
                    WireWrite(writer, std::get<I>(values));
            }(),
            ...);
    }

    template <size_t... I>
    static Result ReadReply(RPCPacket& packet, std::index_sequence<I...>, typename Params::Ref... args)
    {
        ArgumentLease<ReplySide, Values> lease;
        Values& results = lease.Get();
        RPCPacketReader packetReader(packet, RPCPacketReader::kFromArguments);
        DOF_RAZEV_Types::RecordReader reader(packetReader);
        (
            [&] {
                if constexpr (ParamAt<I>::kInReply) {
                    DOF_RAZEV_Types::EmptyTexts(std::get<I>(results));
                    reader(std::get<I>(results));
                }
            }(),
            ...);
        int32_t status = 0;
        if constexpr (Kind::kStatus)
            reader(status);
        if (packetReader.Failed())
            return Failed();
        (Commit<ParamAt<I>>(args, std::get<I>(results)), ...);
        if constexpr (Kind::kStatus)
            return status;
    }

    // The result goes to the caller's object and the caller's old value to
    // the storage, so that both keep their capacity for the next call.
    template <class P>
    static void Commit(typename P::Ref out, typename P::Value& result)
    {
        if constexpr (P::kInReply) {
            using std::swap;
            swap(out, result);
        }
    }
};

// The names in which generated method descriptions are written.
namespace MethodTerms {
using KyDOF::In;
using KyDOF::InOut;
using KyDOF::Out;
}  // namespace MethodTerms

// An operation called with one more argument than the request carries, fixed
// by the method (methods that differ only in a flag).
template <class>
struct MemberOf;
template <class R, class C, class... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};
template <auto Operation, auto Fixed, class... A>
struct WithFixedLastArgument {
    static auto Call(typename MemberOf<decltype(Operation)>::Class& target, A... args)
    {
        return (target.*Operation)(args..., Fixed);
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

    // Whether the request names a method of this interface whose caller
    // waits for a reply.
    static bool ExpectsReply(const RPCPacket& packet)
    {
        return packet.interfaceId == Iface::kInterfaceId && packet.methodNumber < kMethodCount &&
               kTwoWay[packet.methodNumber];
    }

private:
    static constexpr Handler kHandlers[] = {&Methods::Handle...};
    static constexpr bool kTwoWay[] = {Methods::MethodKind::kTwoWay...};

    static constexpr bool NumberedInOrder()
    {
        uint16_t expected = 0;
        return ((Methods::kNumber == expected++) && ...);
    }
    static_assert(NumberedInOrder(), "methods must be listed in number order from 0");
};

using DispatchFunction = int32_t (*)(Stub&, RPCPacket&);
using ReplyFunction = bool (*)(const RPCPacket&);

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

// The same chain asked whether a request's caller waits for a reply (the
// InterfaceDispatcher::ExpectsReply of each depth); a dispatcher index that
// names no interface answers false.
template <ReplyFunction... Chain>
struct ReplyTable {
    static bool ExpectsReply(const RPCPacket& packet)
    {
        return packet.dispatcherIndex >= 1 && packet.dispatcherIndex <= sizeof...(Chain) &&
               kEntries[packet.dispatcherIndex - 1](packet);
    }

private:
    static constexpr ReplyFunction kEntries[] = {Chain...};
};

// The target stub of a chain of interfaces. Every level keeps the target
// pointer as its own type: the targets of a chain derive virtually from the
// targets below them, so a level never casts a base pointer down; SetTarget
// of the most derived level sets every level, each converting upward.
template <class Target, class Base = Stub>
class ChainStub : public Base {
public:
    explicit ChainStub(Target* target = nullptr) : Base(target), target_(target) {}

    Target* GetTarget() const { return target_; }
    // Set by the object the stub serves before the stub is registered.
    void SetTarget(Target* target)
    {
        Base::SetTarget(target);
        target_ = target;
    }

private:
    Target* target_;
};

template <class Target>
class ChainStub<Target, Stub> : public Stub {
public:
    explicit ChainStub(Target* target = nullptr) : target_(target) {}

    Target* GetTarget() const { return target_; }
    void SetTarget(Target* target) { target_ = target; }

private:
    Target* target_;
};

// What a method description was made of, for code that walks an interface
// (tests, tools).
template <class M>
struct MethodTraits;
template <class Iface, uint16_t Number, class KindT, auto Op, class... Params>
struct MethodTraits<Method<Iface, Number, KindT, Op, Params...>> {
    using Interface = Iface;
    using Kind = KindT;
    using Parameters = std::tuple<Params...>;
    static constexpr uint16_t kNumber = Number;
    static constexpr auto kOperation = Op;
};

// The methods of a dispatcher, in number order, for code that walks an
// interface.
template <class Dispatcher>
struct DispatcherMethods;
template <class Iface, class... Methods>
struct DispatcherMethods<InterfaceDispatcher<Iface, Methods...>> {
    using List = std::tuple<Methods...>;
    // Calls visit.template operator()<M>() for every method M in order.
    template <class Visit>
    static void ForEach(Visit&& visit)
    {
        (visit.template operator()<Methods>(), ...);
    }
};

}  // namespace KyDOF
