// A processor peer (P) and a surface peer (S) in the test namespace: on the
// attach P's shared tables and knob maps reach S (tables registered under
// P's persistence ID, knob maps under P's handles, no events); later changes
// raise their events on S; hostile transfers change nothing on S; and S's
// node takes P's tables with it when it goes.
#include <gtest/gtest.h>

#include <string>

#include "protocol/peer/tests/NodePeers.h"

namespace {

// The JSON value (an array or object) that follows "key": in a line.
std::string JsonValue(const std::string& line, const std::string& key)
{
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size() + 3;
    int depth = 0;
    bool quoted = false;
    for (size_t i = start; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '[' || c == '{')
            ++depth;
        else if ((c == ']' || c == '}') && --depth == 0)
            return line.substr(start, i + 1 - start);
    }
    return {};
}

// The table of that TUID in a "tables" result, empty when absent.
std::string TableOf(const std::string& tables, const std::string& tuid)
{
    const size_t at = tables.find("{\"tuid\":\"" + tuid + "\"");
    if (at == std::string::npos)
        return {};
    return tables.substr(at, tables.find('}', at) + 1 - at);
}

bool IsKnobMapEvent(const std::string& line)
{
    if (Field(line, "kind") != "event")
        return false;
    const long long event = IntField(line, "event");
    return event >= 58 && event <= 63;
}

class KnobMapPeers : public NodePeers {
protected:
    // P with tables "T-Gain" and "T-Range" and one knob-map set "Mix"/
    // "Default" (form factor 2, an entry at 1), and S attached to it.
    void StartAttached()
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessor());
        ASSERT_EQ(p_.Status("table T-Gain float 5 0 1"), 0);
        ASSERT_EQ(p_.Status("table T-Range int 101 0 100 range"), 0);
        const std::string set = p_.Command("kmset 0 Mix Default Mixing");
        ASSERT_EQ(IntField(set, "status"), 0) << set;
        setId_ = JsonValue(set, "id");
        const std::string map = p_.Command("kmmap 0 Mix Default 2 4 2 7 1");
        ASSERT_EQ(IntField(map, "status"), 0) << map;
        mapId_ = JsonValue(map, "id");
        ASSERT_EQ(p_.Status("kmentry 0 Mix Default 2 1 Gain 255"), 0);
        ASSERT_NO_FATAL_FAILURE(StartSurface());
        ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    }
    std::string Sets(PeerProcess& peer) { return JsonValue(peer.Command("kmlist 0"), "sets"); }
    // "[a,b" of an id "[a,b]", to build the expected event values.
    static std::string Ids(const std::string& id) { return id.substr(0, id.size() - 1); }

    std::string setId_;
    std::string mapId_;
};

TEST_F(KnobMapPeers, TheAttachBringsPsTablesAndKnobMapsWithoutEvents)
{
    ASSERT_NO_FATAL_FAILURE(StartAttached());
    const std::string tables = s_.Command("tables");
    const std::string gain = TableOf(tables, "T-Gain");
    ASSERT_FALSE(gain.empty()) << tables;
    EXPECT_EQ(IntField(gain, "size"), 5) << gain;
    EXPECT_EQ(JsonValue(gain, "texts"), "[\"0.00\",\"0.25\",\"0.50\",\"0.75\",\"1.00\"]") << gain;
    EXPECT_EQ(Field(gain, "range"), "false") << gain;
    EXPECT_NE(Field(gain, "owner").find("Proc"), std::string::npos) << gain;
    const std::string range = TableOf(tables, "T-Range");
    ASSERT_FALSE(range.empty()) << tables;
    EXPECT_EQ(Field(range, "range"), "true") << range;
    EXPECT_EQ(IntField(range, "size"), 101) << range;
    EXPECT_EQ(Field(range, "last"), "100") << range;
    EXPECT_EQ(JsonValue(range, "texts"), "[\"0\",\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\"]") << range;

    // The knob maps are P's, under P's handles.
    const std::string sSets = Sets(s_);
    EXPECT_EQ(sSets, Sets(p_));
    EXPECT_NE(sSets.find("\"knob\":\"Gain\""), std::string::npos) << sSets;

    // The first knob-map event S raises is that of a later change.
    ASSERT_EQ(p_.Status("kmentry 0 Mix Default 2 5 Pan"), 0);
    const std::string first = s_.WaitLine(IsKnobMapEvent);
    ASSERT_EQ(IntField(first, "event"), 62) << first;
    EXPECT_EQ(Field(first, "first"), "Mix") << first;
    EXPECT_EQ(Field(first, "second"), "Default") << first;
    EXPECT_EQ(JsonValue(first, "values"), Ids(setId_) + ",2," + mapId_.substr(1, mapId_.size() - 2) + ",5,0]") << first;
    EXPECT_EQ(Sets(s_), Sets(p_));
}

TEST_F(KnobMapPeers, ABatchArrivesAtItsEndAndARemovedSetRaisesFiftyNine)
{
    ASSERT_NO_FATAL_FAILURE(StartAttached());
    ASSERT_EQ(p_.Status("kmbatch 0 begin"), 0);
    ASSERT_EQ(p_.Status("kmentry 0 Mix Default 2 7 Send"), 0);
    ASSERT_EQ(p_.Status("kmmap 0 Mix Default 1000"), 0);
    ASSERT_EQ(p_.Status("kmbatch 0 end"), 0);
    const std::string map = s_.WaitEvent(60);
    EXPECT_EQ(JsonValue(map, "values").substr(0, Ids(setId_).size() + 6), Ids(setId_) + ",1000,") << map;
    const std::string entry = s_.WaitEvent(62);
    EXPECT_NE(JsonValue(entry, "values").find(",7,0]"), std::string::npos) << entry;
    EXPECT_EQ(Sets(s_), Sets(p_));

    ASSERT_EQ(p_.Status("kmdel 0 Mix Default"), 0);
    const std::string removed = s_.WaitEvent(59);
    EXPECT_EQ(Field(removed, "first"), "Mix") << removed;
    EXPECT_EQ(JsonValue(removed, "values"), "[0,0,-1,0,0,0,0]") << removed;
    EXPECT_EQ(Sets(s_), "[]");
}

TEST_F(KnobMapPeers, HostileTransfersChangeNothingAndTheNodeTakesPsTablesAlong)
{
    ASSERT_NO_FATAL_FAILURE(StartAttached());
    const std::string before = Sets(s_);
    const std::string sent = p_.Command("hostile 0");
    EXPECT_EQ(JsonValue(sent, "answers"), "[0,0]") << sent;
    EXPECT_EQ(Sets(s_), before);
    const std::string hostile = TableOf(s_.Command("tables"), "T-Hostile");
    EXPECT_EQ(IntField(hostile, "size"), 0) << hostile;
    EXPECT_EQ(JsonValue(hostile, "texts"), "[]") << hostile;

    ASSERT_EQ(s_.Status("drop 0"), 0);
    const std::string after = s_.Command("tables");
    EXPECT_TRUE(TableOf(after, "T-Gain").empty()) << after;
    EXPECT_TRUE(TableOf(after, "T-Range").empty()) << after;
}

}  // namespace
