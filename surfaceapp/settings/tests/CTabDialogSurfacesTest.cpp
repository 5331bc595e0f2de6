// The Surfaces page offscreen over recorded unit lists (the application
// manager's end) with real units: claimed units grey and out of reach, a
// list change announced on another thread refilling the page on the
// user-interface thread, a call posted for a page that went doing nothing,
// the auto test's intervals from the injected random source, the
// "Automatically Add:" choice saved at once and the details of a unit
// without firmware.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/KyProcess.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/settings/CTabDialogSurfaces.h"
#include "surfaceapp/settings/presenters/tests/SettingsTestUnit.h"
#include "surfaceapp/windows/CFirmwareUpdateDialog.h"
#include "surfaceapp/windows/CGetInfoDialog.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

using Units = CSurfacesCommands::Units;

class RecordedLists : public CSurfacesCommands {
public:
    Units KnownUnits() override
    {
        std::lock_guard<std::mutex> held(mutex);
        readers.push_back(KyGetCurrentThreadId());
        return known;
    }
    Units UnitsInUse() override
    {
        std::lock_guard<std::mutex> held(mutex);
        return inUse;
    }
    uint32_t TypeMaskInUse() override { return 0; }
    void AddSurfaces(const Units& units, int) override { added.push_back(units); }
    void RemoveSurfaces(const Units&, int) override {}
    void ReorderSurfaces(bool, const Units&, int) override {}
    Connection ConnectListsChanged(std::function<void()> listener) override
    {
        auto kept = std::make_shared<std::function<void()>>(std::move(listener));
        this->listener = kept;
        return kept;
    }
    void SetUnifiedBanking(bool) override {}
    std::shared_ptr<CFirmwareUpdateManager> FirmwareManager() override { return nullptr; }

    // Raises the lists' change as the thread that changed them would.
    void RaiseOnAnotherThread()
    {
        std::thread([this] {
            if (auto raise = listener.lock())
                (*raise)();
        }).join();
    }
    size_t Reads()
    {
        std::lock_guard<std::mutex> held(mutex);
        return readers.size();
    }

    std::mutex mutex;
    Units known, inUse;
    std::vector<uint32_t> readers;
    std::vector<Units> added;
    std::weak_ptr<std::function<void()>> listener;
};

class TabDialogSurfacesTest : public ::testing::Test {
protected:
    TabDialogSurfacesTest()
    {
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
        lists_.known = {free_, claimed_};
    }
    ~TabDialogSurfacesTest() override { KyWorkQueue::SetQueue(1, nullptr); }

    std::unique_ptr<CTabDialogSurfaces> MakePage()
    {
        auto page = std::make_unique<CTabDialogSurfaces>(lists_, [this](int32_t icon) { trayIcons_.push_back(icon); });
        page->resize(700, 420);
        page->show();
        return page;
    }

    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    std::shared_ptr<SettingsTestUnit> free_ = MakeTestUnit("ZI Ziv Sim (Free)", 0x21, 2);
    std::shared_ptr<SettingsTestUnit> claimed_ = [] {
        auto unit = MakeTestUnit("ZI Ziv Sim (Taken)", 0x22, 2);
        unit->SetClaimed(true, "hmac-other-host");
        return unit;
    }();
    RecordedLists lists_;
    std::vector<int32_t> trayIcons_;
};

TEST_F(TabDialogSurfacesTest, AClaimedUnitIsGreyAndCannotBeSelectedOrAdded)
{
    auto page = MakePage();
    QTreeWidget* all = page->AllList();
    ASSERT_EQ(all->topLevelItemCount(), 2);
    QTreeWidgetItem* taken = all->topLevelItem(1);
    EXPECT_EQ(taken->text(1), "Taken");
    EXPECT_EQ(taken->text(2), "hmac-other-host");
    EXPECT_EQ(taken->foreground(1).color(), QColor(0xBE, 0xBE, 0xBE));
    EXPECT_FALSE(taken->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(taken->flags() & Qt::ItemIsDragEnabled);
    // A click and a double click on it select nothing and add nothing; a
    // select-all takes only the free unit.
    QTest::mouseClick(all->viewport(), Qt::LeftButton, Qt::NoModifier, all->visualItemRect(taken).center());
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, Qt::NoModifier, all->visualItemRect(taken).center());
    EXPECT_FALSE(page->AddButton()->isEnabled());
    for (const Units& added : lists_.added)
        EXPECT_TRUE(added.empty());
    all->selectAll();
    ASSERT_TRUE(page->AddButton()->isEnabled());
    QTest::mouseClick(page->AddButton(), Qt::LeftButton);
    ASSERT_FALSE(lists_.added.empty());
    EXPECT_EQ(lists_.added.back(), Units{free_});
    EXPECT_TRUE(SaveWindowPicture(*page, "SurfacesPageClaimed.png"));
}

TEST_F(TabDialogSurfacesTest, AChangeOnAnotherThreadRefillsThePageOnTheUserInterfaceThread)
{
    auto page = MakePage();
    const size_t before = lists_.Reads();
    lists_.known.push_back(MakeTestUnit("ZI Ziv Sim (New)", 0x23, 1));
    lists_.RaiseOnAnotherThread();
    // Posted, not run on the thread that raised it.
    EXPECT_EQ(lists_.Reads(), before);
    EXPECT_EQ(page->AllList()->topLevelItemCount(), 2);
    main_.ProcessCommands();
    EXPECT_EQ(page->AllList()->topLevelItemCount(), 3);
    for (uint32_t reader : lists_.readers)
        EXPECT_EQ(reader, KyGetCurrentThreadId());
}

