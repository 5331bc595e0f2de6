// Requests that the node stub must survive, sent raw to razevnodepeer: cut
// short, with sequence counts larger than the request, with a wrong sequence
// marker, or naming no method or interface of the stub. A short request is
// read as far as it goes: the missing values reach the node as zero or empty,
// and a two-way method still answers; nothing breaks the connection.
#include <gtest/gtest.h>

#include "dof_comm/tests/NodeCases.h"

using namespace KyDOF;
using namespace KyDOF::Node;

namespace {

constexpr int32_t kScriptedStatus = 7;

template <class T>
struct IsSequence : std::false_type {};
template <class E>
struct IsSequence<std::vector<E>> : std::true_type {};

// The values as the node should receive them from a request that carries
// the first `kept` parameters of `sent`: those, then zeros and empties.
template <uint16_t N>
ArgumentsOf<N> KeepFirst(const ArgumentsOf<N>& sent, size_t kept)
{
    ArgumentsOf<N> values;
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        ((std::get<I>(values) =
              (I < kept && std::tuple_element_t<I, typename NodeMethods::MethodAt<N>::ParamList>::kInRequest)
                  ? std::get<I>(sent)
                  : std::tuple_element_t<I, ArgumentsOf<N>>{}),
         ...);
    }
    (std::make_index_sequence<kParamCount<N>>{});
    return values;
}

template <uint16_t N>
Bytes RequestPrefix(const ArgumentsOf<N>& values, size_t kept)
{
    return std::apply(
        [&](const auto&... args) {
            return SideBytes<typename NodeMethods::MethodAt<N>::ParamList, tSide::kRequest>(kept, args...);
        },
        values);
}

// The reply of a node that received `received` and set no output.
template <uint16_t N>
Bytes ExpectedReply(const ArgumentsOf<N>& received)
{
    using M = NodeMethods::MethodAt<N>;
    const bool known = std::apply([](const auto&... args) { return NamesKnownObject<M>(args...); }, received);
    Bytes reply = std::apply(
        [](const auto&... args) { return SideBytes<typename M::ParamList, tSide::kReply>(sizeof...(args), args...); },
        received);
    const Bytes status = WireBytes(known ? kScriptedStatus : M::kLookupStatus);
    reply.insert(reply.end(), status.begin(), status.end());
    return reply;
}

// Sends method N's request with these argument bytes; for a two-way method
// returns the reply's bytes after the header (empty when none came).
template <uint16_t N>
Bytes SendRaw(NodePeer& peer, const Bytes& arguments, bool* replied = nullptr)
{
    RPCPacket packet(NodeMethods::Description::kInterfaceId, 0, N, NodeMethods::Description::kDispatcherIndex);
    {
        RPCPacketWriter writer(packet);
        if (!arguments.empty())
            writer.WriteBytes(arguments.data(), arguments.size());
    }
    if constexpr (!kTwoWay<N>) {
        peer.Client().Module().SendRequestNoResponse(packet);
        return {};
    } else {
        const bool ok = peer.Client().Module().SendRequestWithResponse(packet, false);
        if (replied != nullptr)
            *replied = ok;
        if (!ok)
            return {};
        return Bytes(packet.Data() + RPCPacket::kHeaderSize, packet.Data() + packet.WritePos());
    }
}

// A request that carries only the first `kept` parameters.
template <uint16_t N>
void ExpectCutRequestAnswered(NodePeer& peer, const ArgumentsOf<N>& sent, size_t kept)
{
    SCOPED_TRACE("parameters kept: " + std::to_string(kept));
    const ArgumentsOf<N> received = KeepFirst<N>(sent, kept);
    bool replied = false;
    const Bytes reply = SendRaw<N>(peer, RequestPrefix<N>(sent, kept), &replied);
    if constexpr (kTwoWay<N>) {
        EXPECT_TRUE(replied);
        EXPECT_EQ(reply, ExpectedReply<N>(received));
    }
    ExpectOneCall<N>(peer.Control(), received);
}

