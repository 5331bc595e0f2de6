// What a processor peer (P) sends a surface node that attaches to it, caught
// by razevnodepeer publishing its recording node through the system's DNS-SD
// daemon and attaching: the connection test, one value table per shared
// table (range tables by their widened ends), the knob-map sets in mode 0,
// exactly 20 meter-information records and attribute 95 again; and node
// message 10 from the recording node setting P's attributes. Runs inside the
// test namespace.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/KnobMapRecords.h"
#include "dof_comm/SendRecords.h"
#include "dof_comm/SharedRecords.h"
#include "dof_comm/WireValue.h"
#include "dof_comm/nodepeer/NodeValues.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "framework/RPCPacket.h"
#include "framework/RPCPacketReader.h"
#include "framework/RPCPacketWriter.h"
#include "platform/KyText.h"
#include "protocol/peer/tests/NodePeers.h"

namespace {

using Bytes = std::vector<uint8_t>;
using DOF_RAZEV_Types::BackdoorSendData;

struct Call {
    std::string operation;
    Bytes arguments;
};

Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Reads the values from the arguments in order; true when they were read
// whole and nothing was left over.
template <class... T>
bool Unpack(const Bytes& arguments, T&... values)
{
    KyDOF::RPCPacket packet;
    {
        KyDOF::RPCPacketWriter writer(packet);
        writer.WriteBytes(arguments.data(), arguments.size());
    }
    KyDOF::RPCPacketReader reader(packet, KyDOF::RPCPacketReader::kFromArguments);
    (KyDOF::WireRead(reader, values), ...);
    return !reader.Failed() && reader.Remaining() == 0;
}

// The fields of node method 7 as they arrived.
struct TableSent {
    tString tuid, owner;
    int32_t size = 0, valueType = 0, calculated = 0, algorithm = 0, option = 0, range = 0;
    int32_t integerLow = 0, integerHigh = 0;
    float floatLow = 0, floatHigh = 0;
    int32_t precision = 0;
    std::vector<DOF_RAZEV_Types::OneValueTableEntryW> rows;
};

// The recording surface node: razevnodepeer attached to P.
class RecordingSurface : public ProbeProcess {
public:
    explicit RecordingSurface(const std::string& processorInstance)
        : ProbeProcess({"--attach", processorInstance, "--name", UniqueName("Recorder")}, {}, RAZEVNODEPEER_PATH, true)
    {}

