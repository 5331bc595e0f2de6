// The wheels' modes per application through the application's host, the
// real node manager and the surface lock table: the focus going to another
// application and back brings back each one's mode on the manager's events
// 66 and 69, an application whose records differ only in their instance is
// the same one, and while the transport group is locked the wheel keeps its
// mode and stores it under the locked application.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/src/CWheelModeCommandHostOfSurfaces.h"
#include "surfaceapp/app/tests/FocusLockHost.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

const CWheelModeWheelID kTransportJog = CWheelModeWheelID::Make(4, 0, 0);
constexpr int32_t kTransportGroup = 2;

CWheelMode Custom(const char16_t* uid)
{
    CWheelMode mode;
    mode.function = CWheelMode::kCustomFunction;
    mode.uid = uid;
    mode.eci = 0;
    return mode;
}

class WheelModeFocusAndLockTest : public ::testing::Test {
protected:
    WheelModeFocusAndLockTest()
    {
        for (int32_t index = 0; index < CSurfaceLockTable::kGroupCount; ++index)
            model_.GetSection(index)->SetSurfaceGroup(index);
        CQV2Surface::SetCurrent(&model_);
        CSurfaceLockTable::SetHost(host_);
        CSurfaceLockTable::Get().ResetForTest();
        // Made after the manager, to which it connects.
        CWheelModeCommandHost::Publish(MakeWheelModeCommandHost());
        CreateWheelModeMonitor(kTransportJog, "Transport Unit Jog Wheel");
        jog_ = CWheelModeMonitor::FindMonitor(kTransportJog);
    }
    ~WheelModeFocusAndLockTest() override
    {
        RemoveWheelModeMonitor(kTransportJog);
        CWheelModeCommandHost::Publish(nullptr);
        fixture_.DestroyManager();
        CSurfaceLockTable::Get().ResetForTest();
        CSurfaceLockTable::SetHost(nullptr);
        CQV2Surface::SetCurrent(nullptr);
    }
    // The focus moves to app and the manager tells the surfaces event.
    void Focus(const CAppInfo& app, int32_t event)
    {
        fixture_.Assign(app, std::make_shared<NodeTest::AppNodeState>());
        host_->focused = app;
        fixture_.OnWorker([event] { CKyNodeManager::NotifyIfPresent(-1, event, 0, 0); });
    }
    void Set(const CWheelMode& mode)
    {
        fixture_.OnWorker([&] { jog_->SetMode(mode, true); });
    }
    CWheelMode Shown()
    {
        KyScopedLock held(KyGlobalAppLock());
        return jog_->GetMode();
    }

    KyTempFolder temp_{"wheel-focus-"};
    ScopedEnvironment settings_{"DODOREZE_HOME", temp_.Path().c_str()};
    NodeTest::ManagerFixture fixture_{CNodeManagerSettings{{}, "", nullptr}};
    CQV2Surface model_;
    std::shared_ptr<FocusLockHost> host_ = std::make_shared<FocusLockHost>();
    std::shared_ptr<CWheelModeMonitor> jog_;
    const CAppInfo editor_ = NodeTest::App("ws1", u"Editor", 10, u"e-1");
    const CAppInfo mixer_ = NodeTest::App("ws1", u"Mixer", 11, u"m-1");
};

TEST_F(WheelModeFocusAndLockTest, EachApplicationGetsItsModeBackWhenItHasTheFocusAgain)
{
    Focus(editor_, 66);
    Set(Custom(u"E"));
    Focus(mixer_, 66);
    EXPECT_EQ(Shown().function, CWheelMode::kNone) << "never seen";
    Set(Custom(u"M"));
    // The same application under another instance text.
    Focus(NodeTest::App("ws1", u"Editor", 10, u"e-2"), 69);
    EXPECT_EQ(Shown(), Custom(u"E"));
    Focus(mixer_, 69);
    EXPECT_EQ(Shown(), Custom(u"M"));
    Focus(NodeTest::App("ws2", u"Editor", 10, u"e-1"), 66);
    EXPECT_EQ(Shown().function, CWheelMode::kNone) << "another workstation's is another application";
}

TEST_F(WheelModeFocusAndLockTest, WhileTheTransportGroupIsLockedTheWheelKeepsItsModeForTheLockedApplication)
{
    Focus(editor_, 66);
    Set(Custom(u"E"));
    int32_t locked = -1;
    fixture_.OnWorker([&] { locked = CSurfaceLockTable::Get().Lock(kTransportGroup, 0); });
    ASSERT_EQ(locked, 0);
    Focus(mixer_, 66);
    EXPECT_EQ(Shown(), Custom(u"E")) << "locked: the focus does not change the wheel";
    Set(Custom(u"E2"));
    Focus(editor_, 69);
    EXPECT_EQ(Shown(), Custom(u"E2"));

    fixture_.OnWorker([] { CSurfaceLockTable::Get().Unlock(kTransportGroup, 0); });
    Focus(mixer_, 69);
    EXPECT_EQ(Shown().function, CWheelMode::kNone) << "nothing was stored for the mixer while locked";
    Focus(editor_, 69);
    EXPECT_EQ(Shown(), Custom(u"E2")) << "stored under the application locked to";
}

}  // namespace
