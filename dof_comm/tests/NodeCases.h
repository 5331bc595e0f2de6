// Test support for the node interface: the node peer program as a separate
// process, a client reaching it, and the per-method pieces that the
// generated cases are built from (arguments from a seed, the named proxy
// operation of each method, the expected outputs).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "dof_comm/nodepeer/NodePeerLink.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/KyTime.h"
#include "platform/tests/KyTestSettingsHome.h"

namespace KyDOF::Node {

// razevnodepeer with a settings folder of its own, and a client connected
// to it.
class NodePeer {
public:
    NodePeer() : process_({}, {"DODOREZE_HOME=" + home_.Folder()}, RAZEVNODEPEER_PATH)
    {
        const std::string line = process_.WaitForLine("PORT ");
        unsigned port = 0;
        unsigned multiPort = 0;
        if (std::sscanf(line.c_str(), "PORT %u %u", &port, &multiPort) == 2)
            client_ = std::make_unique<NodePeerClient>(static_cast<uint16_t>(port), static_cast<uint16_t>(multiPort));
    }
    bool Connected() const { return client_ != nullptr && client_->Connected(); }
    NodePeerClient& Client() { return *client_; }
    IDOF_KyNode& Node() { return client_->Node(); }
    NodePeerControlProxy& Control() { return client_->Control(); }
    ProbeProcess& Process() { return process_; }

private:
    KyTestSettingsHome home_;
    ProbeProcess process_;
    std::unique_ptr<NodePeerClient> client_;
};

template <uint16_t N>
using ArgumentsOf = typename NodeMethods::MethodAt<N>::Values;

template <uint16_t N>
inline constexpr bool kTwoWay = NodeMethods::MethodAt<N>::MethodKind::kTwoWay;
template <uint16_t N>
inline constexpr bool kAdapted = requires
{
    NodeMethods::MethodAt<N>::kExtra;
};
template <uint16_t N>
inline constexpr size_t kParamCount = std::tuple_size_v<typename NodeMethods::MethodAt<N>::ParamList>;

// Every value (outputs too) from the seed; a leading handle names an object
// of the recording node, or, with knownObject false, of no node it knows.
template <uint16_t N>
ArgumentsOf<N> MakeArguments(uint32_t seed, bool knownObject = true)
{
    ArgumentsOf<N> values;
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        ((std::get<I>(values) = Generated<std::tuple_element_t<I, ArgumentsOf<N>>>(seed + I)), ...);
    }
    (std::make_index_sequence<kParamCount<N>>{});
    if constexpr (std::is_same_v<std::tuple_element_t<0, ArgumentsOf<N>>, tRemoteHandleSpec>)
        std::get<0>(values) = tRemoteHandleSpec::Make(knownObject ? kFakeNodeId : kFakeNodeId + 1, 5, 6);
    return values;
}

// The proxy operation of method N by its name, with the values of a tuple.
template <uint16_t N>
auto CallProxy(IDOF_KyNode& proxy, ArgumentsOf<N>& values)
{
    return std::apply([&](auto&... args) { return NodeMethods::ProxyOperationAt<N>::Call(proxy, args...); }, values);
}

// The bytes the recording node records for a call with these values.
template <uint16_t N>
Bytes RecordedBytes(const ArgumentsOf<N>& values)
{
    Bytes bytes = std::apply(
        [](const auto&... args) { return RequestBytes<typename NodeMethods::MethodAt<N>::ParamList>(args...); },
        values);
    if constexpr (kAdapted<N>) {
        const Bytes extra = WireBytes(NodeMethods::MethodAt<N>::kExtra);
        bytes.insert(bytes.end(), extra.begin(), extra.end());
    }
    return bytes;
}

inline tString Wide(const char* text)
{
    tString wide;
    for (; *text != '\0'; ++text)
        wide.push_back(static_cast<char16_t>(*text));
    return wide;
}

// The calls the node recorded since the last look. Calls on the connection
// of the control proxy are all in; a call sent to all servers travels on
// the multicast connection and may come later: waits for one (5 s at most).
inline std::vector<RecordedCall> TakeCalls(NodePeerControlProxy& control, bool waitForOne)
{
    std::vector<RecordedCall> calls;
    for (int i = 0; i < 5000; ++i) {
        if (control.TakeCalls(calls) != 0 || !calls.empty() || !waitForOne)
            break;
        KySleepMilliseconds(1);
    }
    return calls;
}

// Expects the node to have recorded exactly one call, of method N's
// operation with these values.
template <uint16_t N>
void ExpectOneCall(NodePeerControlProxy& control, const ArgumentsOf<N>& values)
{
    const std::vector<RecordedCall> calls = TakeCalls(control, NodeMethods::MethodAt<N>::MethodKind::kMulti);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, Wide(NodeMethods::MethodAt<N>::kOperationName));
    EXPECT_EQ(calls[0].arguments, RecordedBytes<N>(values));
}

// Runs Case<N>::Run(args...) for every method number.
template <template <uint16_t> class Case, class... A>
void ForEveryMethod(A&... args)
{
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (Case<static_cast<uint16_t>(I)>::Run(args...), ...);
    }
    (std::make_index_sequence<NodeMethods::kMethodCount>{});
}

}  // namespace KyDOF::Node
