// Which callers count as this computer's, for the node notices: loopback and
// the adapters' own addresses, nothing else; and the caller a dispatch sets
// for its length.
#include <gtest/gtest.h>

#include <vector>

#include "WSCaller.h"
#include "platform/KyNetworkAdapter.h"

namespace {

TEST(WSCaller, LoopbackAndOwnAdaptersAreThisComputer)
{
    struct Case {
        KySocketAddress address;
        bool local;
    } const cases[] = {
        {KySocketAddress(127, 0, 0, 1), true},
        {KySocketAddress(127, 9, 8, 7), true},
        {KySocketAddress(192, 0, 2, 7), false},
        {KySocketAddress(0, 0, 0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WSIsLocalAddress(c.address), c.local) << c.address.ToString(false);
    std::vector<KyNetworkAdapter> adapters;
    KyGetNetworkAdapters(adapters);
    for (const KyNetworkAdapter& adapter : adapters) {
        if (adapter.address.GetAddress() != 0) {
            EXPECT_TRUE(WSIsLocalAddress(adapter.address)) << adapter.address.ToString(false);
        }
    }
}

TEST(WSCaller, ADispatchSetsItsCallerForItsLengthOnly)
{
    EXPECT_FALSE(WSCurrentCaller().has_value()) << "outside a dispatch";
    KyDOF::RPCPacket packet;
    {
        const WSCallerScope outer(packet);
        ASSERT_TRUE(WSCurrentCaller().has_value());
        EXPECT_EQ(WSCurrentCaller()->ToString(false), "127.0.0.1") << "a call of this process";
    }
    EXPECT_FALSE(WSCurrentCaller().has_value());
}

}  // namespace
