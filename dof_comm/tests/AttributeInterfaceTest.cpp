// The attribute interface inside one process: unbound proxies, the exact
// bytes of requests and replies.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "dof_comm/tests/AttributeService.h"
#include "dof_comm/tests/MethodRoundTrip.h"
#include "dof_comm/tests/RecordTestSupport.h"
#include "framework/RPCPacketReader.h"
#include "framework/RPCPacketWriter.h"

using AttributeMethods = KyDOF::DispatcherMethods<KyAttributeMethods::Dispatcher>;
using RecordTest::Bytes;
using RecordTest::FromHex;
using RecordTest::ToHex;

namespace {

// The attribute stub, keeping the bytes of every request it is given.
class RecordingStub : public SDOF_KyAttribute {
public:
    int32_t Dispatch(KyDOF::RPCPacket& packet) override
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            requests_.emplace_back(packet.Data(), packet.Data() + packet.WritePos());
        }
        return SDOF_KyAttribute::Dispatch(packet);
    }
    std::vector<Bytes> Requests()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return requests_;
    }

private:
    std::mutex lock_;
    std::vector<Bytes> requests_;
};

Bytes Contents(const KyDOF::RPCPacket& packet)
{
    return Bytes(packet.Data(), packet.Data() + packet.WritePos());
}

template <class T>
std::string TypeName()
{
    if constexpr (std::is_same_v<T, int32_t>)
        return "int32";
    else if constexpr (std::is_same_v<T, uint8_t>)
        return "byte";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, tString>)
        return "wstring";
    else if constexpr (DOF_RAZEV_Types::IsVector<T>::value)
        return "seq<" + TypeName<typename T::value_type>() + ">";
    else
        return T::kRecordName;
}

// "request fields -> reply fields" of a method, from its description.
template <class M>
std::string Layout()
{
    using Traits = KyDOF::MethodTraits<M>;
    std::string request;
    std::string reply;
    std::apply(
        [&]<class... P>(P...) {
            ((P::kInRequest ? request += (request.empty() ? "" : ", ") + TypeName<typename P::Value>() : request), ...);
            ((P::kInReply ? reply += (reply.empty() ? "" : ", ") + TypeName<typename P::Value>() : reply), ...);
        },
        typename Traits::Parameters{});
    if (Traits::Kind::kStatus)
        reply += reply.empty() ? "status" : ", status";
    if (!Traits::Kind::kTwoWay)
        reply = "(one-way)";
    return request + " -> " + reply;
}

}  // namespace

TEST(AttributeInterfaceTest, MethodTableHasTheAttributeMethodsInOrder)
{
    // The interface's published method list: name, request and reply.
    const std::vector<std::string> expected = {
        "GetStringAttributeByInt: int32 -> string",
        "GetStringAttributeByIntW: int32 -> wstring",
        "GetStringAttributeByString: string -> string",
        "GetStringAttributeByStringW: wstring -> wstring",
        "GetIntAttributeByInt: int32 -> int32",
        "GetAttributeCount:  -> int32, status",
        "GetOneAttributePairW: int32 -> wstring, wstring, status",
        "GetOneAttributePair: int32 -> string, string, status",
        "GetAllAttributesW: seq<OneAttributeBindingW> -> seq<OneAttributeBindingW>, status",
        "GetAllAttributesForOneObjectW: seq<OneFullAttributeW> -> seq<OneFullAttributeW>, status",
        "GetAllAttributesForOneObjectRIFF: seq<byte>, int32 -> seq<byte>, status",
        "TwoWayAttributeBackdoorCommand: int32, BackdoorSendData, BackdoorReplyData -> BackdoorReplyData, status",
        "OneWayAttributeBackdoorCommand: int32, BackdoorSendData -> (one-way)",
    };
    std::vector<std::string> actual;
    AttributeMethods::ForEach([&]<class M>() {
        actual.push_back(std::string(KyAttributeMethods::MethodAt<M::kNumber>::kName) + ": " + Layout<M>());
    });
    EXPECT_EQ(actual, expected);
}

TEST(AttributeInterfaceTest, UnboundProxyFailsEveryMethodAndChangesNothing)
{
    IDOF_KyAttribute proxy;
    AttributeMethods::ForEach(
        [&]<class M>() { EXPECT_TRUE(MethodRoundTrip::FailsLeavingArguments<M>(proxy, M::kNumber)); });
}

