// The settings window's Surfaces page in the real main window over the
// application's real unit lists (the worker queue, the node manager and the
// settings document of a test folder), clicked and typed into with QTest,
// with simulated mix units (razevunitsim) in processes of their own: a unit
// added from "All Surfaces" is linked and its place stored in "ORDR", the
// order follows Down, a name typed in place reaches the unit cut to whole
// characters, and Enter and Escape leave the window alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/app/CSettingsDocument.h"
#include "surfaceapp/app/CSurfaceUnits.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/desktop/src/CDeravuSurfaceCommands.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/settings/CTabDialogSurfaces.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/windows/CDeravuDlg.h"
#include "surfaceapp/windows/CGetInfoDialog.h"
#include "surfaceapp/windows/tests/FakeDeravuCommands.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

// A simulated mix unit "ZI Ziv Sim (<name>)" at 127.0.0.1 with the hardware
// address 00-1A-2B-3C-4D-<tail>, its firmware word 0x01020304.
class SimMixUnit : public LinePeer {
public:
    SimMixUnit(const std::string& name, const std::string& tail)
        : LinePeer({"--type", "2", "--name", name, "--mac", "001A2B3C4D" + tail, "--announce", "off"}, {},
                   RAZEVUNITSIM_PATH),
          id_("MAC:00-1A-2B-3C-4D-" + tail),
          name_(name)
    {}
    // Listening with its versions set; the port it listens on, 0 when not.
    uint16_t Listening()
    {
        const std::string line = Line("\"kind\":\"listening\"");
        const size_t at = line.find("\"port\":");
        if (at == std::string::npos || !Succeeded(Command("info firmware 16909060")))
            return 0;
        return uint16_t(std::stoul(line.substr(at + 7)));
    }
    const std::string& Id() const { return id_; }
    std::string Announced() const { return "ZI Ziv Sim (" + name_ + ")"; }

private:
    const std::string id_;
    const std::string name_;
};

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The order's key of a unit, as "Deravu.cfg" writes it.
std::string OrderKey(const std::string& id)
{
    std::string key = id;
    key.replace(key.find(':'), 1, "_003A");
    return key;
}

class SurfacesPageRoadTest : public ::testing::Test {
protected:
    SurfacesPageRoadTest()
    {
        SetMainThreadId();
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        document_.Load();
        nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{});
        worker_.Start();
        KyWorkQueue::SetQueue(0, &worker_);
        KyWorkQueue::SetQueue(1, &main_);
        units_ = std::make_unique<CSurfaceUnits>(
            [](const std::string&, const std::string&, const std::string&, const std::string&) {});
        // The main-thread queue runs with the window's events.
        pump_.setInterval(5);
        QObject::connect(&pump_, &QTimer::timeout, [this] { main_.ProcessCommands(); });
        pump_.start();
    }

    ~SurfacesPageRoadTest() override
    {
        window_.reset();
        units_->DestroyAllSurfaces();
        main_.ProcessCommands();
        worker_.Stop(false, true);
        units_.reset();
        KyWorkQueue::SetQueue(0, nullptr);
        KyWorkQueue::SetQueue(1, nullptr);
        nodes_.reset();
    }

    // Known to "All Surfaces" as discovery would make it known.
    void Announce(SimMixUnit& sim, uint16_t port)
    {
        KySocketAddress address(127, 0, 0, 1);
        address.SetPort(port, false);
        units_->AllSurfaces().Add(SurfaceUnits::Create(sim.Announced(), sim.Id(), address));
        units_->AllSurfaces().Changed();
    }

    void OpenWindow()
    {
        CDeravuDlg::Options options;
        // The icon is kept (and shown nowhere) offscreen.
        options.trayAvailable = true;
        options.tabFactory = [this](int32_t index, QWidget* parent) -> QWidget* {
            if (index != 0)
                return nullptr;
            page_ = new CTabDialogSurfaces(
                commands_,
                [this](int32_t icon) { window_->Presenter().SetTrayIcon(CDeravuDlgPresenter::kTrayModify, icon, ""); },
                parent);
            return page_;
        };
        window_ = std::make_unique<CDeravuDlg>(windowCommands_, options);
        window_->show();
    }

    QTreeWidgetItem* Row(QTreeWidget* list, const std::string& name)
    {
        const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly, 1);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Click(QTreeWidget* list, QTreeWidgetItem* item)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
    }
    std::string Order() { return FileText(std::filesystem::path(home_.Folder()) / "Deravu.cfg"); }
    bool OrderLists(const std::string& first, const std::string& second)
    {
        const std::string text = Order();
        const size_t a = text.find(OrderKey(first));
        const size_t b = second.empty() ? a + 1 : text.find(OrderKey(second));
        return a != std::string::npos && b != std::string::npos && a < b;
    }

    KyTestSettingsHome home_;
    CSettingsDocument document_;
    std::unique_ptr<CKyNodeManager> nodes_;
    KyWorkerThread worker_{"QV Worker Thread"};
    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    std::unique_ptr<CSurfaceUnits> units_;
    CDeravuSurfaceCommands commands_{[this] { return units_.get(); }, nullptr};
    FakeDeravuCommands windowCommands_;
    QTimer pump_;
    std::unique_ptr<CDeravuDlg> window_;
    CTabDialogSurfaces* page_ = nullptr;
};

