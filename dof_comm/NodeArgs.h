// How the parameters of the node method table appear in C++ signatures: an
// input of plain type by value, any other input by constant reference, an
// output or in-out value by reference; and the result of each method kind.
#pragma once

#include <type_traits>

#include "dof_comm/NodeMethodTable.h"
#include "dof_comm/NodeParamMacros.h"

namespace KyDOF::Node {

template <class P>
struct ArgOf {
    using type = typename P::Value&;  // Out<T>, InOut<T>
};
template <class T>
struct ArgOf<In<T>> {
    using type = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;
};
template <class P>
using Arg = typename ArgOf<P>::type;

// int32 status for two-way methods, nothing for one-way methods.
template <class Kind>
using KindResult = std::conditional_t<Kind::kStatus, int32_t, void>;

}  // namespace KyDOF::Node