template <uint16_t N>
struct CutRequests {
    static void Run(NodePeer& peer)
    {
        SCOPED_TRACE(std::string("method ") + std::to_string(N) + " " + NodeMethods::MethodAt<N>::kName);
        ASSERT_EQ(peer.Control().ApplyScript(kLeaveOutputs, kScriptedStatus, 0), 0);
        const ArgumentsOf<N> sent = MakeArguments<N>(2000u * N + 3);
        ExpectCutRequestAnswered<N>(peer, sent, 0);  // the header alone
        if constexpr (kParamCount < N >> 1)
            ExpectCutRequestAnswered<N>(peer, sent, kParamCount<N> - 1);  // the last parameter missing

        // Cut inside the last value: the node is called and a two-way
        // method answers with the scripted status.
        Bytes request = RequestPrefix<N>(sent, kParamCount<N>);
        if (request.empty())
            return;
        request.pop_back();
        bool replied = false;
        const Bytes reply = SendRaw<N>(peer, request, &replied);
        if constexpr (kTwoWay<N>) {
            EXPECT_TRUE(replied);
            ASSERT_GE(reply.size(), 4u);
            const Bytes status(reply.end() - 4, reply.end());
            EXPECT_TRUE(status == WireBytes(kScriptedStatus) ||
                        status == WireBytes(NodeMethods::MethodAt<N>::kLookupStatus));
        }
        EXPECT_EQ(TakeCalls(peer.Control(), NodeMethods::MethodAt<N>::MethodKind::kMulti).size(), 1u);
    }
};

// Every sequence of the request in turn announces 0xFFFFFFF0 elements: the
// count is refused before anything is reserved, the sequence and everything
// after it reach the node empty or zero, and a two-way method answers.
template <uint16_t N>
struct OversizedCounts {
    static void Run(NodePeer& peer)
    {
        using M = NodeMethods::MethodAt<N>;
        SCOPED_TRACE(std::string("method ") + std::to_string(N) + " " + M::kName);
        ASSERT_EQ(peer.Control().ApplyScript(kLeaveOutputs, kScriptedStatus, 0), 0);
        const ArgumentsOf<N> sent = MakeArguments<N>(3000u * N + 5);
        const Bytes whole = RequestPrefix<N>(sent, kParamCount<N>);
        [&]<size_t... I>(std::index_sequence<I...>)
        {
            (
                [&] {
                    using P = std::tuple_element_t<I, typename M::ParamList>;
                    if constexpr (P::kInRequest && IsSequence<typename P::Value>::value) {
                        SCOPED_TRACE("sequence at position " + std::to_string(I));
                        Bytes request = RequestPrefix<N>(sent, I);
                        const size_t at = request.size();
                        const Bytes header = WireBytes(kSequenceMarker, uint32_t{0xFFFFFFF0u});
                        request.insert(request.end(), header.begin(), header.end());
                        request.insert(request.end(), whole.begin() + static_cast<std::ptrdiff_t>(at) + 8, whole.end());
                        const ArgumentsOf<N> received = KeepFirst<N>(sent, I);
                        bool replied = false;
                        const Bytes reply = SendRaw<N>(peer, request, &replied);
                        if constexpr (kTwoWay<N>) {
                            EXPECT_TRUE(replied);
                            EXPECT_EQ(reply, ExpectedReply<N>(received));
                        }
                        ExpectOneCall<N>(peer.Control(), received);
                    }
                }(),
                ...);
        }
        (std::make_index_sequence<kParamCount<N>>{});
    }
};

TEST(NodeRequestTest, EveryMethodAnswersARequestCutShortAndTheConnectionStays)
{
    NodePeer peer;
    ASSERT_TRUE(peer.Connected());
    ForEveryMethod<CutRequests>(peer);
}

TEST(NodeRequestTest, ASequenceCountBeyondTheRequestEndsTheReadingThere)
{
    NodePeer peer;
    ASSERT_TRUE(peer.Connected());
    ForEveryMethod<OversizedCounts>(peer);
}

