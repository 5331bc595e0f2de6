// The monitor section against the simulated application P (razev_mixer_app)
// publishing a monitor processor whose control-room source array has four
// members, with the node of this process attached: the section mirrors the
// members as four switches named after P's, bound one to one, and keeps
// four after a hundred thaws. Needs the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/KyControl.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/sections/CKySurfaceQV2Monitor.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kUserVisibleName = 5;
constexpr int32_t kControlRoomCode = 3;
const std::vector<tString> kSourceNames = {u"Mix", u"Cue 1", u"Cue 2", u"External"};

class MonitorPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override { Start("monitor.json", "MonitorApp"); }
    CKySurfaceQV2Monitor* Monitor(CKyNodeQV2& node)
    {
        CNodeSection* section = node.FindSection("Monitor");
        return section != nullptr ? section->MonitorSection() : nullptr;
    }
    // The names of the section's own control-room source switches.
    static std::vector<tString> MirroredNames(CKySurfaceQV2Monitor& monitor)
    {
        std::vector<KyControl*> members;
        std::vector<tString> names;
        if (KyControl* array = monitor.Record(CKySurfaceQV2Monitor::kControlRoomSources).control)
            array->GetContainedControls(members);
        for (KyControl* member : members) {
            tString name;
            if (member != nullptr)
                member->GetAttributeUint32String(kUserVisibleName, name);
            names.push_back(name);
        }
        return names;
    }
    // P's current index of a primitive of a monitor control.
    int Index(const std::string& control)
    {
        const std::string line = p_->Command("getindex monitor " + control + " 0");
        const size_t at = line.find("\"index\":");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 8);
    }
};

TEST_F(MonitorPeerTest, PsFourSourcesBecomeFourSwitchesNamedAfterThemAndBoundOneToOne)
{
    CKyNodeQV2* node = AttachAs(u"Monitor App");
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] { node->Activate(); });
    std::vector<uint32_t> memberIds;
    manager_.OnWorker([&] {
        CKySurfaceQV2Monitor* monitor = Monitor(*node);
        ASSERT_NE(monitor, nullptr);
        EXPECT_TRUE(monitor->IsAssigned());
        EXPECT_EQ(MirroredNames(*monitor), kSourceNames);
        memberIds = monitor->MemberIds(CKySurfaceQV2Monitor::kControlRoomSources);
        EXPECT_EQ(monitor->MemberIds(CKySurfaceQV2Monitor::kMonitorSources).size(), 2U);
    });
    ASSERT_EQ(memberIds.size(), kSourceNames.size());

    // P's control 5 is the control-room array: its third member only.
    manager_.OnWorker([&] { Monitor(*node)->PressArrayMember(kControlRoomCode, 2); });
    EXPECT_TRUE(WaitUntil([&] { return Index("5/2") == 1; }, std::chrono::milliseconds(kLineMs)));
    for (const char* other : {"5/0", "5/1", "5/3"})
        EXPECT_EQ(Index(other), 0) << other;

    // A state change of the member at position 2 is view item 39.
    manager_.OnWorker([&] {
        Monitor(*node)->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, CKySurfaceQV2Monitor::kControlRoomSources,
                                            memberIds[2], 1, nullptr, 1, nullptr);
    });
    EXPECT_TRUE(log_.Has({-1, 39, 2, 1}));
}

TEST_F(MonitorPeerTest, AHundredThawsRebuildTheSameFourSwitches)
{
    CKyNodeQV2* node = AttachAs(u"Monitor App");
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] {
        CKySurfaceQV2Monitor* monitor = Monitor(*node);
        ASSERT_NE(monitor, nullptr);
        for (int thaw = 0; thaw < 100; ++thaw)
            monitor->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    });
    // The re-attachments run on the worker after this call.
    manager_.OnWorker([] {});
    manager_.OnWorker([&] {
        CKySurfaceQV2Monitor* monitor = Monitor(*node);
        EXPECT_EQ(MirroredNames(*monitor), kSourceNames);
        EXPECT_EQ(monitor->MemberIds(CKySurfaceQV2Monitor::kControlRoomSources).size(), kSourceNames.size());
        monitor->PressArrayMember(kControlRoomCode, 1);
    });
    EXPECT_TRUE(WaitUntil([&] { return Index("5/1") == 1; }, std::chrono::milliseconds(kLineMs)));
}

}  // namespace
