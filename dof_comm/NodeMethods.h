// The node interface's methods as types, generated from the method table:
// NodeMethodAt<N> for N = 0 to 140 carries the proxy side (Call, from the
// remote interface framework), the stub side (Handle, below, with the node's
// rules for short requests) and the table's columns (kName, kOperationName,
// kLookupStatus, ParamList). NodeDispatcher picks the handler by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dof_comm/DOF_KyNodeOperations.h"
#include "dof_comm/RecordCodec.h"

namespace KyDOF::Node {

struct NodeInterface {
    static constexpr uint64_t kInterfaceId = 0x3CB5F5A55B2ull;  // 4172013000114
    static constexpr uint16_t kDispatcherIndex = 3;
    using Target = DOF_KyNodeOperations;
    static Target* TargetOf(Stub& stub);  // the target of an SDOF_KyNode
};

// Reads the arguments of a node request. A value missing from a short
// request stays zero or empty, and so does everything after it; a sequence
// without its marker reads as empty and reading goes on behind its four
// bytes; a count larger than the bytes left ends the reading there, before
// anything is reserved for it. The reader reports the first fault.
class NodeRequestReader {
public:
    explicit NodeRequestReader(HReader& reader) : reader_(reader) {}

    template <class T>
    void Read(T& value)
    {
        if (stopped_)
            return;
        if constexpr (std::is_same_v<T, std::string>) {
            const bool failedBefore = reader_.Failed();
            reader_.ReadString(value);
            stopped_ = reader_.Failed() && !failedBefore;
        } else {
            DOF_RAZEV_Types::RecordReader fields(reader_);
            fields(value);
            stopped_ = fields.Status() == DOF_RAZEV_Types::tRecordRead::kTruncated ||
                       fields.Status() == DOF_RAZEV_Types::tRecordRead::kCountTooLarge;
        }
    }

private:
    HReader& reader_;
    bool stopped_ = false;
};

// The stub side of one method: reads the request as far as it goes, calls
// the node operation with every argument and output (outputs start at zero
// or empty, in-out values as received) and, for a two-way method, writes the
// outputs and the status behind the request's header and sends the reply on
// the request's connection. Depends only on the kind, the operation and the
// parameters, so methods 0 and 1 share one handler.
template <bool TwoWay, bool Status, auto Operation, class... Params>
struct NodeHandler {
    static bool Handle(DOF_KyNodeOperations& target, RPCPacket& packet)
    {
        Arguments values{};
        {
            RPCPacketReader reader(packet, true);
            NodeRequestReader request(reader);
            ReadAll(request, values, Indexes{});
        }
        if constexpr (!TwoWay) {
            Invoke(target, values);
            return true;
        } else {
            int32_t status = 0;
            if constexpr (Status)
                status = Invoke(target, values);
            else
                Invoke(target, values);
            RPCPacketWriter writer(packet);  // the request's header again, then the results
            WriteReply(writer, values, Indexes{});
            if constexpr (Status)
                writer.WriteInt32(status);
            if (writer.Failed() || packet.connection == nullptr)
                return false;
            return packet.connection->SendAndFlush(packet.Data(), static_cast<size_t>(packet.WritePos()));
        }
    }

private:
    using Arguments = std::tuple<typename Params::Value...>;
    using Indexes = std::index_sequence_for<Params...>;
    template <size_t I>
    using ParamAt = std::tuple_element_t<I, std::tuple<Params...>>;

    static auto Invoke(DOF_KyNodeOperations& target, Arguments& values)
    {
        return std::apply([&](auto&... v) { return std::invoke(Operation, target, v...); }, values);
    }

    template <size_t... I>
    static void ReadAll(NodeRequestReader& request, Arguments& values, std::index_sequence<I...>)
    {
        (
            [&] {
                if constexpr (ParamAt<I>::kInRequest)
                    request.Read(std::get<I>(values));
            }(),
            ...);
    }

    template <size_t... I>
    static void WriteReply(HWriter& writer, const Arguments& values, std::index_sequence<I...>)
    {
        (
            [&] {
                if constexpr (ParamAt<I>::kInReply)
                    WireWrite(writer, std::get<I>(values));
            }(),
            ...);
    }
};

template <uint16_t Number, class Kind, auto Operation, int32_t LookupStatus, class... Params>
struct NodeMethod : Method<NodeInterface, Number, Kind, Operation, Params...>,
                    NodeHandler<Kind::kTwoWay, Kind::kStatus, Operation, Params...> {
    using NodeHandler<Kind::kTwoWay, Kind::kStatus, Operation, Params...>::Handle;
    using MethodKind = Kind;
    using ParamList = std::tuple<Params...>;
    static constexpr int32_t kLookupStatus = LookupStatus;
};

// An operation that takes one more argument than the request carries, fixed
// by the method (the flag of methods 72 and 73).
template <auto Operation, auto Extra, class... A>
struct WithExtraArgument {
    static auto Call(DOF_KyNodeOperations& target, A... args) { return (target.*Operation)(args..., Extra); }
};

template <uint16_t Number>
struct NodeMethodAt;

#define KYNODE_DEFINE_METHOD(N, Name, Kind, Operation, Lookup, ...)                                      \
    template <>                                                                                          \
    struct NodeMethodAt<N>                                                                               \
        : NodeMethod<N, Kind,                                                                            \
                     static_cast<KindResult<Kind> (DOF_KyNodeOperations::*)(KYNODE_TYPES(__VA_ARGS__))>( \
                         &DOF_KyNodeOperations::Operation),                                              \
                     Lookup, __VA_ARGS__> {                                                              \
        static constexpr const char* kName = #Name;                                                      \
        static constexpr const char* kOperationName = #Operation;                                        \
    };
#define KYNODE_DEFINE_ADAPTED(N, Name, Kind, Operation, Extra, Lookup, ...)                                        \
    template <>                                                                                                    \
    struct NodeMethodAt<N>                                                                                         \
        : NodeMethod<N, Kind,                                                                                      \
                     &WithExtraArgument<&DOF_KyNodeOperations::Operation, Extra, KYNODE_TYPES(__VA_ARGS__)>::Call, \
                     Lookup, __VA_ARGS__> {                                                                        \
        static constexpr const char* kName = #Name;                                                                \
        static constexpr const char* kOperationName = #Operation;                                                  \
        static constexpr auto kExtra = Extra;                                                                      \
    };
DOF_KYNODE_METHODS(KYNODE_DEFINE_METHOD, KYNODE_DEFINE_METHOD, KYNODE_DEFINE_ADAPTED)
#undef KYNODE_DEFINE_METHOD
#undef KYNODE_DEFINE_ADAPTED

template <size_t... I>
auto MakeNodeDispatcher(std::index_sequence<I...>) -> InterfaceDispatcher<NodeInterface, NodeMethodAt<I>...>;

// Checks the interface id, then runs the handler of the method number.
using NodeDispatcher = decltype(MakeNodeDispatcher(std::make_index_sequence<kNodeMethodCount>{}));

}  // namespace KyDOF::Node
