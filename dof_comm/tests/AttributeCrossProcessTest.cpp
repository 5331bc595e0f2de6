// The attribute interface between two processes over loopback: the
// attributepeer program serves the stub over a FakeAttributeTarget, this test
// calls it through IDOF_KyAttribute and compares with a local fake.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/tests/AttributeService.h"
#include "dof_comm/tests/CutRequests.h"
#include "dof_comm/tests/MethodRoundTrip.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "framework/RPCPacketWriter.h"
#include "framework/TransportTimeouts.h"

using namespace DOF_RAZEV_Types;
using AttributeMethods = KyDOF::DispatcherMethods<KyAttributeMethods::Dispatcher>;
using MethodRoundTrip::MethodCall;

namespace {

// The attributepeer program; Port() is the port it announced (0: none).
class AttributePeerProcess : public ProbeProcess {
public:
    AttributePeerProcess() : ProbeProcess({}, {}, ATTRIBUTEPEER_PATH)
    {
        const std::string line = WaitForLine("PORT ");
        if (!line.empty())
            port_ = static_cast<uint16_t>(std::atoi(line.c_str() + 5));
    }
    uint16_t Port() const { return port_; }

    // Reads the peer's lines until `count` reports ending in `ending` came;
    // the number that came before the output went quiet.
    int CountReports(const std::string& ending, int count)
    {
        int seen = 0;
        std::string line;
        while (seen < count && ReadLine(line, 5000))
            if (line.rfind("report: ", 0) == 0 && line.size() >= ending.size() &&
                line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
                ++seen;
        return seen;
    }

private:
    uint16_t port_ = 0;
};

uint16_t LocalPort(KyDOF::ClientModule& module)
{
    KySocketAddress local;
    KyDOF::Connection* connection = module.GetConnection();
    if (connection == nullptr || connection->GetSocket() == nullptr ||
        connection->GetSocket()->GetLocalAddress(local) != 0)
        return 0;
    return local.GetPort();
}

// Shortens the wait for replies that never come, for the calling thread.
class ShortReplyWait {
public:
    ShortReplyWait() { KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 300); }
    ~ShortReplyWait() { KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 0); }
};

std::string UnmarshallError(int32_t code)
{
    return ", Unmarshall error=" + std::to_string(code);
}

}  // namespace

TEST(AttributeCrossProcessTest, EveryMethodCarriesItsArgumentsAndResultsIntact)
{
    AttributePeerProcess peer;
    ASSERT_NE(peer.Port(), 0);
    AttributeClient client(peer.Port());
    ASSERT_TRUE(client.Connected());
    IDOF_KyAttribute& proxy = client.Proxy();
    FakeAttributeTarget local;

    // Every method of the table, with inputs from several seeds (odd seeds
    // give negative keys and positions: absent attributes, status 20).
    int calls = 0;
    for (uint32_t round : {1u, 2u, 3u, 4u}) {
        AttributeMethods::ForEach([&]<class M>() {
            EXPECT_TRUE(MethodRoundTrip::RoundTrip<M>(proxy, local, round * 100 + M::kNumber));
            ++calls;
        });
    }
    EXPECT_EQ(calls, 4 * 13);

    // The one-way commands arrived: their count, and the last one whole.
    int32_t count = -1;
    EXPECT_EQ(proxy.GetAttributeCount(count), local.Calls() + 1);
    EXPECT_EQ(count, 4);
    BackdoorReplyData remote;
    BackdoorReplyData direct;
    EXPECT_EQ(proxy.TwoWayAttributeBackdoorCommand(FakeAttributeTarget::kRecallOneWay, BackdoorSendData{}, remote), 4);
    local.TwoWayAttributeBackdoorCommand(FakeAttributeTarget::kRecallOneWay, BackdoorSendData{}, direct);
    EXPECT_EQ(remote, direct);
    EXPECT_FALSE(remote.texts.empty());

    // A few answers spelled out, independent of the sample machinery.
    tString wide;
    proxy.GetStringAttributeByIntW(7, wide);
    EXPECT_EQ(wide, u"wide\u2603#7\U0001F600");
    std::string narrow = "unchanged";
    proxy.GetStringAttributeByInt(-1, narrow);
    EXPECT_EQ(narrow, "") << "an output the target leaves alone arrives empty";
    std::vector<uint8_t> bytes{1, 2, 0, 255};
    EXPECT_EQ(proxy.GetAllAttributesForOneObjectRIFF(bytes, 0x1234), 0x1234);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{255, 0, 2, 1, 0x34}));
    tString name = u"x";
    tString value = u"y";
    EXPECT_EQ(proxy.GetOneAttributePairW(-3, name, value), FakeAttributeTarget::kNoSuchPosition);
    EXPECT_EQ(name, u"") << "the stub starts every output empty";
}

