// Knob maps shared between a processor peer (P) and an attached surface
// peer (S), both driving the library only through the exports: changes made
// inside a batch reach S in one transfer when the batch ends, a change
// outside any batch goes at once, and a set destroyed while its change was
// still waiting reaches S only as its removal.
#include <gtest/gtest.h>

#include <string>

#include "protocol/peer/tests/ExportPeers.h"

namespace {

constexpr int kSetAdded = 58;
constexpr int kSetRemoved = 59;
constexpr int kEntryAdded = 62;
// What P's node logs after each knob-map transfer to a surface node.
const std::string kTransferLine = "DoSendKnobMapSets() AFTER TRANSFER";

class ExportPeersKnobMaps : public ExportPeers {
protected:
    // P logging, S attached, and the attach's complete transfer done.
    void SetUpAttached()
    {
        EnableLibraryLog(pHome_.Folder());
        ASSERT_NO_FATAL_FAILURE(StartProcessor());
        ASSERT_NO_FATAL_FAILURE(StartSurface());
        ASSERT_NO_FATAL_FAILURE(AttachSurface());
        ASSERT_EQ(p_.Status("waitlog " + std::to_string(kNetworkMilliseconds) + " " + kTransferLine), 0);
    }
    // The transfers P has sent so far from its command thread. Log lines
    // reach the client through the log's collection thread, in the order
    // each thread wrote them; the signature line of a call made after the
    // transfers marks that all of them have arrived.
    long long Transfers()
    {
        EXPECT_EQ(IntField(p_.Command("kmfunctions 0"), "status"), 0);
        EXPECT_EQ(p_.Status("waitlog " + std::to_string(kNetworkMilliseconds) + " GetFunctionIDs"), 0);
        return IntField(p_.Command("logcount " + kTransferLine), "count");
    }
};

TEST_F(ExportPeersKnobMaps, ASetBuiltInABatchReachesTheSurfaceInOneTransfer)
{
    ASSERT_NO_FATAL_FAILURE(SetUpAttached());
    const long long before = Transfers();

    ASSERT_EQ(p_.Status("kmbatch 0 1"), 0);
    ASSERT_EQ(p_.Status("kmset 0 Mix Default Mixing"), 0);
    ASSERT_EQ(p_.Status("kmmap 0 Mix Default 2"), 0);
    ASSERT_EQ(p_.Status("kmentry 0 Mix Default 2 1 255"), 0);
    EXPECT_EQ(Transfers(), before);  // nothing goes while the batch lasts
    ASSERT_EQ(p_.Status("kmbatch 0 0"), 0);
    // The end of the batch sends, before its command answers.
    EXPECT_EQ(Transfers(), before + 1);

    ASSERT_FALSE(s_.WaitEvent(kEntryAdded).empty());
    const std::string functions = s_.Command("kmfunctions 0");
    EXPECT_EQ(IntField(functions, "status"), 0) << functions;
    EXPECT_EQ(Field(functions, "ids"), "[\"Mix\"]") << functions;
    const std::string sets = s_.Command("kmsetids 0 Mix");
    EXPECT_EQ(Field(sets, "ids"), "[\"Default\"]") << sets;

    // A change outside any batch goes at once.
    ASSERT_EQ(p_.Status("kmentry 0 Mix Default 2 1 65280"), 0);
    EXPECT_EQ(Transfers(), before + 2);
    EXPECT_FALSE(s_.WaitEvent(kEntryAdded).empty());
}

TEST_F(ExportPeersKnobMaps, ASetDestroyedWhileItsChangeWaitsReachesTheSurfaceOnlyAsItsRemoval)
{
    ASSERT_NO_FATAL_FAILURE(SetUpAttached());
    ASSERT_EQ(p_.Status("kmset 0 Tmp X"), 0);
    ASSERT_FALSE(s_.WaitEvent(kSetAdded).empty());
    ASSERT_EQ(Field(s_.Command("kmsetids 0 Tmp"), "ids"), "[\"X\"]");
    const long long before = Transfers();

    ASSERT_EQ(p_.Status("kmbatch 0 1"), 0);
    ASSERT_EQ(p_.Status("kmname 0 Tmp X Renamed"), 0);
    ASSERT_EQ(p_.Status("kmdestroy 0 Tmp X"), 0);
    EXPECT_EQ(p_.Status("kmdestroy 0 Tmp X"), 20);
    ASSERT_EQ(p_.Status("kmbatch 0 0"), 0);
    EXPECT_EQ(Transfers(), before + 1);

    ASSERT_FALSE(s_.WaitEvent(kSetRemoved).empty());
    ASSERT_TRUE(s_.Settle());
    // The renamed set never came back: its change went with it.
    EXPECT_EQ(s_.Events(kSetAdded).size(), 1u);
    const std::string sets = s_.Command("kmsetids 0 Tmp");
    EXPECT_EQ(IntField(sets, "status"), 0) << sets;  // the function id stays
    EXPECT_EQ(Field(sets, "ids"), "[]") << sets;
}

}  // namespace
