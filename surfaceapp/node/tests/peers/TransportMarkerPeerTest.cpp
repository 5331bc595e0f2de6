// The transport and marker sections against the simulated application P
// (razev_mixer_app) publishing a transport processor whose switches sit in
// nested switch arrays by function code, and a marker processor with a
// switch array, with the node of this process attached: the transport binds
// the switches of P's arrays by code (the last of a code wins), its keys
// press P's switches, P's LEDs reach the control units' transport keys and
// P's time display raises its view item; member changes of P's marker array
// have the marker switches rebuilt. Needs the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/KyText.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/sections/CKySurfaceQV2Marker.h"
#include "surfaceapp/sections/CKySurfaceQV2Transport.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kMixUnit = 2;
// The control unit is the second unit of the layout.
constexpr int32_t kControlUnitPlace = 1;
// P's addresses: the array "Keys" is control 4, its nested array "More"
// member 3; "Play" is member 0, "Record" member 2, "Play Again" More's
// member 1; "Loop" (code 6) is control 5, the time display control 1.
const char kPlay[] = "4/0";
const char kRecord[] = "4/2";
const char kRewind[] = "4/3/0";
const char kPlayAgain[] = "4/3/1";

class TransportMarkerPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        units_->AddUnit(kMixUnit, 8, 8);
        units_->AddUnit(kControlUnit, 0, 8);
        Start("transportkeys.json", "TransportKeys");
    }
    // Assigns P's node, waits until it is attached and activates it.
    CKyNodeQV2* Attach()
    {
        CKyNodeQV2* node = AttachAs(u"Transport Keys App");
        if (node != nullptr)
            manager_.OnWorker([&] { node->Activate(); });
        return node;
    }
    CKySurfaceQV2Transport* Transport(CKyNodeQV2& node)
    {
        CNodeSection* section = node.FindSection("Transport");
        return section != nullptr ? section->TransportSection() : nullptr;
    }
    // P's current index of a primitive of a transport control.
    int Index(const std::string& control, int primitive)
    {
        const std::string line = p_->Command("getindex transport " + control + " " + std::to_string(primitive));
        const size_t at = line.find("\"index\":");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 8);
    }
    // The values sent to the control unit's transport keys so far.
    std::vector<std::array<int32_t, 5>> KeySends()
    {
        std::vector<std::array<int32_t, 5>> sends;
        manager_.OnWorker([&] { sends = units_->unitSends; });
        return sends;
    }
    bool WaitForKeySend(const std::array<int32_t, 5>& wanted)
    {
        return WaitUntil(
            [&] {
                const auto sends = KeySends();
                return std::find(sends.begin(), sends.end(), wanted) != sends.end();
            },
            std::chrono::milliseconds(kLineMs));
    }
};

TEST_F(TransportMarkerPeerTest, TheSwitchesOfNestedArraysAreBoundByCodeAndTheLastOfACodeWins)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    struct Expected {
        uint32_t id;
        bool matched;
    };
    // Matched: play (code 2), stop (1), record (3), rewind (5, nested);
    // fast forward (4) and code 6 (P's top-level "Loop") are no array's.
    const std::vector<Expected> expected = {{4, true}, {5, true}, {6, false}, {7, true}, {8, true}, {9, false}};
    manager_.OnWorker([&] {
        CKySurfaceQV2Transport* transport = Transport(*node);
        ASSERT_NE(transport, nullptr);
        EXPECT_TRUE(transport->IsAssigned());
        for (const Expected& e : expected) {
            const CKySurfaceQV2Transport::TransportControl record = transport->Record(e.id);
            EXPECT_EQ(record.matched, e.matched) << e.id;
            EXPECT_EQ(record.peer != nullptr, e.matched) << e.id;
            EXPECT_TRUE(record.assigned) << e.id;
        }
        EXPECT_TRUE(transport->IsTimeDisplayAssigned());
    });

    // The play key presses "Play Again", the last switch of code 2.
    ASSERT_EQ(Index(kPlayAgain, 0), 0);
    uint16_t sent = 0;
    manager_.OnWorker([&] {
        CKySurfaceQV2Transport* transport = Transport(*node);
        for (const uint32_t id : {0U, 1U, 2U, 3U, 14U})
            EXPECT_EQ(transport->OnTransportSwitch(id, true), 0) << id;
        sent = transport->OnTransportSwitch(4, true);
        transport->OnTransportSwitch(4, false);
    });
    EXPECT_NE(sent, 0);
    EXPECT_TRUE(WaitUntil([&] { return Index(kPlayAgain, 0) == int(sent); }, std::chrono::milliseconds(kLineMs)));
    EXPECT_EQ(Index(kPlay, 0), 0) << "the earlier switch of the code is not bound";
}

