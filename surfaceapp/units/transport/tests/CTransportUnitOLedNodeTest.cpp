// The transport unit's display page over a node manager whose application
// node serves every surface: the application's name on the timecode line
// until the name timer ends it on the driven main loop, the name of the
// one application whose counters wait for the transport, a page destroyed
// with its timer pending, and an assignable knob of no values.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/KyThread.h"
#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/runtime/CHeadlessMainLoop.h"
#include "surfaceapp/runtime/CPublishedServices.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"

namespace {

class ModeSource final : public CTransportUnitDisplaySource {
public:
    std::u16string GetRememberedFunctionName() const override { return {}; }
    int32_t DisplayMode() const override { return mode; }
    bool IsShowing() const override { return false; }
    int32_t JogFunction() const override { return kNoJogFunction; }
    std::pair<int32_t, int32_t> ShownKey() const override { return {0, 0}; }
    std::optional<tShownLabel> CopyShownLabel() const override { return std::nullopt; }
    std::atomic<int32_t> mode{kDisplayNormal};
};

class TransportUnitOLedNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadId();
        PublishedMainLoop().Set(loop_);
        nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{
            NodeTest::FakeMakers(journal_,
                                 {CSectionKind::Monitor, CSectionKind::AssignableKnob, CSectionKind::Transport}),
            "", nullptr});
    }
    void TearDown() override
    {
        if (window_)
            window_->Close();
        window_.reset();
        nodes_.reset();
        PublishedMainLoop().Set(nullptr);
    }
    // The application gets the focus; its node serves every surface.
    void Attach(const std::u16string& application)
    {
        nodes_->AssignNode(std::make_unique<NodeTest::FakeAppNode>(state_), NodeTest::App("ws1", application, 7), 0);
        ASSERT_NE(nodes_->GetFocusedNode(), nullptr);
        nodes_->GetFocusedNode()->Activate();
        ASSERT_TRUE(nodes_->HasNodeForSurface(2));
    }
    void MakeWindow()
    {
        window_ = std::make_unique<CTransportUnitOLedWindow>(nullptr, source_);
        ASSERT_TRUE(window_->CreateDefault(1));
        page_ = window_->GetPage();
        ASSERT_NE(page_, nullptr);
    }
    // Moves the driven clock on and runs the main loop until it has served
    // `wakes` wake-ups after the move (bounded: the driver gives up after
    // 1000 wake-ups).
    void AdvanceAndRun(int64_t microseconds, int wakes = 3)
    {
        std::atomic<int> served{0};
        std::atomic<bool> done{false};
        std::thread driver([&] {
            clock_->Advance(microseconds);
            for (int i = 0; i < 1000 && !done; ++i) {
                loop_->Wake();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (!done)
                loop_->Quit(1);
        });
        const int code = loop_->Run([&] {
            if (++served >= wakes) {
                done = true;
                loop_->Quit(0);
            }
        });
        driver.join();
        EXPECT_EQ(code, 0) << "the loop served its wake-ups";
    }

    std::shared_ptr<DrivenTickClock> clock_ = std::make_shared<DrivenTickClock>();
    std::shared_ptr<CHeadlessMainLoop> loop_ = std::make_shared<CHeadlessMainLoop>(clock_);
    NodeTest::Journal journal_;
    std::shared_ptr<NodeTest::AppNodeState> state_ = std::make_shared<NodeTest::AppNodeState>();
    std::unique_ptr<CKyNodeManager> nodes_;
    std::shared_ptr<ModeSource> source_ = std::make_shared<ModeSource>();
    std::unique_ptr<CTransportUnitOLedWindow> window_;
    std::shared_ptr<CTransportUnitOLedView> page_;
};

TEST_F(TransportUnitOLedNodeTest, TheApplicationsNameShowsUntilTheNameTimerBringsTheCountersBack)
{
    ASSERT_NO_FATAL_FAILURE(Attach(u"Editor"));
    ASSERT_NO_FATAL_FAILURE(MakeWindow());
    window_->OnNodeEvent(0, 50, 0, 0);
    EXPECT_EQ(page_->TimecodeLine().GetText(), u"Editor");
    ASSERT_TRUE(page_->IsNameTimerRunning());

    AdvanceAndRun(2'000'000);
    EXPECT_EQ(page_->TimecodeLine().GetText(), u"Editor") << "2 s: the name stays";
    EXPECT_TRUE(page_->IsNameTimerRunning());
    AdvanceAndRun(600'000);
    EXPECT_FALSE(page_->IsNameTimerRunning()) << "a single tick";
    EXPECT_EQ(page_->TimecodeLine().GetText(), u"") << "the counters (the node's timecode is empty)";
}

TEST_F(TransportUnitOLedNodeTest, ForTheApplicationWaitingForItsTransportTheNameStays)
{
    ASSERT_NO_FATAL_FAILURE(Attach(u"Framewright Pro on Sonmere Pro"));
    ASSERT_NO_FATAL_FAILURE(MakeWindow());
    window_->OnNodeEvent(0, 50, 0, 0);
    AdvanceAndRun(2'600'000);
    EXPECT_FALSE(page_->IsNameTimerRunning());
    EXPECT_EQ(page_->TimecodeLine().GetText(), u"Framewright Pro on Sonmere Pro")
        << "the transport's control 0 is not assigned";
    window_->OnNodeEvent(0, 31, 0, 0);
    EXPECT_EQ(page_->TimecodeLine().GetText(), u"") << "the next timecode brings the counters";
}

TEST_F(TransportUnitOLedNodeTest, APageDestroyedWithItsTimerPendingLeavesNothingToFire)
{
    ASSERT_NO_FATAL_FAILURE(Attach(u"Editor"));
    ASSERT_NO_FATAL_FAILURE(MakeWindow());
    window_->OnNodeEvent(0, 50, 0, 0);
    ASSERT_TRUE(page_->IsNameTimerRunning());
    page_.reset();
    window_.reset();
    // Under ASan a timer left behind would fire into the freed page.
    AdvanceAndRun(3'000'000);
}

TEST_F(TransportUnitOLedNodeTest, AnAssignableKnobOfNoValuesShowsAnEmptyBar)
{
    ASSERT_NO_FATAL_FAILURE(Attach(u"Editor"));
    ASSERT_NO_FATAL_FAILURE(MakeWindow());
    source_->mode = CTransportUnitDisplaySource::kDisplayAssignableKnob;
    window_->OnNodeEvent(0, 80, 0, 0);
    ASSERT_EQ(page_->GetDisplayMode(), CTransportUnitOLedView::kModeKnob);
    CChanInfoKnobValue& bar = page_->ValueBar();
    EXPECT_EQ(bar.range.load(), 1) << "never a divisor of 0";
    EXPECT_EQ(bar.maximum.load(), bar.minimum.load());
    EXPECT_EQ(bar.value.load(), bar.minimum.load());
    window_->OnNodeEvent(0, 44, 0, 0);
    for (int i = 0; i < CQDWindow::kTicksPerFlush; ++i)
        window_->Draw(CQDWindow::kDrawTick);
    // Inside its outline, right of the marker at its start, the bar is
    // unlit: no hatching.
    int lit = 0;
    for (int y = 52; y < 58; ++y)
        for (int x = 32; x < 94; ++x)
            lit += (window_->PixelAt(x, y) & 0x00FFFFFFu) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0);
}

}  // namespace
