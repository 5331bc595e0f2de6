// The Workstations page offscreen over recorded workstation lists: a
// workstation already mine is grey and cannot be selected, Enter and Escape
// on its controls leave the window alone, a workstation event raised on
// another thread refreshes it on the user-interface thread, the refresh
// timer runs only while it shows, a move that ended a drag adds or removes
// what it carried, and a list takes a drop only from its partner while that
// one's drag runs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <thread>

#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/settings/CTabDialogWorkstations.h"
#include "surfaceapp/settings/presenters/tests/RecordedWorkstations.h"
#include "surfaceapp/settings/src/CPartnerDragList.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

// The fixture puts the page into a shown window over lists held in memory, so a test changes what
// the page reads by editing `lists_`. Data reaches the page again by two routes: a node event,
// which waits in `main_` until the test calls `ProcessCommands`, and the page's own timer, which
// needs Qt's event loop. The tests use clicks, keys, events and hand-raised signals, then compare
// the rows and the recorded calls. The drop rule is tested apart from the page, on bare lists
// driven by a table of cases.
class WorkstationsPageTest : public ::testing::Test {
protected:
    WorkstationsPageTest()
    {
        SetMainThreadId();
        // The queue belongs to the test's own thread and is registered before the page exists, so
        // events raised while the page shows have somewhere to wait.
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
        // The lists are filled before the page is built. The local workstation is in both and is
        // the bound one, so it gives the grey row on one side and the "X" on the other.
        lists_.all = {local_, remoteA_, remoteB_};
        lists_.mine = {local_};
        lists_.bound = local_.instanceId;
        auto* layout = new QVBoxLayout(&window_);
        page_ = new CTabDialogWorkstations(lists_, &window_);
        layout->addWidget(page_);
        window_.resize(640, 360);
        window_.show();
    }
    ~WorkstationsPageTest() override
    {
        // The page is hidden while its queue is still registered; the members are destroyed only
        // after this body.
        window_.hide();
        KyWorkQueue::SetQueue(1, nullptr);
    }

    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    CKyNodeManager nodes_{CNodeManagerSettings{}};
    WorkstationEntry local_ = TestWorkstation("alpha-local", true);
    WorkstationEntry remoteA_ = TestWorkstation("bravo");
    WorkstationEntry remoteB_ = TestWorkstation("charlie");
    RecordedWorkstations lists_;
    // Declared after `lists_`, so it is destroyed first and takes the page, its child, with it
    // while the lists still exist.
    QDialog window_;
    CTabDialogWorkstations* page_ = nullptr;
};

TEST_F(WorkstationsPageTest, OneOfMineIsGreyAndOutOfReachAndTheOthersAreSortedAndSelectable)
{
    QTreeWidget* all = page_->AllList();
    ASSERT_EQ(all->topLevelItemCount(), 3);
    EXPECT_EQ(all->topLevelItem(0)->text(0).toStdString(), "alpha-local");
    QTreeWidgetItem* mine = page_->AllRowOf(local_.instanceId);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(mine->foreground(0).color(), QColor(0xBE, 0xBE, 0xBE));
    // A real click, because `setSelected` would not show what a user can reach. `visualItemRect`
    // is in viewport coordinates, so the click goes to the viewport.
    QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, all->visualItemRect(mine).center());
    EXPECT_TRUE(all->selectedItems().isEmpty());
    EXPECT_FALSE(page_->AddButton()->isEnabled());
    QTreeWidgetItem* other = page_->AllRowOf(remoteA_.instanceId);
    QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, all->visualItemRect(other).center());
    EXPECT_TRUE(page_->AddButton()->isEnabled());
    EXPECT_EQ(page_->MyRowOf(local_.instanceId)->text(1).toStdString(), "X");
    EXPECT_TRUE(SaveWindowPicture(window_, "WorkstationsPageOffscreen.png"));
}

TEST_F(WorkstationsPageTest, EnterAndEscapeOnEachControlLeaveTheWindowOpen)
{
    for (QWidget* control : {static_cast<QWidget*>(page_->AllList()), static_cast<QWidget*>(page_->MyList()),
                             static_cast<QWidget*>(page_->AddButton()), static_cast<QWidget*>(page_->AttachButton()),
                             static_cast<QWidget*>(page_->RedirectBox())}) {
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter);
        QTest::keyClick(control, Qt::Key_Escape);
    }
    EXPECT_TRUE(window_.isVisible());
    // `QDialog::Rejected` is 0 too, so this excludes only an accept by Enter; a close by Escape
    // shows in the visibility check.
    EXPECT_EQ(window_.result(), 0);
}

