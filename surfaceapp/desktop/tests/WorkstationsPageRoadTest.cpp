// The settings window's Workstations page over the real application manager
// (started with its network service and the settings document of a test
// folder), clicked with QTest offscreen, beside this computer's own
// simulated workstation and two others (razev_workstation_sim) in processes
// of their own: the limit of two with its one alert, Detach giving the
// input back to this computer, Attach binding one other workstation and the
// mark following it, the buttons of a double selection, and the redirect
// box stored in "Deravu.cfg" at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dof_comm/tests/OwnHostId.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/CAppManagerHeadless.h"
#include "surfaceapp/app/CSettingsDocument.h"
#include "surfaceapp/app/CSurfaceNetworkService.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"
#include "surfaceapp/app/tests/SimulatedWorkstations.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/desktop/src/CDeravuWorkstationCommands.h"
#include "surfaceapp/runtime/CMainLoop.h"
#include "surfaceapp/settings/CTabDialogWorkstations.h"
#include "surfaceapp/windows/tests/QtEventWait.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

constexpr int kDeadlineMilliseconds = 10000;

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real document, with the automatic grab off: units other tests
// advertise meanwhile are left alone.
class TestFolderDocument : public CSettingsDocument {
public:
    int32_t Load() override
    {
        const int32_t status = CSettingsDocument::Load();
        CDeravuSettings::Current()->SetBool(CDeravuSettings::kAutoGrabSurfaces, false);
        return status;
    }
};

class IdleLoop : public CMainLoop {
public:
    int Run(const std::function<void()>&) override { return 0; }
    void Wake() override {}
    void Quit(int) override {}
};

class WorkstationsPageRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local_.Ready());
        CAppComponents components;
        components.makeNetworkService = [] { return std::make_unique<CSurfaceNetworkService>(); };
        components.makeConfigDocument = [] { return std::make_unique<TestFolderDocument>(); };
        manager_ = std::make_unique<CAppManagerHeadless>(loop_, std::move(components));
        ASSERT_TRUE(manager_->Startup(nullptr, nullptr));
        ASSERT_TRUE(local_.Bound()) << "the start-up binds this computer's workstation";
        manager_->SetAlertView([this](const std::string& title, const std::string& message, const std::string& detail,
                                      const CAppManager::AlertButtons& buttons, const CAppManager::AlertCallback&) {
            alerts_.push_back(title + "|" + message + "|" + detail + "|" + buttons[0]);
            return 0;
        });
        remotes_.Start("wspage", {TestHostId(0x1A), TestHostId(0x1B)}, kDeadlineMilliseconds);
        commands_ = std::make_unique<CDeravuWorkstationCommands>(*manager_);
        page_ = std::make_unique<CTabDialogWorkstations>(*commands_);
        page_->resize(640, 360);
        page_->show();
    }
    void TearDown() override
    {
        page_.reset();
        commands_.reset();
        if (manager_)
            manager_->Shutdown();
        manager_.reset();
    }

    std::string LocalInstance() const { return "RAZEV_Workstation wspage-local-" + std::to_string(getpid()); }
    // Clicks the row (with the modifier) where it is drawn.
    static void ClickRow(QTreeWidget* list, QTreeWidgetItem* row, Qt::KeyboardModifiers modifier = Qt::NoModifier)
    {
        ASSERT_NE(row, nullptr);
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifier, list->visualItemRect(row).center());
    }
    bool Shown(QTreeWidgetItem* (CTabDialogWorkstations::*rowOf)(const std::string&) const, const std::string& id)
    {
        return ProcessEventsUntil([&] { return (page_.get()->*rowOf)(id) != nullptr; });
    }

    KyTempFolder home_{"workstations-page-"};
    ScopedEnvironment settings_{"DODOREZE_HOME", home_.Path().c_str()};
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", home_.Path().c_str()};
    LocalWorkstation local_{"wspage-local"};
    IdleLoop loop_;
    std::unique_ptr<CAppManagerHeadless> manager_;
    SimulatedWorkstations remotes_;
    std::unique_ptr<CDeravuWorkstationCommands> commands_;
    std::unique_ptr<CTabDialogWorkstations> page_;
    std::vector<std::string> alerts_;
};

