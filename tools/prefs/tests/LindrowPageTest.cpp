// The "Preferences" page in the real control-panel sheet, offscreen and
// clicked with QTest, against a settings store of the test's own. Its
// apply step runs fake programs from a folder of the test's own: an
// installer and a starter that write what they were asked (the starter
// also whether the store held the new table), and a running bridge (a copy
// of sleep under a name of its own) that the step must end.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "CProgressDialog.h"
#include "LindrowPage.h"
#include "platform/CKyRegistry.h"
#include "platform/KySpawn.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/ScopedEnvironment.h"
#include "tools/controlpanel/CDravControlSheet.h"
#include "tools/controlpanel/ControlPanelModules.h"
#include "tools/controlpanel/tests/OffscreenApplication.h"

namespace {

namespace fs = std::filesystem;
using RazevAppTable::MakeEntry;

// Registered during static initialisation, before the tests run, so the application exists before
// a fixture builds its sheet. GoogleTest takes ownership of the environment object.
const ::testing::Environment* const theApplication = ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

// The order matters: an adapter's position here is its index in the interface box. The addresses
// differ in the last digit, so a stored address tells which one was chosen.
const std::vector<LindrowAdapter> kAdapters = {{"eth0", "00-1A-2B-3C-4D-5E"}, {"wlan0", "00-1A-2B-3C-4D-5F"}};

// Each test starts from a stored table holding OldApp in group 1. The fake programs append to one
// log file, so its lines give the order in which the apply step ran them.
class LindrowPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.Path().empty());
        // The exit code from the environment applies to -i alone; -r succeeds even in the test
        // where the install fails.
        Script("Velmorin",
               "echo \"Velmorin $*\" >> \"$LINDROW_TEST_LOG\"\n"
               "[ \"$1\" = -i ] && exit \"${LINDROW_TEST_VELMORIN_EXIT:-0}\"\nexit 0\n");
        // The settings file is searched at the moment the starter runs, so "new" or "old" shows
        // which table had been saved by then.
        Script("Bramwick",
               "if grep -q NewApp \"$DODOREZE_HOME/Settings.txt\"; then t=new; else t=old; fi\n"
               "echo \"Bramwick $t\" >> \"$LINDROW_TEST_LOG\"\n");
        fs::copy_file("/bin/sleep", folder_.Path() / bridgeName_);
        ASSERT_TRUE(RazevAppTable::Save({MakeEntry("OldApp", "HUI", "1-4")}));
    }
    void TearDown() override
    {
        // Without the check, a bridge_ of -1 would make kill signal every process this user may
        // signal.
        if (bridge_ > 0) {
            kill(bridge_, SIGKILL);
            waitpid(bridge_, nullptr, 0);
        }
    }
    void Script(const std::string& name, const std::string& body)
    {
        const fs::path path = folder_.Path() / name;
        // The temporary stream closes at the end of this statement, so the whole script is written
        // before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
    }
    // The page in the sheet, its questions answered by the test.
    void MakeSheet()
    {
        LindrowPrograms programs;
        programs.folder = folder_.Path().string() + "/";
        programs.emulators = {bridgeName_};
        LindrowPageAsks asks;
        // Items are recorded as they were offered, before the choice takes effect. A test
        // therefore sees the old check mark in menus_ and the new value in the row.
        asks.chooseItem = [this](QWidget*, const std::vector<LindrowMenuItem>& items) {
            menus_.push_back(items);
            return nextChoice_;
        };
        asks.chooseProgram = [this](QWidget*, const std::string& start) {
            startFolders_.push_back(start);
            return nextProgram_;
        };
        // Told before the progress dialog shows, or after it went.
        asks.tell = [this](QWidget*, const std::string& text, const std::string& caption) {
            // Reads page_ when called, so page_ must be set before the page tells anything. The
            // suffix makes an exact comparison of told_ fail if a message comes while the progress
            // dialog exists.
            told_.push_back(caption + ": " + text + (page_->Progress() != nullptr ? " (while applying)" : ""));
        };
        auto page = std::make_unique<LindrowPage>(kAdapters, programs, asks);
        // Both raw pointers are taken before their owners are moved: page_ here, and the held page
        // for SetSheet before AddPage takes it. From then on page_ is borrowed from the sheet.
        page_ = page.get();
        auto held = std::make_unique<LindrowControlPage>(std::move(page));
        page_->SetSheet(&sheet_, held.get());
        sheet_.AddPage(std::move(held));
        sheet_.show();
    }
    void StartBridge()
    {
        // Sleeping for 60 seconds outlasts the apply step, so a bridge found gone was ended by it,
        // yet a leftover one still ends by itself.
        bridge_ = KySpawnProgram((folder_.Path() / bridgeName_).string(), {"60"});
        ASSERT_GT(bridge_, 0);
    }
    bool BridgeGone()
    {
        // Reaped by the apply step, or gone and reaped here.
        const bool gone = kill(bridge_, 0) != 0 || waitpid(bridge_, nullptr, WNOHANG) == bridge_;
        // Forgetting the pid keeps TearDown from signalling a number the system may have given to
        // another process.
        if (gone)
            bridge_ = -1;
        return gone;
    }
    std::vector<std::string> Log() const
    {
        // A log that was never created gives an empty list, which is how a test sees that no
        // program ran.
        std::vector<std::string> lines;
        std::ifstream file(log_);
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        QTreeWidget* list = page_->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
        }
        return rows;
    }
    void ClickCell(int row, int column)
    {
        QTreeWidget* list = page_->List();
        // The rectangle is in viewport coordinates, so the click must go to the viewport and not
        // to the tree widget itself.
        const QRect cell = list->visualRect(list->model()->index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void ClickOk() { QTest::mouseClick(sheet_.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton); }
    // Adds "NewApp" and moves it to group 8.
    void AddNewAppInGroupEight()
    {
        // The row's title becomes NewApp, without folder or extension. It must land in row 1, so
        // the table has to hold exactly one entry beforehand. Choice 7 counts from zero and picks
        // the eighth group, "29-32".
        nextProgram_ = "/opt/editors/NewApp.bin";
        QTest::mouseClick(page_->AddButton(), Qt::LeftButton);
        nextChoice_ = 7;
        ClickCell(1, 2);
    }

    // Declaration order counts from here: log_ is built from folder_, and logEnv_ from log_. The
    // sheet comes later, so it is destroyed while the store, folder and environment still exist.
    KyTestSettingsHome home_;
    KyTempFolder folder_{"lindrow-"};
    fs::path log_ = folder_.Path() / "log.txt";
    ScopedEnvironment logEnv_{"LINDROW_TEST_LOG", log_.c_str()};
    std::string bridgeName_ = "LindrowTestHUI" + std::to_string(getpid());
    pid_t bridge_ = -1;
    CDravControlSheet sheet_;
    LindrowPage* page_ = nullptr;
    std::vector<std::vector<LindrowMenuItem>> menus_;
    // An index into the items passed to chooseItem, counted from zero; -1 picks none of them.
    int nextChoice_ = -1;
    std::string nextProgram_;
    std::vector<std::string> startFolders_;
    std::vector<std::string> told_;
};

TEST_F(LindrowPageTest, ColumnClicksOfferTheirMenusAndAddTakesTheProgramsTitle)
{
    MakeSheet();
    EXPECT_EQ(Rows(), std::vector<std::string>{"OldApp|HUI|1-4"});
    QPushButton* apply = sheet_.Buttons()->button(QDialogButtonBox::Apply);
    // The name column offers nothing; beside the rows only the state is
    // refreshed.
    ClickCell(0, 0);
    // Five pixels above the viewport's bottom edge lies below the single row, so this click hits
    // no item.
    QTest::mouseClick(page_->List()->viewport(), Qt::LeftButton, {},
                      QPoint(5, page_->List()->viewport()->height() - 5));
    EXPECT_TRUE(menus_.empty());
    EXPECT_FALSE(apply->isEnabled());

    nextChoice_ = 1;
    ClickCell(0, 1);
    ASSERT_EQ(menus_.size(), 1u);
    // HUI was still the row's protocol when the menu was built.
    EXPECT_TRUE(menus_[0][0].checked);
    EXPECT_EQ(Rows(), std::vector<std::string>{"OldApp|MackieControl|1-4"});
    EXPECT_TRUE(apply->isEnabled());

    {
        // Clearing ProgramFiles keeps the chooser's start folder independent of the machine's
        // environment; the page then falls back to /usr/bin.
        ScopedEnvironment programs("ProgramFiles", nullptr);
        AddNewAppInGroupEight();
    }
    EXPECT_EQ(startFolders_, std::vector<std::string>{"/usr/bin"});
    ASSERT_EQ(menus_.size(), 2u);
    // OldApp holds group 1, so NewApp was first given group 2, which is item 1 of this menu.
    EXPECT_FALSE(menus_[1][0].enabled) << "OldApp's group was offered";
    EXPECT_TRUE(menus_[1][1].checked) << "the new entry's own group";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OldApp|MackieControl|1-4", "NewApp|HUI|29-32"}));

    // Delete works on the current item, so the row is selected first.
    page_->List()->setCurrentItem(page_->List()->topLevelItem(0));
    QTest::mouseClick(page_->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(Rows(), std::vector<std::string>{"NewApp|HUI|29-32"});
    const fs::path picture = fs::path(PREFS_PICTURES) / "lindrow-preferences-page.png";
    fs::create_directories(picture.parent_path());
    EXPECT_TRUE(sheet_.grab().save(QString::fromStdString(picture.string())));
}

TEST_F(LindrowPageTest, OnlyTheInterfaceChangedStoresItAndRunsNothing)
{
    MakeSheet();
    page_->Interfaces()->setCurrentIndex(1);
    ClickOk();
    EXPECT_EQ(told_, std::vector<std::string>{std::string("Network Interface: ") + LindrowPage::kRestartText});
    // The adapter's address is stored, not its name wlan0.
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Discovery"}, "MulticastInterface"), "00-1A-2B-3C-4D-5F");
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(sheet_.isVisible());
}

TEST_F(LindrowPageTest, ATableChangeEndsTheBridgesReinstallsThePortsAndStartsTheNewTable)
{
    StartBridge();
    MakeSheet();
    AddNewAppInGroupEight();
    // Nothing is stored yet, which counts as all interfaces, so choosing eth0 is a change and
    // brings the restart message alongside the table's apply.
    page_->Interfaces()->setCurrentIndex(0);
    ClickOk();
    EXPECT_EQ(told_, std::vector<std::string>{std::string("Network Interface: ") + LindrowPage::kRestartText});
    // The old ports are removed before new ones are installed. NewApp's group 8 ends at port 32,
    // hence the count, and "new" shows that the table was saved before the starter ran.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Velmorin -r", "Velmorin -i 32", "Bramwick new"}));
    EXPECT_TRUE(BridgeGone()) << "the running bridge was not ended";
    EXPECT_EQ(RazevAppTable::Load(),
              (std::vector<RazevAppEntry>{MakeEntry("OldApp", "HUI", "1-4"), MakeEntry("NewApp", "HUI", "29-32")}));
    EXPECT_EQ(page_->Progress(), nullptr);
    EXPECT_FALSE(sheet_.isVisible());
}

TEST_F(LindrowPageTest, AFailedInstallRestoresTheOldTableAndStartsItsBridgesAgain)
{
    ScopedEnvironment failing("LINDROW_TEST_VELMORIN_EXIT", "1");
    StartBridge();
    MakeSheet();
    AddNewAppInGroupEight();
    ClickOk();
    // The starter ran once, for the old table only.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Velmorin -r", "Velmorin -i 32", "Bramwick old"}));
    EXPECT_TRUE(BridgeGone());
    EXPECT_EQ(RazevAppTable::Load(), std::vector<RazevAppEntry>{MakeEntry("OldApp", "HUI", "1-4")});
    EXPECT_EQ(Rows(), std::vector<std::string>{"OldApp|HUI|1-4"});
    // The interface was left alone, so the failure is the one message, and it comes once the
    // progress dialog has gone.
    EXPECT_EQ(told_, std::vector<std::string>{std::string(LindrowPage::kApplyFailedCaption) + ": " +
                                              LindrowPage::kApplyFailedText});
    // The stored and shown tables agree again: OK closed the sheet.
    EXPECT_FALSE(sheet_.isVisible());
}

TEST(LindrowPortCountTest, FourPortsForEachGroupUpToTheHighestUsed)
{
    // An empty table still gets one group of ports. Otherwise the highest group counts: "29-32" is
    // group 8, giving 8 * 4 = 32. In the last case "2-5" names no group and adds nothing, so group
    // 2 gives 8.
    EXPECT_EQ(LindrowPortCount({}), 4);
    EXPECT_EQ(LindrowPortCount({MakeEntry("A", "HUI", "29-32")}), 32);
    EXPECT_EQ(LindrowPortCount({MakeEntry("A", "HUI", "5-8"), MakeEntry("B", "HUI", "2-5")}), 8);
}

TEST(LindrowModuleTest, TheModuleRegistersItselfAndTheControlPanelShowsItsPage)
{
    KyTestSettingsHome home;
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps the
    // module's symbols out of the global scope, so the entry points are looked up through the
    // handle.
    void* module = dlopen(LINDROW_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto registerServer = reinterpret_cast<int (*)()>(dlsym(module, "DllRegisterServer"));
    auto unregisterServer = reinterpret_cast<int (*)()>(dlsym(module, "DllUnregisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);
    ASSERT_EQ(registerServer(), 0);
    // The module registers its resolved path, so the expected one is made canonical as well.
    EXPECT_EQ(CKyRegistry::FindStringEntry({"ControlPanel", "PageModules"}, "Prefs"),
              fs::canonical(LINDROW_PATH).string());
    {
        // This scope ends before dlclose, so the sheet and its page, whose code lives in the
        // module, are gone before this handle is released.
        ControlPanelModules modules;
        modules.Load();
        ASSERT_EQ(modules.AddPagesFunctions().size(), 1u);
        CDravControlSheet sheet;
        modules.AddPagesFunctions()[0](&sheet);
        ASSERT_EQ(sheet.Tabs()->count(), 1);
        EXPECT_EQ(sheet.Tabs()->tabText(0).toStdString(), "Preferences");
        sheet.DeletePages();
    }
    EXPECT_EQ(unregisterServer(), 0);
    EXPECT_TRUE(CKyRegistry::StringEntries({"ControlPanel", "PageModules"}).empty());
    dlclose(module);
}

}  // namespace
