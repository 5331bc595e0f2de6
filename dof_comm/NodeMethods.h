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
    static constexpr tShortRequest kShortRequests = tShortRequest::kReadAsFarAsItGoes;
};

template <uint16_t Number, class Kind, auto Operation, int32_t LookupStatus, class... Params>
struct NodeMethod : Method<NodeInterface, Number, Kind, Operation, Params...> {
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