TEST_F(TabDialogSurfacesTest, ACallPostedBeforeThePageWentDoesNothing)
{
    auto page = MakePage();
    lists_.RaiseOnAnotherThread();
    const size_t before = lists_.Reads();
    // The window closed with the call still in the queue.
    page.reset();
    main_.ProcessCommands();
    EXPECT_EQ(lists_.Reads(), before);
}

TEST_F(TabDialogSurfacesTest, TheAutoTestRunsWithIntervalsOfItsRandomSourceAndIgnoresTheSelection)
{
    auto page = MakePage();
    page->AutoTestButton()->setVisible(true);
    page->AutoTestButton()->setEnabled(true);
    const int32_t randoms[] = {0, 32767, 16000};
    size_t next = 0;
    page->SetRandomSource([&] { return randoms[next++ % 3]; });
    QTest::mouseClick(page->AutoTestButton(), Qt::LeftButton);
    EXPECT_EQ(page->AutoTestButton()->text(), "STOP AUTO TEST");
    EXPECT_EQ(page->AutoTestInterval(), 300);
    // Its first step adds every known unit but the claimed one, with
    // nothing selected.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !lists_.added.empty(); }));
    EXPECT_EQ(lists_.added.front(), Units{free_});
    EXPECT_EQ(page->AutoTestInterval(), 2800);
    QTest::mouseClick(page->AutoTestButton(), Qt::LeftButton);
    EXPECT_EQ(page->AutoTestButton()->text(), "START AUTO TEST");
    EXPECT_EQ(page->AutoTestInterval(), 0);
}

TEST_F(TabDialogSurfacesTest, TheAutomaticAddChoiceIsInTheSettingsFileAtOnce)
{
    KyTempFolder home("surfaces-page-");
    ASSERT_EQ(CDeravuSettings::InstanceIn(home.Path().string()), 0);
    auto page = MakePage();
    EXPECT_EQ(page->AutoGrabBox()->currentIndex(), 0);
    page->AutoGrabBox()->setFocus();
    QTest::keyClick(page->AutoGrabBox(), Qt::Key_Down);
    std::ifstream in(home.Path() / "Deravu.cfg");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<AutoGrabSurfaces>0</AutoGrabSurfaces>"), std::string::npos) << text.str();
    page.reset();
    CDeravuSettings::Release();
}

TEST_F(TabDialogSurfacesTest, DetailsOfAUnitWithoutFirmwareShowOnlyItsIdentifier)
{
    auto page = MakePage();
    QTreeWidget* all = page->AllList();
    QTest::mouseClick(all->viewport(), Qt::LeftButton, Qt::NoModifier,
                      all->visualItemRect(all->topLevelItem(0)).center());
    ASSERT_TRUE(page->InfoButton()->isEnabled());
    std::string caption, text;
    QTimer::singleShot(0, [&] {
        ProcessEventsUntil([] { return dynamic_cast<CGetInfoDialog*>(QApplication::activeModalWidget()) != nullptr; });
        if (auto* info = dynamic_cast<CGetInfoDialog*>(QApplication::activeModalWidget())) {
            caption = info->windowTitle().toStdString();
            text = info->Text().toStdString();
            info->accept();
        }
    });
    QTest::mouseClick(page->InfoButton(), Qt::LeftButton);
    EXPECT_EQ(caption, "Free");
    EXPECT_EQ(text, "ID:  MAC:00-1A-2B-3C-4D-21");
}

TEST_F(TabDialogSurfacesTest, ShowInfoPutsTheInformationOnTheUnitsDisplaysWhileTheDialogIsOpen)
{
    auto page = MakePage();
    QTreeWidget* all = page->AllList();
    QTest::mouseClick(all->viewport(), Qt::LeftButton, Qt::NoModifier,
                      all->visualItemRect(all->topLevelItem(0)).center());
    std::vector<bool> whileOpen;
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        ProcessEventsUntil([] { return dynamic_cast<CGetInfoDialog*>(QApplication::activeModalWidget()) != nullptr; });
        if (auto* info = dynamic_cast<CGetInfoDialog*>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            whileOpen = free_->infoShown;
            info->accept();
        }
    });
    QTest::mouseClick(page->InfoButton(), Qt::LeftButton);
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(whileOpen, std::vector<bool>{true});
    EXPECT_EQ(free_->infoShown, (std::vector<bool>{true, false})) << "back to their usual content once closed";
    EXPECT_TRUE(claimed_->infoShown.empty()) << "only the selected unit";
}

TEST_F(TabDialogSurfacesTest, UpdateFirmwareOpensOnTheSelectedUnitsInUse)
{
    lists_.inUse = {free_, MakeTestUnit("ZI Ziv Sim (Other)", 0x24, 2)};
    auto page = MakePage();
    QTreeWidget* mine = page->MyList();
    ASSERT_EQ(mine->topLevelItemCount(), 2);
    QTest::mouseClick(mine->viewport(), Qt::LeftButton, Qt::NoModifier,
                      mine->visualItemRect(mine->topLevelItem(0)).center());
    ASSERT_TRUE(page->UpdateButton()->isEnabled());
    std::string text;
    QTimer::singleShot(0, [&] {
        ProcessEventsUntil(
            [] { return dynamic_cast<CFirmwareUpdateDialog*>(QApplication::activeModalWidget()) != nullptr; });
        if (auto* update = dynamic_cast<CFirmwareUpdateDialog*>(QApplication::activeModalWidget())) {
            text = update->StatusText()->toPlainText().toStdString();
            update->reject();
        }
    });
    QTest::mouseClick(page->UpdateButton(), Qt::LeftButton);
    EXPECT_NE(text.find("ZI Ziv Sim (Free)"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZI Ziv Sim (Other)"), std::string::npos) << text;
}

}  // namespace
