// Test support for any remote interface built from a method table: one method
// called through a proxy and, with the same sample inputs, directly on a
// local object of the target's kind. What came back through proxy and stub
// must equal what the direct call gave: every output and in-out parameter,
// and the status. Also: a call that cannot be made returns -1 (status
// methods) and leaves every parameter as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

#include "dof_comm/RemoteMethod.h"
#include "dof_comm/tests/SampleValues.h"
#include "framework/HWriter.h"
#include "framework/Interface.h"

namespace MethodRoundTrip {

template <class M>
class MethodCall {
public:
    using Traits = KyDOF::MethodTraits<M>;
    using Kind = typename Traits::Kind;
    using Params = typename Traits::Parameters;
    using Values = typename M::Values;
    static constexpr std::size_t kCount = std::tuple_size_v<Params>;

    // Inputs and in-out values from the seed. Outputs start empty as the stub
    // starts them (direct call), or hold a value the call must replace.
    static Values Arguments(uint32_t seed, bool emptyOutputs)
    {
        return Build(seed, emptyOutputs, std::make_index_sequence<kCount>{});
    }

    static auto Remote(KyDOF::Interface& proxy, Values& values)
    {
        return std::apply([&](auto&... args) { return M::Call(proxy, args...); }, values);
    }

    template <class Target>
    static auto Direct(Target& target, Values& values)
    {
        return std::apply([&](auto&... args) { return std::invoke(Traits::kOperation, target, args...); }, values);
    }

    // The request's argument bytes for these values, as a proxy writes them.
    static void WriteRequest(HWriter& writer, const Values& values)
    {
        WriteInputs(writer, values, std::make_index_sequence<kCount>{});
    }

    // Index of the first parameter (of the reply's, or of all) that differs;
    // kCount when none does.
    static std::size_t FirstDifference(const Values& a, const Values& b, bool replyOnly)
    {
        return Differ(a, b, replyOnly, std::make_index_sequence<kCount>{});
    }

private:
    template <std::size_t I>
    using Param = std::tuple_element_t<I, Params>;

    template <std::size_t... I>
    static Values Build([[maybe_unused]] uint32_t seed, [[maybe_unused]] bool emptyOutputs, std::index_sequence<I...>)
    {
        Values values{};
        ((std::get<I>(values) = Param<I>::kInRequest ? SampleValues::Sample<typename Param<I>::Value>(seed + I)
                                : emptyOutputs       ? typename Param<I>::Value{}
                                                     : SampleValues::Sample<typename Param<I>::Value>(seed + 1000 + I)),
         ...);
        return values;
    }

    template <std::size_t... I>
    static void WriteInputs(HWriter& writer, const Values& values, std::index_sequence<I...>)
    {
        ((Param<I>::kInRequest ? KyDOF::WireWrite(writer, std::get<I>(values)) : void()), ...);
    }

    template <std::size_t... I>
    static std::size_t Differ(const Values& a, const Values& b, bool replyOnly, std::index_sequence<I...>)
    {
        std::size_t first = kCount;
        ((first == kCount && (Param<I>::kInReply || !replyOnly) && !(std::get<I>(a) == std::get<I>(b)) ? first = I
                                                                                                       : first),
         ...);
        return first;
    }
};

// The method called through the proxy and directly on `local`.
template <class M, class Target>
testing::AssertionResult RoundTrip(KyDOF::Interface& proxy, Target& local, uint32_t seed)
{
    using Call = MethodCall<M>;
    typename Call::Values remote = Call::Arguments(seed, false);
    typename Call::Values direct = Call::Arguments(seed, true);
    if constexpr (Call::Kind::kStatus) {
        const int32_t remoteStatus = Call::Remote(proxy, remote);
        const int32_t directStatus = Call::Direct(local, direct);
        if (remoteStatus != directStatus)
            return testing::AssertionFailure() << "method " << M::kNumber << " seed " << seed << ": status "
                                               << remoteStatus << ", expected " << directStatus;
    } else {
        Call::Remote(proxy, remote);
        Call::Direct(local, direct);
    }
    if constexpr (Call::Kind::kTwoWay) {
        const std::size_t differs = Call::FirstDifference(remote, direct, true);
        if (differs != Call::kCount)
            return testing::AssertionFailure() << "method " << M::kNumber << " seed " << seed << ": parameter "
                                               << differs << " differs from the direct call's";
    }
    return testing::AssertionSuccess();
}

// The method called through a proxy that cannot make the call.
template <class M>
testing::AssertionResult FailsLeavingArguments(KyDOF::Interface& proxy, uint32_t seed)
{
    using Call = MethodCall<M>;
    typename Call::Values values = Call::Arguments(seed, false);
    const typename Call::Values before = values;
    if constexpr (Call::Kind::kStatus) {
        const int32_t status = Call::Remote(proxy, values);
        if (status != KyDOF::kCallFailed)
            return testing::AssertionFailure() << "method " << M::kNumber << ": status " << status;
    } else {
        Call::Remote(proxy, values);
    }
    const std::size_t differs = Call::FirstDifference(values, before, false);
    if (differs != Call::kCount)
        return testing::AssertionFailure() << "method " << M::kNumber << ": parameter " << differs << " changed";
    return testing::AssertionSuccess();
}

}  // namespace MethodRoundTrip
