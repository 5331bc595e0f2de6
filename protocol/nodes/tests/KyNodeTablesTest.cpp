// A node's value tables through the registry the process installs: a table
// received from a processor node reaches it built and shared, under its TUID
// and owner; one refused, or received while none is installed, is dropped
// and the call still answers 0; the tables of the peer go with the node.
#include <gtest/gtest.h>

#include <vector>

#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/tests/FakeNodeClient.h"
#include "protocol/nodes/tests/RecordingNodeTables.h"

namespace {

using Rows = std::vector<DOF_RAZEV_Types::OneValueTableEntryW>;

// A node whose peer processor node a test names.
class PeeredNode : public DOF_KyAppNode {
public:
    using DOF_KyAppNode::DOF_KyAppNode;
    void SetPeer(const tString& persistenceId)
    {
        KyScopedLock held(peerLock_);
        peerPersistenceId_ = persistenceId;
    }
};

class NodeTablesTest : public ::testing::Test {
protected:
    // Two integer entries, 7 and 9, with their texts; sent by its range ends
    // 3 and 4 with rangeTable.
    static int32_t Receive(DOF_KyAppNode& node, int32_t rangeTable)
    {
        const Rows rows{{7, 0, u"seven", u"sev", u"s"}, {9, 0, u"nine", u"nin", u"n"}};
        return node.ReceiveValueTable(u"T-1", u"proc/owner", 2, kTYP_Integer, 0, 0, 1, rangeTable, 3, 4, 0, 0, 0, rows);
    }

    KyTestSettingsHome settings_;
    FakeNodeClient client_;
    RecordingNodeTables tables_;
};

TEST_F(NodeTablesTest, TheInstalledRegistryTakesAReceivedTableBuiltAndShared)
{
    struct Case {
        int32_t rangeTable;
        bool rangeDefined;
        int32_t second;  // the value at index 1
    };
    const InstalledNodeTables installed(&tables_);
    for (const Case& c : {Case{0, false, 9}, Case{1, true, 4}}) {
        tables_.received.clear();
        DOF_KyAppNode node(client_);
        ASSERT_EQ(Receive(node, c.rangeTable), 0) << c.rangeTable;
        ASSERT_EQ(tables_.received.size(), 1u) << c.rangeTable;
        const RecordingNodeTables::Received& got = tables_.received[0];
        EXPECT_EQ(got.tuid, u"T-1");
        EXPECT_EQ(got.owner, u"proc/owner");
        KyPrimitiveTableRecord& record = *got.record;
        EXPECT_TRUE(record.Flags() & KyPrimitiveTableRecord::kShared) << c.rangeTable;
        EXPECT_EQ((record.Flags() & KyPrimitiveTableRecord::kRangeDefined) != 0, c.rangeDefined) << c.rangeTable;
        tString tuid;
        record.GetTableTUID(tuid);
        EXPECT_EQ(tuid, u"T-1");
        int32_t value = 0;
        EXPECT_EQ(record.GetValueAt(1, value), 0);
        EXPECT_EQ(value, c.second) << c.rangeTable;
    }
    // The texts of a table sent by its rows arrive with it.
    tables_.received.clear();
    DOF_KyAppNode node(client_);
    ASSERT_EQ(Receive(node, 0), 0);
    ASSERT_EQ(tables_.received.size(), 1u);
    tString full, shortText;
    tables_.received[0].record->GetValueAt(1, full, kSTRLEN_Full);
    tables_.received[0].record->GetValueAt(1, shortText, kSTRLEN_Short);
    EXPECT_EQ(full, u"nine");
    EXPECT_EQ(shortText, u"n");
}

TEST_F(NodeTablesTest, ATableNoRegistryTakesIsDroppedAndTheCallStillAnswersZero)
{
    tables_.refusal = KyStatus::kAlreadyExists;
    for (KyNodeTables* registry : {static_cast<KyNodeTables*>(&tables_), static_cast<KyNodeTables*>(nullptr)}) {
        const InstalledNodeTables installed(registry);
        DOF_KyAppNode node(client_);
        EXPECT_EQ(Receive(node, 0), 0) << (registry != nullptr ? "refused" : "none installed");
    }
    EXPECT_TRUE(tables_.received.empty());
}

TEST_F(NodeTablesTest, TheTablesOfThePeerGoWithTheNode)
{
    {
        const InstalledNodeTables installed(&tables_);
        {
            PeeredNode node(client_);
            node.SetPeer(u"proc/owner");
        }
        // Without a peer there is nothing to give up.
        {
            PeeredNode node(client_);
        }
    }
    EXPECT_EQ(tables_.removedSources, std::vector<tString>{u"proc/owner"});
    // With no registry installed the node goes all the same.
    const InstalledNodeTables none(nullptr);
    PeeredNode node(client_);
    node.SetPeer(u"proc/other");
}

}  // namespace
