// Generators that turn the one method table of a remote interface into its
// target operations, its method descriptions (KyDOF::Method), its dispatcher
// and its proxy operations, so that the proxy, the stub and the local object
// always agree on numbers, kinds and parameters.
//
// A table is an X-macro with one row per method, in number order from 0:
//
//   #define MY_METHODS(X, S)
//       X(S, 0, GetThing, TwoWay, In<int32_t>, Out<tString>)
//       X(S, 1, Poke, OneWay, In<std::string>)
// (with the usual line continuations).
//
// S is the table's namespace. Inside it the parameter and kind names of the
// table (In, Out, InOut, OneWay, TwoWay, ...) are visible, and it holds a
// struct Description (kInterfaceId, kDispatcherIndex, Target, TargetOf) as
// RemoteMethod.h asks. A parameter type may not contain a bare comma.
//
// Order of use (see AttributeInterface.h):
//   namespace S { using namespace KyDOF::MethodTableTerms;
//                 namespace Signatures { MY_METHODS(KYDOF_SIGNATURE, S) } }
//   class Target { ... MY_METHODS(KYDOF_TARGET_OPERATION, S) };
//   namespace S { struct Description {...};
//                 MY_METHODS(KYDOF_METHOD_TYPE, S)
//                 using Dispatcher = KyDOF::InterfaceDispatcher<Description MY_METHODS(KYDOF_METHOD_LIST, S)>; }
//   class Proxy : public KyDOF::Interface { ... MY_METHODS(KYDOF_PROXY_OPERATION, S) };
#pragma once

#include <concepts>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dof_comm/RemoteMethod.h"

namespace KyDOF {

// The names a method table is written in.
namespace MethodTableTerms {
using KyDOF::In;
using KyDOF::InOut;
using KyDOF::OneWay;
using KyDOF::OneWayMulti;
using KyDOF::Out;
using KyDOF::TwoWay;
using KyDOF::TwoWayStatus;
}  // namespace MethodTableTerms

// How the target operation takes a parameter: an input scalar by value, any
// other input by constant reference, an output or in-out by reference.
template <class P>
using OperationParameter = std::conditional_t<
    P::kInReply, typename P::Value&,
    std::conditional_t<std::is_scalar_v<typename P::Value>, typename P::Value, const typename P::Value&>>;

// The function type of the target operation behind a method: the int32
// status for the kinds that send one, else nothing.
template <class Kind, class... Params>
using OperationSignature = std::conditional_t<Kind::kStatus, int32_t, void>(OperationParameter<Params>...);

// What a method description was made of, for code that walks a table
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

// The methods of a dispatcher, in number order, for code that walks a table.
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

// Inside namespace S::Signatures: the function type of each target operation.
#define KYDOF_SIGNATURE(S, Number, Name, Kind, ...) \
    using Name = ::KyDOF::OperationSignature<Kind __VA_OPT__(, ) __VA_ARGS__>;

// Inside the target class: one pure virtual operation per method.
#define KYDOF_TARGET_OPERATION(S, Number, Name, Kind, ...) virtual S::Signatures::Name Name = 0;

// Inside a target class that answers every method itself: one virtual
// operation per method, defined by the class and open to overriding.
#define KYDOF_TARGET_VIRTUAL_OPERATION(S, Number, Name, Kind, ...) virtual S::Signatures::Name Name;

// Inside namespace S, after the target class: the method descriptions.
#define KYDOF_METHOD_TYPE(S, Number, Name, Kind, ...) \
    using Name =                                      \
        ::KyDOF::Method<S::Description, Number, Kind, &S::Description::Target::Name __VA_OPT__(, ) __VA_ARGS__>;

// After InterfaceDispatcher<S::Description: the method descriptions as a list.
#define KYDOF_METHOD_LIST(S, Number, Name, Kind, ...) , S::Name

// Inside the proxy class: one operation per method, taking exactly what the
// method description's Call takes (outputs as non-constant references) and
// returning its result (the status, or nothing).
#define KYDOF_PROXY_OPERATION(S, Number, Name, Kind, ...)                        \
    template <class... A>                                                        \
    requires std::invocable<decltype(&S::Name::Call), ::KyDOF::Interface&, A...> \
    auto Name(A&&... args)                                                       \
    {                                                                            \
        return S::Name::Call(*this, std::forward<A>(args)...);                   \
    }