TEST_F(WorkstationsPageRoadTest, LimitDetachAttachAndTheRedirectBoxThroughTheManager)
{
    const std::string a = remotes_.instances[0];
    const std::string b = remotes_.instances[1];
    QTreeWidget* all = page_->AllList();
    QTreeWidget* mine = page_->MyList();
    // The bound local workstation is mine: marked, grey and out of reach in
    // the offered list.
    ASSERT_TRUE(Shown(&CTabDialogWorkstations::MyRowOf, LocalInstance()));
    EXPECT_EQ(page_->MyRowOf(LocalInstance())->text(1).toStdString(), "X");
    ASSERT_TRUE(Shown(&CTabDialogWorkstations::AllRowOf, LocalInstance()));
    EXPECT_FALSE(page_->AllRowOf(LocalInstance())->flags() & Qt::ItemIsSelectable);
    // The remotes appear with the periodic refresh.
    ASSERT_TRUE(Shown(&CTabDialogWorkstations::AllRowOf, a));
    ASSERT_TRUE(Shown(&CTabDialogWorkstations::AllRowOf, b));

    ClickRow(all, page_->AllRowOf(a));
    ClickRow(all, page_->AllRowOf(b), Qt::ControlModifier);
    ASSERT_TRUE(page_->AddButton()->isEnabled());
    QTest::mouseClick(page_->AddButton(), Qt::LeftButton);
    ASSERT_EQ(alerts_.size(), 1u) << "one alert, for the refused one";
    EXPECT_EQ(alerts_[0].substr(0, alerts_[0].find('|')), "Workstation Limit Exceeded");
    EXPECT_NE(alerts_[0].find("\"My Workstations\" list is 2.|OK"), std::string::npos) << alerts_[0];
    ASSERT_NE(page_->MyRowOf(a), nullptr);
    EXPECT_EQ(page_->MyRowOf(b), nullptr);
    EXPECT_EQ(manager_->MyWorkstations().Count(), 2);
    EXPECT_FALSE(page_->AllRowOf(a)->flags() & Qt::ItemIsSelectable) << "now mine";

    // This computer's workstation is the bound one: "Detach", which keeps it.
    ClickRow(mine, page_->MyRowOf(LocalInstance()));
    EXPECT_EQ(page_->AttachButton()->text().toStdString(), "Detach");
    ASSERT_TRUE(page_->AttachButton()->isEnabled());
    QTest::mouseClick(page_->AttachButton(), Qt::LeftButton);
    EXPECT_EQ(page_->AttachButton()->text().toStdString(), "Attach");
    EXPECT_EQ(manager_->GetBoundInstanceID(), LocalInstance());
    EXPECT_EQ(manager_->MyWorkstations().Count(), 2);

    // Attach the other one: it reports the bind, and only it is marked.
    ClickRow(mine, page_->MyRowOf(a));
    EXPECT_EQ(page_->AttachButton()->text().toStdString(), "Attach");
    ASSERT_TRUE(page_->AttachButton()->isEnabled());
    QTest::mouseClick(page_->AttachButton(), Qt::LeftButton);
    EXPECT_NE(
        remotes_.sims[0]->WaitForLineWith("\"method\":\"BindToQV\"", kDeadlineMilliseconds).find("\"bound\":true"),
        std::string::npos);
    EXPECT_EQ(manager_->GetBoundInstanceID(), a);
    ASSERT_NE(page_->MyRowOf(a), nullptr);
    EXPECT_EQ(page_->MyRowOf(a)->text(1).toStdString(), "X");
    EXPECT_EQ(page_->MyRowOf(LocalInstance())->text(1).toStdString(), " ");

    // Now the other one reads "Detach": keyboard and mouse come back here.
    ClickRow(mine, page_->MyRowOf(a));
    EXPECT_EQ(page_->AttachButton()->text().toStdString(), "Detach");
    QTest::mouseClick(page_->AttachButton(), Qt::LeftButton);
    EXPECT_NE(local_.Line("\"method\":\"BindToQV\"").find("\"bound\":true"), std::string::npos);
    EXPECT_EQ(manager_->GetBoundInstanceID(), LocalInstance());
    EXPECT_EQ(page_->AttachButton()->text().toStdString(), "Attach");
    EXPECT_EQ(page_->MyRowOf(LocalInstance())->text(1).toStdString(), "X");
    EXPECT_EQ(page_->MyRowOf(a)->text(1).toStdString(), " ");

    // Two selected: Remove, but no Attach.
    ClickRow(mine, page_->MyRowOf(a));
    ClickRow(mine, page_->MyRowOf(LocalInstance()), Qt::ControlModifier);
    EXPECT_TRUE(page_->RemoveButton()->isEnabled());
    EXPECT_FALSE(page_->AttachButton()->isEnabled());
    EXPECT_TRUE(SaveWindowPicture(*page_, "WorkstationsPage.png"));

    // The redirect box, ticked and unticked: in the file at once.
    const std::filesystem::path file = home_.Path() / "Deravu.cfg";
    QTest::mouseClick(page_->RedirectBox(), Qt::LeftButton);
    EXPECT_TRUE(CDeravuSettings::CurrentBool(CDeravuSettings::kForwardKeyMouse));
    EXPECT_NE(FileText(file).find("<ForwardKeyMouse>1</ForwardKeyMouse>"), std::string::npos);
    QTest::mouseClick(page_->RedirectBox(), Qt::LeftButton);
    EXPECT_FALSE(CDeravuSettings::CurrentBool(CDeravuSettings::kForwardKeyMouse));
    EXPECT_NE(FileText(file).find("<ForwardKeyMouse>0</ForwardKeyMouse>"), std::string::npos);
}

}  // namespace