// The foot switch in its second mode presses play (key 4), then record
// (key 8) after the release.
TEST_F(TransportMarkerPeerTest, TheFootSwitchPressesPlayThenRecord)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    ASSERT_EQ(Index(kPlayAgain, 0), 0);
    ASSERT_EQ(Index(kRecord, 0), 0);
    manager_.OnWorker([&] {
        units_->transportKeyMode = 1;
        node->Banking().TransportButtonsMode(true);
        node->Banking().TransportButtonsMode(false);
    });
    EXPECT_TRUE(WaitUntil([&] { return Index(kPlayAgain, 0) != 0; }, std::chrono::milliseconds(kLineMs)));
    EXPECT_EQ(Index(kRecord, 0), 0);
    manager_.OnWorker([&] { node->Banking().TransportButtonsMode(true); });
    EXPECT_TRUE(WaitUntil([&] { return Index(kRecord, 0) != 0; }, std::chrono::milliseconds(kLineMs)));
}

TEST_F(TransportMarkerPeerTest, PsLedsReachTheControlUnitsTransportKeys)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    // The activation sent the five keys, in id order.
    const std::vector<std::array<int32_t, 5>> refresh = {{kControlUnitPlace, 6, 1, 1, 0},
                                                         {kControlUnitPlace, 6, 2, 1, 0},
                                                         {kControlUnitPlace, 6, 3, 1, 0},
                                                         {kControlUnitPlace, 6, 4, 1, 0},
                                                         {kControlUnitPlace, 6, 0, 1, 0}};
    std::vector<std::array<int32_t, 5>> sends = KeySends();
    ASSERT_GE(sends.size(), refresh.size());
    const std::vector<std::array<int32_t, 5>> first(sends.begin(), sends.begin() + long(refresh.size()));
    EXPECT_EQ(first, refresh);
    manager_.OnWorker([&] { units_->unitSends.clear(); });

    // Code 6 has no key; record is key 0, rewind (nested) key 4.
    ASSERT_NE(p_->Command("setindex transport 5 1 1").find("\"status\":0"), std::string::npos);
    ASSERT_NE(p_->Command(std::string("setindex transport ") + kRecord + " 1 1").find("\"status\":0"),
              std::string::npos);
    EXPECT_TRUE(WaitForKeySend({kControlUnitPlace, 6, 0, 1, 1}));
    ASSERT_NE(p_->Command(std::string("setindex transport ") + kRewind + " 1 1").find("\"status\":0"),
              std::string::npos);
    EXPECT_TRUE(WaitForKeySend({kControlUnitPlace, 6, 4, 1, 1}));
    ASSERT_NE(p_->Command(std::string("setindex transport ") + kRecord + " 1 0").find("\"status\":0"),
              std::string::npos);
    EXPECT_TRUE(WaitForKeySend({kControlUnitPlace, 6, 0, 1, 0}));
    sends = KeySends();
    const std::vector<std::array<int32_t, 5>> expected = {
        {kControlUnitPlace, 6, 0, 1, 1}, {kControlUnitPlace, 6, 4, 1, 1}, {kControlUnitPlace, 6, 0, 1, 0}};
    EXPECT_EQ(sends, expected) << "nothing for the switch of code 6, nothing for the mix unit";
}

TEST_F(TransportMarkerPeerTest, TheTimeDisplayRaisesItsItemAndTheThirdDisplayNothing)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    ASSERT_NE(p_->Command("settext transport 3 0 0 cue").find("\"status\":0"), std::string::npos);
    ASSERT_NE(p_->Command("settext transport 1 0 0 01:02:03").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(log_.Has({-1, 31, 0, 0}));
    manager_.OnWorker([&] {
        tString text;
        Transport(*node)->GetDisplayText(0, text);
        EXPECT_EQ(text, u"01:02:03");
        Transport(*node)->GetDisplayText(2, text);
        EXPECT_EQ(text, u"cue");
    });
    EXPECT_EQ(log_.Count(33), 0U);
    EXPECT_EQ(log_.Count(32), 0U);
    ASSERT_NE(p_->Command("settext transport 2 0 0 bars").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(log_.Has({-1, 32, 0, 0}));
}

TEST_F(TransportMarkerPeerTest, WithoutSoftKeysNoArrayIsSearchedAndEveryRecordCountsAssigned)
{
    ASSERT_NE(p_->Command("setattr proc transport 48 int 0").find("\"status\":0"), std::string::npos);
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] {
        CKySurfaceQV2Transport* transport = Transport(*node);
        ASSERT_NE(transport, nullptr);
        for (uint32_t id = 0; id < CKySurfaceQV2Transport::kControlCount; ++id) {
            const CKySurfaceQV2Transport::TransportControl record = transport->Record(id);
            EXPECT_FALSE(record.matched) << id;
            EXPECT_EQ(record.peer, nullptr) << id;
            EXPECT_TRUE(record.assigned) << id;
        }
    });
}

