// The page base: Enter and Escape on its controls never reach the window
// that holds it (unless its own editor has them), a node event raised on
// another thread while the page shows reaches it later on the
// user-interface thread, a hidden page gets none, and showing it again
// refreshes it completely. Over the real node manager.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <thread>

#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/settings/CTabDialog.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"

namespace {

class ListeningPage : public CTabDialog {
public:
    explicit ListeningPage(QWidget* parent) : CTabDialog(parent)
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        button = new QPushButton("Act", this);
        button->setAutoDefault(false);
        layout->addWidget(edit);
        layout->addWidget(button);
    }
    struct Event {
        int32_t code;
        uint32_t thread;
    };
    std::vector<Event> events;
    int refreshes = 0;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;

protected:
    bool ListensToNodeEvents() const override { return true; }
    void OnNodeEvent(int32_t, int32_t code, int32_t, int32_t) override
    {
        events.push_back({code, KyGetCurrentThreadId()});
    }
    void Refresh() override { ++refreshes; }
};

class TabDialogTest : public ::testing::Test {
protected:
    TabDialogTest()
    {
        SetMainThreadId();
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
        auto* layout = new QVBoxLayout(&window_);
        page_ = new ListeningPage(&window_);
        layout->addWidget(page_);
        window_.show();
    }
    ~TabDialogTest() override
    {
        window_.hide();
        KyWorkQueue::SetQueue(1, nullptr);
    }

    void RaiseOnWorker(int32_t code)
    {
        std::thread([this, code] { nodes_.Notify(0, code, 1, 2); }).join();
    }

    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    CKyNodeManager nodes_{CNodeManagerSettings{}};
    QDialog window_;
    ListeningPage* page_ = nullptr;
};

TEST_F(TabDialogTest, EnterAndEscapeOnThePageLeaveTheWindowOpenUnlessThePageLetsThemThrough)
{
    for (QWidget* control : {static_cast<QWidget*>(page_->edit), static_cast<QWidget*>(page_->button)}) {
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter);
        QTest::keyClick(control, Qt::Key_Escape);
    }
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.result(), 0);
    // What the filter stops: without it Escape closes the window.
    page_->SetBlockEnterEscape(false);
    QTest::keyClick(page_->edit, Qt::Key_Escape);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(window_.result(), QDialog::Rejected);
}

TEST_F(TabDialogTest, AnEventOnAnotherThreadReachesAShownPageOnTheUserInterfaceThread)
{
    ASSERT_TRUE(page_->HasNodeConnection());
    RaiseOnWorker(50);
    EXPECT_TRUE(page_->events.empty());
    main_.ProcessCommands();
    ASSERT_EQ(page_->events.size(), 1u);
    EXPECT_EQ(page_->events[0].code, 50);
    EXPECT_EQ(page_->events[0].thread, KyGetCurrentThreadId());
}

TEST_F(TabDialogTest, AHiddenPageGetsNoEventsAndIsCompleteWhenShownAgain)
{
    const int shownRefreshes = page_->refreshes;
    EXPECT_GE(shownRefreshes, 1);
    page_->hide();
    EXPECT_FALSE(page_->HasNodeConnection());
    RaiseOnWorker(50);
    main_.ProcessCommands();
    EXPECT_TRUE(page_->events.empty());
    page_->show();
    EXPECT_TRUE(page_->HasNodeConnection());
    EXPECT_EQ(page_->refreshes, shownRefreshes + 1);
}

}  // namespace