TEST(NodeRequestTest, AWrongSequenceMarkerReadsAsAnEmptySequenceAndGetsTheFullAnswer)
{
    NodePeer peer;
    ASSERT_TRUE(peer.Connected());
    ASSERT_EQ(peer.Control().ApplyScript(kLeaveOutputs, 0, 0), 0);
    // count 0, the empty sequence 00 53 45 51 00 00 00 00, status 0
    const Bytes fullAnswer = {0, 0, 0, 0, 0x00, 0x53, 0x45, 0x51, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes wrongMarker = {0x00, 0x53, 0x45, 0x52, 0, 0, 0, 1};
    EXPECT_EQ(SendRaw<10>(peer, wrongMarker), fullAnswer);
    EXPECT_EQ(SendRaw<11>(peer, wrongMarker), fullAnswer);
    const std::vector<RecordedCall> calls = TakeCalls(peer.Control(), false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, WireBytes(Handles{})) << "the node received an empty sequence";
    EXPECT_EQ(calls[1].arguments, WireBytes(Handles{}));
}

struct UnservedRequest {
    const char* name;
    uint64_t interfaceId;
    uint16_t methodNumber;
    uint16_t dispatcherIndex;
    int32_t dispatchResult;  // what SDOF_KyNode::Dispatch gives
};

constexpr uint64_t kNodeId = NodeMethods::Description::kInterfaceId;
constexpr uint64_t kAttributeId = 0x4C22C390D58ull;
constexpr uint64_t kNodeBrowserId = 0x1009517E9BFull;

constexpr UnservedRequest kUnservedRequests[] = {
    {"method 141", kNodeId, NodeMethods::kMethodCount, 3, kDispatchNoMethod},
    {"dispatcher index 0", kNodeId, 2, 0, kDispatchIndexZero},
    {"dispatcher index 4", kNodeId, 2, 4, kDispatchIndexOutOfRange},
    {"node id with the attribute index", kNodeId, 2, 1, kDispatchWrongInterface},
    {"attribute id with the node-browser index", kAttributeId, 5, 2, kDispatchWrongInterface},
    {"attribute method 13", kAttributeId, 13, 1, kDispatchNoMethod},
    {"node-browser method 26", kNodeBrowserId, 26, 2, kDispatchNoMethod},
    {"another interface id with index 3", kNodeBrowserId, 2, 3, kDispatchWrongInterface},
};

TEST(NodeRequestTest, RequestsForNoMethodOfTheStubGetNoAnswerAndReachNoOperation)
{
    NodePeer peer;
    ASSERT_TRUE(peer.Connected());
    for (const UnservedRequest& request : kUnservedRequests) {
        SCOPED_TRACE(request.name);
        RPCPacket packet(request.interfaceId, 0, request.methodNumber, request.dispatcherIndex);
        {
            RPCPacketWriter writer(packet);
            writer.WriteTString(u"text");
        }
        ASSERT_TRUE(peer.Client().Module().SendRequestNoResponse(packet));
        // Answered by its own reply: nothing came back for the request before.
        int32_t count = -1;
        Handles handles{tRemoteHandleSpec::Make(1, 2, 3)};
        ASSERT_EQ(peer.Control().ApplyScript(kSetOutputs, 0, 77), 0);
        EXPECT_EQ(peer.Node().GetProcessorHandles(count, handles), 0);
        EXPECT_EQ(count, Generated<int32_t>(77));
        EXPECT_EQ(handles, Generated<Handles>(78));
        const std::vector<RecordedCall> calls = TakeCalls(peer.Control(), false);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].operation, Wide("GetProcessorHandles"));
    }
}

TEST(NodeRequestTest, DispatchResultsOfTheNodeStub)
{
    RecordingNode node;
    SDOF_KyNode stub(&node);
    EXPECT_EQ(stub.GetInterfaceID(), 0x3CB5F5A55B2ull);
    for (const UnservedRequest& request : kUnservedRequests) {
        SCOPED_TRACE(request.name);
        RPCPacket packet(request.interfaceId, 0, request.methodNumber, request.dispatcherIndex);
        EXPECT_EQ(stub.Dispatch(packet), request.dispatchResult);
    }
    RPCPacket oneWay(kNodeId, 0, 5, 3);  // RequestAllTables, served without a reply
    EXPECT_EQ(stub.Dispatch(oneWay), kDispatchHandled);
    RPCPacket twoWay(kNodeId, 0, 10, 3);  // its reply has no connection to go to
    EXPECT_EQ(stub.Dispatch(twoWay), kDispatchHandlerFailed);
    std::vector<RecordedCall> calls;
    node.TakeCalls(calls);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, Wide("RequestAllTables"));
    EXPECT_EQ(calls[1].operation, Wide("GetProcessorHandles"));
    SDOF_KyNode withoutTarget;
    RPCPacket request(kNodeId, 0, 5, 3);
    EXPECT_EQ(withoutTarget.Dispatch(request), kDispatchHandlerFailed);
}

}  // namespace