// A record the application unassigned is bound again at the thaw of the
// section: an array switch to its peer, a top-level control by its code;
// the transport processor's switches are rebuilt.
TEST_F(TransportMarkerPeerTest, AThawBindsTheRecordsAnUnassignmentClearedAgain)
{
    ASSERT_NE(p_->Command("setattr proc transport 48 int 0").find("\"status\":0"), std::string::npos);
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    const size_t rebuildsBefore = log_.Count(CKyNodeManager::kSoftKeysChanged);
    // Record 9 (code 6) is P's top-level "Loop".
    constexpr uint32_t kLoopRecord = 9;
    manager_.OnWorker([&] {
        CKySurfaceQV2Transport* transport = Transport(*node);
        ASSERT_NE(transport, nullptr);
        transport->OnControlCallback(kEVT_Unassignment, 0, kLoopRecord, 0, nullptr, nullptr);
        EXPECT_FALSE(transport->Record(kLoopRecord).assigned);
        transport->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    });
    uint16_t sent = 0;
    manager_.OnWorker([&] {
        CKySurfaceQV2Transport* transport = Transport(*node);
        EXPECT_TRUE(transport->Record(kLoopRecord).assigned) << "bound again by its code";
        sent = transport->OnTransportSwitch(kLoopRecord, true);
        transport->OnTransportSwitch(kLoopRecord, false);
    });
    EXPECT_NE(sent, 0);
    EXPECT_TRUE(WaitUntil([&] { return Index("5", 0) == int(sent); }, std::chrono::milliseconds(kLineMs)));
    EXPECT_EQ(log_.Count(CKyNodeManager::kSoftKeysChanged), rebuildsBefore)
        << "P's transport publishes no soft keys now";
}

TEST_F(TransportMarkerPeerTest, AThawOfTheSectionRebuildsTheTransportSwitches)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    const size_t rebuildsBefore = log_.Count(CKyNodeManager::kSoftKeysChanged);
    constexpr uint32_t kRecordRecord = 8;
    manager_.OnWorker([&] {
        CKySurfaceQV2Transport* transport = Transport(*node);
        ASSERT_NE(transport, nullptr);
        transport->OnControlCallback(kEVT_Unassignment, 0, kRecordRecord, 0, nullptr, nullptr);
        transport->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
        transport->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    });
    EXPECT_TRUE(WaitUntil([&] { return log_.Count(CKyNodeManager::kSoftKeysChanged) > rebuildsBefore; },
                          std::chrono::milliseconds(kLineMs)));
    manager_.OnWorker([&] { EXPECT_TRUE(Transport(*node)->Record(kRecordRecord).assigned) << "bound to its peer"; });
}

TEST_F(TransportMarkerPeerTest, MemberChangesOfTheMarkerArrayRebuildTheMarkerSwitchesAtTheThaw)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    // The names of the switches below P's marker array in the hierarchy.
    auto markerNames = [&] {
        std::vector<std::string> names;
        const CHierarchyNode* markers = node->SwitchHierarchy().FindChildByName(u"Markers");
        const CHierarchyNode* array = markers != nullptr ? markers->GetChild(0) : nullptr;
        for (size_t i = 0; array != nullptr && i < array->GetChildCount(); ++i)
            names.push_back(KyNarrowString(array->GetChild(i)->GetName()));
        return names;
    };
    manager_.OnWorker([&] {
        CNodeSection* section = node->FindSection("Markers");
        ASSERT_NE(section, nullptr);
        ASSERT_NE(section->MarkerSection(), nullptr);
        EXPECT_TRUE(section->MarkerSection()->IsArrayAttached());
        EXPECT_EQ(markerNames(), (std::vector<std::string>{"Add", "Previous", "Next"}));
    });
    const size_t rebuildsBefore = log_.Count(CKyNodeManager::kSoftKeysChanged);
    ASSERT_NE(p_->Command("freeze ctl markers 1").find("\"status\":0"), std::string::npos);
    for (const char* name : {"Extra One", "Extra Two", "Extra Three"}) {
        const std::string member = std::string("{\"kind\":\"switch\",\"name\":\"") + name +
                                   "\",\"tables\":[{\"type\":\"text\",\"size\":2,\"values\":[\"Off\",\"On\"]}]}";
        ASSERT_NE(p_->Command("addmember markers 1 " + member).find("\"status\":0"), std::string::npos);
    }
    ASSERT_NE(p_->Command("thaw ctl markers 1").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(WaitUntil([&] { return log_.Count(CKyNodeManager::kSoftKeysChanged) > rebuildsBefore; },
                          std::chrono::milliseconds(kLineMs)));
    manager_.OnWorker([&] {
        EXPECT_EQ(markerNames(),
                  (std::vector<std::string>{"Add", "Previous", "Next", "Extra One", "Extra Two", "Extra Three"}));
    });
    EXPECT_EQ(log_.Count(CKyNodeManager::kSoftKeysChanged), rebuildsBefore + 1) << "one rebuild";
}

}  // namespace