TEST(AttributeInterfaceTest, RequestsCarryTheAttributeHeaderAndTheirArguments)
{
    RecordingStub stub;
    AttributeService service(0, &stub);
    ASSERT_NE(service.Port(), 0);
    AttributeClient client(service.Port());
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(stub.GetInterfaceID(), 0x4C22C390D58u);

    tString value;
    client.Proxy().GetStringAttributeByIntW(7, value);
    int32_t count = 0;
    ASSERT_EQ(client.Proxy().GetAttributeCount(count), 2);
    std::vector<uint8_t> bytes{0xAB};
    ASSERT_EQ(client.Proxy().GetAllAttributesForOneObjectRIFF(bytes, -2), -2);

    const std::vector<Bytes> requests = stub.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Interface id, object index 0, method, dispatcher index 1, arguments.
    EXPECT_EQ(ToHex(requests[0]), "00 00 04 C2 2C 39 0D 58 00 00 00 00 00 01 00 01 00 00 00 07");
    EXPECT_EQ(ToHex(requests[1]), "00 00 04 C2 2C 39 0D 58 00 00 00 00 00 05 00 01") << "no argument bytes";
    EXPECT_EQ(ToHex(requests[2]),
              "00 00 04 C2 2C 39 0D 58 00 00 00 00 00 0A 00 01 00 53 45 51 00 00 00 01 AB FF FF FF FE")
        << "the in-out bytes as a sequence, then the flag";
}

TEST(AttributeInterfaceTest, RepliesCarryTheRequestHeaderAndOnlyTheDeclaredResults)
{
    AttributeService service;
    ASSERT_NE(service.Port(), 0);
    AttributeClient client(service.Port());
    ASSERT_TRUE(client.Connected());

    struct ReplyCase {
        const char* name;
        uint16_t method;
        int32_t key;
        const char* results;  // after the 16 header bytes
    };
    const ReplyCase cases[] = {
        {"a string the target left alone is empty, no status", 0, -4, "00 00 00 00"},
        {"GetIntAttributeByInt gives exactly the value", 4, 1, "5A 5A 5A 5B"},
        {"a pair for a position that names nothing: empty texts, status", 7, -1, "00 00 00 00 00 00 00 00 00 00 00 14"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        KyDOF::RPCPacket packet(KyAttributeMethods::Description::kInterfaceId, 0, c.method, 1);
        {
            KyDOF::RPCPacketWriter writer(packet);
            writer.WriteInt32(c.key);
        }
        const Bytes header(packet.Data(), packet.Data() + KyDOF::RPCPacket::kHeaderSize);
        ASSERT_TRUE(client.Module().SendRequestWithResponse(packet, false));
        Bytes expected = header;
        const Bytes results = FromHex(c.results);
        expected.insert(expected.end(), results.begin(), results.end());
        EXPECT_EQ(ToHex(Contents(packet)), ToHex(expected));
    }
}

// Stub and proxy keep the values of a call for the next one on the same
// thread, to reuse their storage: nothing of one call may show in the next.
// Each call's answers must equal those of a fresh local target.
TEST(AttributeInterfaceTest, NothingOfOneCallShowsInTheNext)
{
    using DOF_RAZEV_Types::OneAttributeBindingW;
    AttributeService service;
    ASSERT_NE(service.Port(), 0);
    AttributeClient client(service.Port());
    ASSERT_TRUE(client.Connected());
    IDOF_KyAttribute& proxy = client.Proxy();
    FakeAttributeTarget local;

    // Long, empty and short texts in turn; empty and shrinking sequences.
    const std::string keys[] = {"a key longer than any short-string buffer", "", "k", "", std::string(300, 'x'), ""};
    for (const std::string& key : keys) {
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes");
        std::string remote = "left by the caller";
        std::string direct;
        proxy.GetStringAttributeByString(key, remote);
        local.GetStringAttributeByString(key, direct);
        EXPECT_EQ(remote, direct);
        tString wideRemote = u"left by the caller";
        tString wideDirect;
        const tString wideKey(key.begin(), key.end());
        proxy.GetStringAttributeByStringW(wideKey, wideRemote);
        local.GetStringAttributeByStringW(wideKey, wideDirect);
        EXPECT_EQ(wideRemote, wideDirect);
    }
    const std::vector<std::vector<OneAttributeBindingW>> lists = {
        {{u"first key of some length", u"first value of some length"}, {u"second", u"2"}, {u"third", u"3"}},
        {{u"", u""}},
        {},
        {{u"only", u""}, {u"", u"value"}},
    };
    for (const std::vector<OneAttributeBindingW>& list : lists) {
        SCOPED_TRACE(std::to_string(list.size()) + " bindings");
        std::vector<OneAttributeBindingW> remote = list;
        std::vector<OneAttributeBindingW> direct = list;
        EXPECT_EQ(proxy.GetAllAttributesW(remote), local.GetAllAttributesW(direct));
        EXPECT_EQ(remote, direct);
    }
}