TEST_F(SurfacesPageRoadTest, AddedUnitsAreLinkedOrderedAndRenamedThroughThePage)
{
    ASSERT_TRUE(CDeravuSettings::Current() != nullptr);
    SimMixUnit a("Mix A", "11");
    SimMixUnit b("Mix B", "12");
    const uint16_t portA = a.Listening();
    const uint16_t portB = b.Listening();
    ASSERT_NE(portA, 0);
    ASSERT_NE(portB, 0);
    Announce(a, portA);
    Announce(b, portB);
    OpenWindow();
    ASSERT_NE(page_, nullptr);
    QTreeWidget* all = page_->AllList();
    QTreeWidget* mine = page_->MyList();
    ASSERT_TRUE(ProcessEventsUntil([&] { return all->topLevelItemCount() == 2; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window_->Presenter().CurrentTrayIcon() == 163; }));

    // Select Mix A and click Add: it is taken into use.
    Click(all, Row(all, "Mix A"));
    ASSERT_TRUE(page_->AddButton()->isEnabled());
    QTest::mouseClick(page_->AddButton(), Qt::LeftButton);
    ASSERT_FALSE(a.Line("\"state\":\"open\"").empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return mine->topLevelItemCount() == 1; }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return OrderLists(a.Id(), ""); })) << Order();
    EXPECT_TRUE(ProcessEventsUntil([&] { return window_->Presenter().CurrentTrayIcon() == 162; }));
    // Only mix units in use: the units cannot bank apart.
    EXPECT_FALSE(page_->ControlBanksBox()->isEnabled());

    Click(all, Row(all, "Mix B"));
    QTest::mouseClick(page_->AddButton(), Qt::LeftButton);
    ASSERT_FALSE(b.Line("\"state\":\"open\"").empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return mine->topLevelItemCount() == 2; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return OrderLists(a.Id(), b.Id()); })) << Order();

    // Down moves Mix A behind Mix B.
    Click(mine, Row(mine, "Mix A"));
    QTest::mouseClick(page_->DownButton(), Qt::LeftButton);
    EXPECT_TRUE(ProcessEventsUntil([&] { return OrderLists(b.Id(), a.Id()); })) << Order();

    // Enter and Escape on the page's controls leave the window open.
    for (QWidget* control : {static_cast<QWidget*>(mine), static_cast<QWidget*>(page_->AddButton()),
                             static_cast<QWidget*>(page_->AutoGrabBox())}) {
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Escape);
    }
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(windowCommands_.calls.empty());

    // A name typed in place: Escape abandons it, Enter sends it, cut to
    // whole characters within 32 bytes.
    auto edit = [&](const QString& text, Qt::Key end, bool eAcute = false) {
        QTreeWidgetItem* row = Row(mine, "Mix B");
        if (row == nullptr) {
            ADD_FAILURE() << "no row of Mix B";
            return false;
        }
        const QPoint name(mine->header()->sectionViewportPosition(1) + 10, mine->visualItemRect(row).center().y());
        // A click, then the double click on the clicked row.
        QTest::mouseClick(mine->viewport(), Qt::LeftButton, Qt::NoModifier, name);
        QTest::mouseDClick(mine->viewport(), Qt::LeftButton, Qt::NoModifier, name);
        QLineEdit* editor = nullptr;
        if (!ProcessEventsUntil([&] {
                // An earlier editor may linger hidden until it is deleted.
                for (QLineEdit* open : mine->viewport()->findChildren<QLineEdit*>())
                    if (open->isVisible())
                        editor = open;
                return editor != nullptr;
            })) {
            ADD_FAILURE() << "no name editor opened";
            return false;
        }
        EXPECT_FALSE(page_->BlocksEnterEscape());
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Typed as a keyboard with the key would type it.
        if (eAcute) {
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Eacute, QString::fromUtf8("\xC3\xA9"), Qt::NoModifier);
            // 33 bytes in UTF-8: the last character does not fit.
            EXPECT_EQ(editor->text().toUtf8().size(), 33);
        }
        QTest::keyClick(editor, end);
        return ProcessEventsUntil([&] { return page_->BlocksEnterEscape(); });
    };
    ASSERT_TRUE(edit("Abandoned", Qt::Key_Escape));
    EXPECT_TRUE(window_->isVisible());
    ASSERT_TRUE(edit(QString(31, 'n'), Qt::Key_Return, true));
    const std::string named = b.Line("\"name\":");
    EXPECT_NE(named.find("\"name\":\"" + std::string(31, 'n') + "\""), std::string::npos) << named;
    for (const std::string& line : b.Seen("\"name\":"))
        EXPECT_EQ(line.find("Abandoned"), std::string::npos) << line;
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(windowCommands_.calls.empty());
    EXPECT_TRUE(SaveWindowPicture(*window_, "SurfacesPage.png"));

    // Show Info on the selected unit in use.
    Click(mine, Row(mine, "Mix A"));
    std::string caption, text;
    QTimer::singleShot(0, [&] {
        ProcessEventsUntil([&] { return dynamic_cast<CGetInfoDialog*>(QApplication::activeModalWidget()) != nullptr; });
        if (auto* info = dynamic_cast<CGetInfoDialog*>(QApplication::activeModalWidget())) {
            caption = info->windowTitle().toStdString();
            text = info->Text().toStdString();
            info->accept();
        }
    });
    QTest::mouseClick(page_->InfoButton(), Qt::LeftButton);
    EXPECT_EQ(caption, "Mix A");
    EXPECT_NE(text.find("Firmware:  1.2.3\r\nPCB Rev:  4\r\nID:  " + a.Id()), std::string::npos) << text;
}

}  // namespace