TEST(AttributeCrossProcessTest, UnknownObjectAndBadHeadersAreReportedAndAnswerNothing)
{
    AttributePeerProcess peer;
    ASSERT_NE(peer.Port(), 0);
    ShortReplyWait shortWait;

    // A proxy bound to an object index the peer has no stub for: every
    // two-way method fails with -1 (or leaves its output) after the wait,
    // the one-way one silently; the peer reports code 3 for each.
    AttributeClient nowhere(peer.Port(), 1);
    ASSERT_TRUE(nowhere.Connected());
    AttributeMethods::ForEach(
        [&]<class M>() { EXPECT_TRUE(MethodRoundTrip::FailsLeavingArguments<M>(nowhere.Proxy(), M::kNumber)); });
    EXPECT_EQ(peer.CountReports(UnmarshallError(KyDOF::kDispatchNoStub), 13), 13);

    // Headers the attribute stub refuses, each with its code.
    struct BadHeader {
        const char* name;
        uint64_t interfaceId;
        uint16_t methodNumber;
        uint16_t dispatcherIndex;
        int32_t code;
    };
    constexpr uint64_t kAttribute = KyAttributeMethods::Description::kInterfaceId;
    const BadHeader cases[] = {
        {"dispatcher index 0", kAttribute, 5, 0, KyDOF::kDispatchIndexZero},
        {"dispatcher index past the attribute stub's table", kAttribute, 5, 2, KyDOF::kDispatchIndexOutOfRange},
        {"another interface's id", 0x1009517E9BFull, 5, 1, KyDOF::kDispatchWrongInterface},
        {"method 13", kAttribute, 13, 1, KyDOF::kDispatchNoMethod},
    };
    AttributeClient client(peer.Port());
    ASSERT_TRUE(client.Connected());
    for (const BadHeader& c : cases) {
        SCOPED_TRACE(c.name);
        KyDOF::RPCPacket packet(c.interfaceId, 0, c.methodNumber, c.dispatcherIndex);
        {
            KyDOF::RPCPacketWriter writer(packet);
        }
        EXPECT_FALSE(client.Module().SendRequestWithResponse(packet, false));
        EXPECT_EQ(peer.CountReports(UnmarshallError(c.code), 1), 1);
        int32_t count = -1;
        EXPECT_GT(client.Proxy().GetAttributeCount(count), 0) << "the next call is answered";
    }
}

TEST(AttributeCrossProcessTest, ShortRequestsAreReadAsFarAsTheyGoAndTheConnectionStaysUsable)
{
    AttributePeerProcess peer;
    ASSERT_NE(peer.Port(), 0);
    AttributeClient client(peer.Port());
    ASSERT_TRUE(client.Connected());
    const uint16_t port = LocalPort(client.Module());
    ASSERT_NE(port, 0);

    // The peer reports every short request; its lines are read away
    // meanwhile, so that its output never fills and holds it up.
    std::atomic<bool> done{false};
    std::thread drain([&] {
        pthread_setname_np(pthread_self(), "peer-lines");
        std::string line;
        while (!done.load())
            peer.ReadLine(line, 20);
    });

    // Every method's request cut at every byte: each is answered (two-way)
    // or served (one-way), after a whole parameter with the reply of the
    // whole request whose missing values are zero or empty.
    int requests = 0;
    AttributeMethods::ForEach([&]<class M>() {
        EXPECT_TRUE(CutRequests::CutAtEveryByte<M>(client.Module(), M::kNumber * 10 + 2, requests));
    });
    EXPECT_GE(requests, 12 * 2) << "every method but GetAttributeCount has arguments";

    // Each request reached the target once, and the peer kept the connection.
    int32_t count = -1;
    EXPECT_EQ(client.Proxy().GetAttributeCount(count), requests + 1) << "the target served every request";
    EXPECT_EQ(LocalPort(client.Module()), port) << "still the first connection";
    done.store(true);
    drain.join();
}