TEST_F(WorkstationsPageTest, TheWorkstationEventFromAnotherThreadRefillsOnTheUserInterfaceThread)
{
    lists_.mine = {local_, remoteA_};
    {
        // Drops the threads recorded while the page was first filled, so that the check below sees
        // only this refill. The block releases the mutex before the refill records its readers.
        std::lock_guard<std::mutex> held(lists_.mutex);
        lists_.readers.clear();
    }
    // After the join the event has been raised, yet no Qt events run here, so neither the timer
    // nor the queue can have refilled the page before the next check.
    std::thread([this] { nodes_.Notify(0, CWorkstationsPresenter::kWorkstationEvent, 0, 0); }).join();
    EXPECT_EQ(page_->MyRowOf(remoteA_.instanceId), nullptr) << "not yet: posted";
    main_.ProcessCommands();
    ASSERT_NE(page_->MyRowOf(remoteA_.instanceId), nullptr);
    std::lock_guard<std::mutex> held(lists_.mutex);
    ASSERT_FALSE(lists_.readers.empty());
    for (const uint32_t reader : lists_.readers)
        EXPECT_EQ(reader, KyGetCurrentThreadId());
}

TEST_F(WorkstationsPageTest, TheRefreshRunsOnlyWhileThePageShows)
{
    EXPECT_TRUE(page_->IsRefreshing());
    lists_.all.push_back(TestWorkstation("delta"));
    lists_.changed = true;
    // No node event is raised, so the new row can come only from the timer, which fires while this
    // call runs the event loop.
    EXPECT_TRUE(ProcessEventsUntil([this] { return page_->AllRowOf(lists_.all.back().instanceId) != nullptr; }));
    page_->hide();
    EXPECT_FALSE(page_->IsRefreshing());
}

TEST_F(WorkstationsPageTest, AMoveThatEndedADragAddsFromAllAndRemovesFromMine)
{
    // The selected row stands for what the drag carried; the signal is then raised by hand in
    // place of a pointer drag.
    page_->AllRowOf(remoteA_.instanceId)->setSelected(true);
    Q_EMIT static_cast<CPartnerDragList*>(page_->AllList())->MovedToPartner();
    EXPECT_NE(page_->MyRowOf(remoteA_.instanceId), nullptr);
    EXPECT_EQ(lists_.calls.back(), "list " + remoteA_.instanceId);
    // The row is looked up again after the refill instead of keeping an item pointer from before
    // it.
    page_->MyRowOf(remoteA_.instanceId)->setSelected(true);
    Q_EMIT static_cast<CPartnerDragList*>(page_->MyList())->MovedToPartner();
    EXPECT_EQ(page_->MyRowOf(remoteA_.instanceId), nullptr);
    EXPECT_EQ(lists_.calls.back(), "remove " + remoteA_.instanceId);
    EXPECT_TRUE(page_->AllRowOf(remoteA_.instanceId)->flags() & Qt::ItemIsSelectable) << "both lists refilled";
}

// A list whose drag can be set running without a pointer.
class DraggingList : public CPartnerDragList {
public:
    // The same type string as in `ours` below; a drop is matched against it.
    DraggingList() : CPartnerDragList("application/x-test-rows", nullptr) {}
    using CPartnerDragList::SetDragging;
    using CPartnerDragList::TakesDrop;
};

TEST(PartnerDragListTest, ADropIsTakenOnlyFromThePartnerWhileItsDragRuns)
{
    DraggingList list;
    DraggingList partner;
    DraggingList stranger;
    list.SetPartner(&partner);
    partner.SetPartner(&list);
    QMimeData ours;
    // The payload is empty, so the format's name alone has to be enough for the first case to be
    // taken.
    ours.setData("application/x-test-rows", QByteArray());
    QMimeData foreign;
    foreign.setText("rows");
    struct Case {
        const char* name;
        DraggingList* source;
        bool dragging;
        QMimeData* data;
        bool taken;
    };
    // Each refused case differs from the first, accepted one in a single field, so a failure
    // points to the condition that broke.
    const Case cases[] = {
        {"from the partner while its drag runs", &partner, true, &ours, true},
        {"from the partner without a drag of its own", &partner, false, &ours, false},
        {"within the same list", &list, true, &ours, false},
        {"from another list", &stranger, true, &ours, false},
        {"another type from the partner", &partner, true, &foreign, false},
        {"no data", &partner, true, nullptr, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        each.source->SetDragging(each.dragging);
        EXPECT_EQ(list.TakesDrop(each.source, each.data), each.taken);
        // The three lists are shared by the cases. Without this, the drag of `list` from the third
        // case would still be running in the fourth.
        each.source->SetDragging(false);
    }
}

}  // namespace
