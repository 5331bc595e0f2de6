// The transport unit's display and the surface lock of the transport's
// group (record 2), over a node manager with its worker thread: locking
// shows the lock icon and keeps the application's name off the timecode
// line, unlocking takes the icon away; the locked page as drawn matches its
// golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/KyThread.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"

namespace {

class NoPersonality final : public CTransportUnitDisplaySource {
public:
    std::u16string GetRememberedFunctionName() const override { return {}; }
    int32_t DisplayMode() const override { return kDisplayNormal; }
    bool IsShowing() const override { return false; }
    int32_t JogFunction() const override { return kNoJogFunction; }
    std::pair<int32_t, int32_t> ShownKey() const override { return {0, 0}; }
    std::optional<tShownLabel> CopyShownLabel() const override { return std::nullopt; }
};

class TransportUnitOLedLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        SetMainThreadId();
        // Sections 0, 1 and 2 show the groups of the same numbers.
        for (int32_t index = 0; index < CSurfaceLockTable::kGroupCount; ++index)
            model_.GetSection(index)->SetSurfaceGroup(index);
        CQV2Surface::SetCurrent(&model_);
        CSurfaceLockTable::Get().ResetForTest();
        fixture_.Assign(NodeTest::App("ws1", u"Editor", 7), std::make_shared<NodeTest::AppNodeState>());
        fixture_.OnWorker([this] { fixture_.Manager().GetFocusedNode()->Activate(); });
        ASSERT_NE(fixture_.NodeOf(2), nullptr);
        ASSERT_TRUE(window_.CreateDefault(1));
        page_ = window_.GetPage();
    }
    void TearDown() override
    {
        window_.Close();
        CSurfaceLockTable::Get().ResetForTest();
        CQV2Surface::SetCurrent(nullptr);
    }
    // Locks or unlocks the transport's group on the worker thread, which
    // raises event 69 there.
    int32_t SetLock(bool locked)
    {
        int32_t result = -1;
        fixture_.OnWorker(
            [&] { result = locked ? CSurfaceLockTable::Get().Lock(2, 0) : CSurfaceLockTable::Get().Unlock(2, 0); });
        return result;
    }
    QImage Page()
    {
        for (int i = 0; i < CQDWindow::kTicksPerFlush; ++i)
            window_.Draw(CQDWindow::kDrawTick);
        return window_.GetPicture().copy(0, 0, 128, 64);
    }

    NodeTest::Journal journal_;
    NodeTest::ManagerFixture fixture_{CNodeManagerSettings{
        NodeTest::FakeMakers(journal_, {CSectionKind::Monitor, CSectionKind::AssignableKnob, CSectionKind::Transport}),
        "", nullptr}};
    CQV2Surface model_;
    CTransportUnitOLedWindow window_{nullptr, std::make_shared<NoPersonality>()};
    std::shared_ptr<CTransportUnitOLedView> page_;
};

TEST_F(TransportUnitOLedLockTest, TheLockOfRecordTwoShowsTheLockIconAndUnlockingTakesItAway)
{
    ASSERT_NE(page_, nullptr);
    EXPECT_FALSE(page_->IsLockShown());
    ASSERT_EQ(SetLock(true), 0);
    EXPECT_TRUE(page_->IsLockShown());
    EXPECT_EQ(page_->TimecodeLine().GetText(), u"") << "locked: no application name";
    EXPECT_TRUE(MatchesGolden(Page(), "transport-locked", true));

    ASSERT_EQ(SetLock(false), 0);
    EXPECT_FALSE(page_->IsLockShown());
    EXPECT_EQ(page_->TimecodeLine().GetText(), u"Editor") << "unlocked: the application's name";
}

}  // namespace