    // Every call recorded so far, after those taken before.
    std::vector<Call> TakeCalls()
    {
        std::vector<Call> calls;
        if (!WriteLine("calls"))
            return calls;
        std::string line;
        while (ReadLine(line) && line.rfind("END ", 0) != 0) {
            const size_t space = line.find(' ', 5);
            if (line.rfind("CALL ", 0) == 0 && space != std::string::npos)
                calls.push_back({line.substr(5, space - 5), FromHex(line.substr(space + 1))});
        }
        return calls;
    }
};

class NodeAttachRecording : public NodePeers {
protected:
    // The calls that reached the recording node until one of operation came,
    // at most kDeadlineMilliseconds; heartbeats left out.
    std::vector<Call> CallsUntil(RecordingSurface& surface, const std::string& operation)
    {
        std::vector<Call> calls;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds);
        for (;;) {
            for (Call& call : surface.TakeCalls()) {
                if (call.operation != "KeepAlive")
                    calls.push_back(std::move(call));
            }
            for (const Call& call : calls) {
                if (call.operation == operation)
                    return calls;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
};

TEST_F(NodeAttachRecording, AnAttachedSurfaceNodeReceivesTheTablesKnobMapsAndMeterInformation)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    // Range tables go by their ends, equal ends widened (from 0 when not 0,
    // else to the size or to 1.0); other tables by their entries.
    const struct {
        const char* tuid;
        const char* arguments;
        int32_t valueType, range, size, integerLow, integerHigh;
        float floatLow, floatHigh;
        int32_t precision;
        std::vector<int32_t> rows;
    } tables[] = {
        {"Equal", "int 1 5 5 range", 0, 1, 1, 0, 5, 0, 0, 0, {}},
        {"Zero", "int 4 range", 0, 1, 4, 0, 4, 0, 0, 0, {}},
        {"ZeroFloat", "float 1 0 0 range", 1, 1, 1, 0, 0, 0.0f, 1.0f, 2, {}},
        {"Entries", "int 2 3 4", 0, 0, 2, 0, 0, 0, 0, 0, {3, 4}},
    };
    for (const auto& table : tables)
        ASSERT_EQ(p_.Status(std::string("table ") + table.tuid + " " + table.arguments), 0) << table.tuid;

    RecordingSurface surface(instance_);
    const std::string attached = surface.WaitForLine("ATTACHED ", kDeadlineMilliseconds);
    ASSERT_EQ(attached.rfind("ATTACHED 0 ", 0), 0u) << attached;
    const std::string owner = attached.substr(attached.find(' ', 11) + 1);

    const std::vector<Call> calls = CallsUntil(surface, "SendNodeMessage");
    std::vector<std::string> operations;
    for (const Call& call : calls)
        operations.push_back(call.operation);
    ASSERT_EQ(operations,
              (std::vector<std::string>{"SendNodeMessageWithReply", "SendTable", "SendTable", "SendTable", "SendTable",
                                        "ReceiveKnobMapSets", "SetAllMeterInfo", "SendNodeMessage"}));

    // The connection test is backdoor command 12.
    int32_t command = 0;
    BackdoorSendData data;
    DOF_RAZEV_Types::BackdoorReplyData reply;
    ASSERT_TRUE(Unpack(calls[0].arguments, command, data, reply));
    EXPECT_EQ(command, 12);

    for (size_t i = 0; i < std::size(tables); ++i) {
        const auto& want = tables[i];
        TableSent t;
        ASSERT_TRUE(Unpack(calls[1 + i].arguments, t.tuid, t.owner, t.size, t.valueType, t.calculated, t.algorithm,
                           t.option, t.range, t.integerLow, t.integerHigh, t.floatLow, t.floatHigh, t.precision,
                           t.rows))
            << want.tuid;
        EXPECT_EQ(KyNarrowString(t.owner), owner) << want.tuid;
        EXPECT_EQ(t.valueType, want.valueType) << want.tuid;
        EXPECT_EQ(t.range, want.range) << want.tuid;
        EXPECT_EQ(t.size, want.size) << want.tuid;
        EXPECT_EQ(t.integerLow, want.integerLow) << want.tuid;
        EXPECT_EQ(t.integerHigh, want.integerHigh) << want.tuid;
        EXPECT_EQ(t.floatLow, want.floatLow) << want.tuid;
        EXPECT_EQ(t.floatHigh, want.floatHigh) << want.tuid;
        EXPECT_EQ(t.precision, want.precision) << want.tuid;
        std::vector<int32_t> rows;
        for (const auto& row : t.rows)
            rows.push_back(row.intValue);
        EXPECT_EQ(rows, want.rows) << want.tuid;
    }

    // Mode 0 with every list P has: none.
    const std::vector<DOF_RAZEV_Types::KnobMapSetRecordW> noSets;
    const std::vector<DOF_RAZEV_Types::IdPair> noLinks;
    const std::vector<DOF_RAZEV_Types::KnobMapRecord> noMaps;
    const std::vector<DOF_RAZEV_Types::KnobMapEntryRecordW> noEntries;
    EXPECT_EQ(calls[5].arguments,
              KyDOF::Node::WireBytes(int32_t{0}, noSets, noLinks, noMaps, noLinks, noEntries, noLinks));

    std::vector<DOF_RAZEV_Types::OneMeterInfo> meters;
    ASSERT_TRUE(Unpack(calls[6].arguments, meters));
    ASSERT_EQ(meters.size(), 20u);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(meters[static_cast<size_t>(i)].meterId, i);

    // Attribute 95 (2 since construction) again, as an attribute change.
    int32_t code = 0;
    BackdoorSendData change;
    ASSERT_TRUE(Unpack(calls[7].arguments, code, change));
    EXPECT_EQ(code, 10);
    EXPECT_EQ(change.values, (std::array<int32_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(change.integers, (std::vector<int32_t>{95, 2}));
}

TEST_F(NodeAttachRecording, AttributeMessagesFromTheSurfaceNodeSetTheKeyTheyName)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    RecordingSurface surface(instance_);
    ASSERT_EQ(surface.WaitForLine("ATTACHED ", kDeadlineMilliseconds).rfind("ATTACHED 0 ", 0), 0u);

    // A string key with a string value sets only that key, whatever the
    // integers say; integers 97 and 1 set attribute 97.
    ASSERT_TRUE(surface.WriteLine("message 10 0 1 1 1 Mode,Fast 95,7"));
    ASSERT_FALSE(surface.WaitForLine("SENT").empty());
    ASSERT_TRUE(surface.WriteLine("message 10 0 1 0 0 , 97,1"));
    ASSERT_FALSE(surface.WaitForLine("SENT").empty());

    const auto attributeEvent = [this](const std::string& text) {
        return p_.WaitLine([&](const std::string& line) {
            return Field(line, "kind") == "event" && Field(line, "event") == "1" &&
                   line.find(text) != std::string::npos;
        });
    };
    const std::string byString = attributeEvent("\"keyText\":\"Mode\"");
    EXPECT_NE(byString.find("\"keyIsString\":1,\"valueIsString\":1"), std::string::npos) << byString;
    EXPECT_NE(byString.find("\"valueText\":\"Fast\""), std::string::npos) << byString;
    EXPECT_FALSE(attributeEvent("\"key\":97").empty());

    const std::string set = p_.Command("attr 0 97");
    EXPECT_EQ(IntField(set, "status"), 0) << set;
    EXPECT_EQ(IntField(set, "value"), 1) << set;
    const std::string untouched = p_.Command("attr 0 95");
    EXPECT_EQ(IntField(untouched, "value"), 2) << "the string message must not set integer key 95: " << untouched;
}

}  // namespace
