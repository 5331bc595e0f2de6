// The colour grader against the simulated application P (razev_mixer_app)
// publishing its colour-correction processor (three trackballs, six knob
// cells and two keys), with the node of this process attached: the rings
// reach P's rings through the ring table, and while P's pointer key (the
// grader's key 31) is on, the middle trackball moves the current
// workstation's pointer while the first still moves P's trackball. Needs the
// test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/sections/CColorGraderHost.h"
#include "surfaceapp/sections/CKySurfaceQV2ColorGrader.h"

namespace {

using namespace NodeTest;

// A host without units or personality that keeps the mouse events.
class RecordingHost : public CColorGraderHost {
public:
    struct Mouse {
        int32_t dx, dy;
        uint32_t flags;
        int32_t wheel;
        bool operator==(const Mouse&) const = default;
    };
    Connection ConnectListChanged(std::function<void()>) override { return nullptr; }
    void InjectMouseEvent(int32_t dx, int32_t dy, uint32_t flags, int32_t wheel) override
    {
        std::lock_guard<std::mutex> held(mutex_);
        mouse_.push_back({dx, dy, flags, wheel});
    }
    std::shared_ptr<CColorGraderPersonality> ColorUnitPersonality() override { return nullptr; }
    std::vector<Mouse> Events()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return mouse_;
    }

private:
    std::mutex mutex_;
    std::vector<Mouse> mouse_;
};

class ColorGraderPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        CColorGraderHost::Publish(host_);
        Start("colour.json", "ColourApp");
    }
    void TearDown() override
    {
        SectionPeerFixture::TearDown();
        CColorGraderHost::Publish(nullptr);
    }
    static CKySurfaceQV2ColorGrader* Grader(CKyNodeQV2& node)
    {
        CNodeSection* section = node.FindSection("ColorGrader");
        return section != nullptr ? section->ColorGraderSection() : nullptr;
    }

    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
};

TEST_F(ColorGraderPeerTest, RingMovementsReachPsRingThroughTheRingTable)
{
    CKyNodeQV2* node = AttachAs(u"Colour App");
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    // One movement at a time: the library sums the wheel moves it batches.
    for (const auto& [counts, ticks] : std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {60, 100}, {-8, -3}}) {
        manager_.OnWorker([&, counts = counts] {
            CKySurfaceQV2ColorGrader* grader = Grader(*node);
            ASSERT_NE(grader, nullptr);
            grader->OnRing(0, counts);
        });
        const std::string line = p_->Line("\"ticks\":");
        EXPECT_NE(line.find("\"ticks\":" + std::to_string(ticks) + "}"), std::string::npos)
            << counts << " counts: " << line;
    }
}

TEST_F(ColorGraderPeerTest, WithPsPointerKeyOnTheMiddleBallMovesThePointerAndTheFirstStillMovesP)
{
    CKyNodeQV2* node = AttachAs(u"Colour App");
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] { node->Activate(); });
    ASSERT_NE(p_->Command("setindex colour 31 0 1").find("\"status\":0"), std::string::npos);
    ASSERT_TRUE(WaitUntil(
        [&] {
            bool on = false;
            manager_.OnWorker([&] { on = Grader(*node)->IsMouseMode(); });
            return on;
        },
        std::chrono::milliseconds(kLineMs)))
        << "key 31 never came on";
    manager_.OnWorker([&] {
        Grader(*node)->OnBall(1, 4, 4);
        Grader(*node)->OnBall(0, 4, 4);
    });
    const std::vector<RecordingHost::Mouse> pointer = {{-2, 2, CColorGraderHost::kMouseMove, 0}};
    EXPECT_EQ(host_->Events(), pointer);
    const std::string ball = p_->Line("\"x\":");
    EXPECT_NE(ball.find("\"x\":4,\"y\":4"), std::string::npos) << ball;

    ASSERT_NE(p_->Command("setindex colour 31 0 0").find("\"status\":0"), std::string::npos);
    ASSERT_TRUE(WaitUntil(
        [&] {
            bool on = true;
            manager_.OnWorker([&] { on = Grader(*node)->IsMouseMode(); });
            return !on;
        },
        std::chrono::milliseconds(kLineMs)))
        << "key 31 never went off";
    manager_.OnWorker([&] { Grader(*node)->OnBall(1, 4, 4); });
    EXPECT_EQ(host_->Events(), pointer);
    const std::string middle = p_->Line("\"x\":");
    EXPECT_NE(middle.find("\"x\":4,\"y\":4"), std::string::npos) << middle;
}

}  // namespace
