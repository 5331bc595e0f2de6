// The "Assign" page's lock boxes over the real surface lock table and node
// manager: ticking "Transport" locks record 2 to the focused application,
// and the row follows the table's event 69 to "(locked to TestApp on ws1)";
// clearing it unlocks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/node/tests/LockHostFake.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/settings/CTabDialogAssign.h"
#include "surfaceapp/settings/presenters/tests/SettingsTestUnit.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"

namespace {

using namespace NodeTest;

// A row of the page, not a record of the lock table: row 1 stands for record 2.
constexpr int kTransportRow = 1;

// Joins the page to the process-wide lock table, surface model and work queue. The constructor
// points these globals at members of the fixture, so the destructor has to clear them before the
// members go.
class TabDialogAssignLockTest : public ::testing::Test {
protected:
    TabDialogAssignLockTest() : fixture_(CNodeManagerSettings{{}, "", nullptr})
    {
        SetMainThreadId();
        // The test's own thread plays the main thread and owns queue 1, which lets Settle run the
        // queued commands itself.
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
        for (int32_t index = 0; index < CSurfaceLockTable::kGroupCount; ++index)
            model_.GetSection(index)->SetSurfaceGroup(index);
        CQV2Surface::SetCurrent(&model_);
        CSurfaceLockTable::SetHost(host_);
        // The table is a singleton, so locks left by an earlier test would otherwise still be
        // there.
        CSurfaceLockTable::Get().ResetForTest();
        const CAppInfo app = App("ws1", u"TestApp", 10);
        fixture_.Assign(app, std::make_shared<AppNodeState>());
        {
            // The manager has a worker thread, so the host's focused application is set under the
            // host's mutex.
            std::lock_guard<std::mutex> held(host_->mutex);
            host_->focused = app;
        }
        list_.SetRenumberOnChange(true);
        // The unit is in the list before the page is shown; without a unit the Transport box would
        // be disabled and the clicks would do nothing.
        list_.Add(MakeTestUnit("Desk", 1, 2, 8));
        list_.Changed();
        page_.show();
    }
    ~TabDialogAssignLockTest() override
    {
        // The page and the manager stop first, while the table, host and model they work with are
        // still in place.
        page_.hide();
        fixture_.DestroyManager();
        CSurfaceLockTable::Get().ResetForTest();
        CSurfaceLockTable::SetHost(nullptr);
        CQV2Surface::SetCurrent(nullptr);
        KyWorkQueue::SetQueue(1, nullptr);
    }
    // The worker's work done, and what it posted to this thread run.
    void Settle()
    {
        // The order follows the path of a lock: the worker finishes, its posts run on this thread,
        // then Qt delivers the events that result.
        fixture_.OnWorker([] {});
        main_.ProcessCommands();
        QCoreApplication::processEvents();
    }

    // Members are built in this order: the folder before the variable naming it, and the list
    // before the page that returns its address.
    KyTempFolder home_{"assign-locks-"};
    ScopedEnvironment settings_{"DODOREZE_HOME", home_.Path().c_str()};
    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    ManagerFixture fixture_;
    CQV2Surface model_;
    std::shared_ptr<FakeHost> host_ = std::make_shared<FakeHost>();
    QV2SurfaceList list_;
    CTabDialogAssign page_{[this] { return &list_; }};
};

TEST_F(TabDialogAssignLockTest, TickingTransportLocksItToTheFocusedApplicationAndTheRowFollowsTheTable)
{
    QCheckBox* transport = page_.LockBox(kTransportRow);
    ASSERT_TRUE(transport->isEnabled());
    ASSERT_EQ(page_.LockText(kTransportRow)->text(), "(not locked)");
    QTest::mouseClick(transport, Qt::LeftButton, {}, QPoint(8, transport->height() / 2));
    // The click only starts the lock; checked without Settle, the table and the row could still
    // show the old state.
    Settle();
    EXPECT_TRUE(CSurfaceLockTable::Get().IsLocked(2)) << "record 2 is the transport";
    EXPECT_EQ(page_.LockText(kTransportRow)->text(), "(locked to TestApp on ws1)");
    EXPECT_TRUE(transport->isChecked());
    EXPECT_EQ(page_.LockText(0)->text(), "(not locked)");
    EXPECT_EQ(page_.LockText(2)->text(), "(not locked)");

    QTest::mouseClick(transport, Qt::LeftButton, {}, QPoint(8, transport->height() / 2));
    Settle();
    EXPECT_FALSE(CSurfaceLockTable::Get().IsLocked(2));
    EXPECT_EQ(page_.LockText(kTransportRow)->text(), "(not locked)");
    EXPECT_FALSE(transport->isChecked());
}

}  // namespace
