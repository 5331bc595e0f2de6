// The "General" page offscreen over the settings file of a test folder and
// the registry of that folder: the logging button only with Alt held as the
// page shows, every show writing the wheel mode back, a switch written and
// saved (select by touch also reaching the network service), the wheel
// sliders globally and for the application in focus, and the logging
// dialog's choices stored in the registry and applied to this program's
// log at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/CKyRegistry.h"
#include "platform/KyLogSetup.h"
#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "platform/QLSLog.h"
#include "platform/QLSLogManager.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/nodeinfo/CNodeInfoService.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/settings/CTabDialogGeneral.h"
#include "surfaceapp/settings/src/CLoggingDialog.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The network service: the application in focus, the flag it was given.
class FocusService : public CNodeInfoService {
public:
    void GetFocusedAppInfo(CAppInfo& app) override
    {
        app.application = application;
        app.hostName = "ws1";
    }
    void SetSelectViaTouch(bool on) override { selectViaTouch = on; }
    void SetUnifiedBanking(bool) override {}
    bool selectViaTouch = false;
    std::u16string application = u"TestApp";
};

class TabDialogGeneralTest : public ::testing::Test {
protected:
    TabDialogGeneralTest()
    {
        EXPECT_EQ(CDeravuSettings::InstanceIn(home_.Folder()), 0);
        CNodeInfoService::Publish(service_);
        page_ = std::make_unique<CTabDialogGeneral>();
        page_->SetModifierProvider([this] { return modifiers_; });
        page_->resize(700, 420);
    }
    ~TabDialogGeneralTest() override
    {
        page_.reset();
        CNodeInfoService::Publish(nullptr);
        CDeravuSettings::Release();
        KyLogShutdown();
        QLS::CLogManager::SetOutputCallback(&QLS::WriteStandardError);
    }
    std::string SettingsFile() { return ReadFile(home_.Folder() + "/" + CDeravuSettings::kFileName); }
    // The entry's value as a fresh read of the saved file gives it.
    float SavedFloat(int32_t index)
    {
        CDeravuSettings::Release();
        EXPECT_EQ(CDeravuSettings::InstanceIn(home_.Folder()), 0);
        float value = -9;
        CDeravuSettings::Current()->GetFloat(index, value);
        return value;
    }
    bool SavedBool(int32_t index)
    {
        CDeravuSettings::Release();
        EXPECT_EQ(CDeravuSettings::InstanceIn(home_.Folder()), 0);
        return CDeravuSettings::CurrentBool(index);
    }
    // The slider dragged to position and let go.
    static void Drag(QSlider* slider, int position)
    {
        slider->setSliderDown(true);
        slider->setValue(position);
        slider->setSliderDown(false);
    }
    void ShowAgain()
    {
        page_->hide();
        page_->show();
    }

    KyTestSettingsHome home_;
    std::shared_ptr<FocusService> service_ = std::make_shared<FocusService>();
    Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
    std::unique_ptr<CTabDialogGeneral> page_;
};

TEST_F(TabDialogGeneralTest, TheLoggingButtonShowsOnlyWithAltHeldAsThePageShows)
{
    page_->show();
    EXPECT_FALSE(page_->LoggingButton()->isVisible());
    modifiers_ = Qt::AltModifier;
    ShowAgain();
    EXPECT_TRUE(page_->LoggingButton()->isVisible());
    EXPECT_TRUE(SaveWindowPicture(*page_, "GeneralTab.png"));
    modifiers_ = Qt::NoModifier;
    ShowAgain();
    EXPECT_FALSE(page_->LoggingButton()->isVisible());
}

TEST_F(TabDialogGeneralTest, EveryShowWritesTheWheelModeAndTheSwitchesAreSavedAtOnce)
{
    const std::string path = home_.Folder() + "/" + CDeravuSettings::kFileName;
    std::filesystem::remove(path);
    page_->show();
    EXPECT_NE(SettingsFile().find("WheelSensMode"), std::string::npos) << "the show saved entry 51";
    std::filesystem::remove(path);
    ShowAgain();
    EXPECT_TRUE(std::filesystem::exists(path));

    QCheckBox* touch = page_->Switch(3);
    ASSERT_EQ(touch->text(), "Select by touch");
    ASSERT_FALSE(touch->isChecked());
    // On the box itself: the row is wider than its text.
    QTest::mouseClick(touch, Qt::LeftButton, {}, QPoint(8, touch->height() / 2));
    ASSERT_TRUE(touch->isChecked());
    EXPECT_TRUE(service_->selectViaTouch);
    EXPECT_TRUE(SavedBool(CDeravuSettings::kSelectViaTouch));

    QTest::mouseClick(page_->SoloButton(2), Qt::LeftButton);
    CDeravuSettings::Release();
    ASSERT_EQ(CDeravuSettings::InstanceIn(home_.Folder()), 0);
    EXPECT_EQ(CDeravuSettings::CurrentInt(12), 2);
}

TEST_F(TabDialogGeneralTest, GlobalWheelsGoToTheirEntriesAndAnApplicationsOnlyToItsOwn)
{
    page_->show();
    QTest::mouseClick(page_->GlobalButton(), Qt::LeftButton);
    Drag(page_->WheelSlider(0), 100);
    EXPECT_FLOAT_EQ(SavedFloat(48), 1.0f);
    Drag(page_->WheelSlider(1), -50);
    EXPECT_FLOAT_EQ(SavedFloat(50), -0.5f) << "the second row is the shuttle";
    QTest::mouseClick(page_->ResetButton(0), Qt::LeftButton);
    EXPECT_FLOAT_EQ(SavedFloat(48), 0.0f);
    EXPECT_EQ(page_->WheelSlider(0)->value(), 0);

    QTest::mouseClick(page_->ApplicationButton(), Qt::LeftButton);
    EXPECT_FALSE(SavedBool(51));
    EXPECT_EQ(page_->ApplicationName()->text(), "TestApp");
    EXPECT_EQ(page_->WheelSlider(1)->value(), -50) << "no values of its own: the global ones";
    Drag(page_->WheelSlider(0), 40);
    const std::string file = SettingsFile();
    EXPECT_NE(file.find("TUJog-TestApp"), std::string::npos) << file;
    EXPECT_EQ(file.find("TUShuttle-TestApp"), std::string::npos) << "only the changed wheel";
    EXPECT_FLOAT_EQ(SavedFloat(48), 0.0f) << "the global entry stays";
    EXPECT_NEAR(CDeravuSettings::Current()->GetByName(u"TestApp", CDeravuSettings::kWheelTransportJog), 0.4f, 1e-6);
}

// With the node manager's events: a change of focus (event 50) shows the
// application now in focus and its values.
class TabDialogGeneralFocusTest : public TabDialogGeneralTest {
protected:
    TabDialogGeneralFocusTest()
    {
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
    }
    ~TabDialogGeneralFocusTest() override
    {
        // The page lets its connection go before the node manager goes.
        page_.reset();
        KyWorkQueue::SetQueue(1, nullptr);
    }
    void RaiseOnWorker(int32_t code)
    {
        std::thread([this, code] { nodes_.Notify(0, code, 0, 0); }).join();
        main_.ProcessCommands();
    }

    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    CKyNodeManager nodes_{CNodeManagerSettings{}};
};

TEST_F(TabDialogGeneralFocusTest, AChangeOfFocusShowsTheNewApplicationsNameAndValues)
{
    CDeravuSettings::Current()->SetByName(u"OtherApp", CDeravuSettings::kWheelTransportJog, 0.7f);
    page_->show();
    ASSERT_TRUE(page_->HasNodeConnection());
    QTest::mouseClick(page_->ApplicationButton(), Qt::LeftButton);
    EXPECT_EQ(page_->ApplicationName()->text(), "TestApp");
    EXPECT_EQ(page_->WheelSlider(0)->value(), 0);
    service_->application = u"OtherApp";
    RaiseOnWorker(49);
    EXPECT_EQ(page_->ApplicationName()->text(), "TestApp") << "another event changes nothing";
    RaiseOnWorker(50);
    EXPECT_EQ(page_->ApplicationName()->text(), "OtherApp");
    EXPECT_EQ(page_->WheelSlider(0)->value(), 70);
    // Its change goes to its own value.
    Drag(page_->WheelSlider(0), 20);
    EXPECT_NEAR(CDeravuSettings::Current()->GetByName(u"OtherApp", CDeravuSettings::kWheelTransportJog), 0.2f, 1e-6);
    EXPECT_EQ(SettingsFile().find("TUJog-TestApp"), std::string::npos);
}

TEST_F(TabDialogGeneralTest, TheLoggingChoicesAreStoredAndThisProgramLogsAsTheySayAtOnce)
{
    KyLogSetup("Surface");
    const std::string base = home_.Folder() + "/Deravu";
    page_->SetDialogRunner([&](CLoggingDialog& dialog) {
        QTest::mouseClick(dialog.SurfaceBox(), Qt::LeftButton);
        dialog.SurfaceLevel()->setFocus();
        QTest::keyClick(dialog.SurfaceLevel(), Qt::Key_Home);
        QTest::keyClick(dialog.SurfaceLevel(), Qt::Key_Down);
        dialog.SurfaceCategories()->selectAll();
        QTest::keyClicks(dialog.SurfaceCategories(), "7,12, 300,abc");
        dialog.SetFileChooser([&](const QString&) { return QString::fromStdString(base); });
        QTest::mouseClick(dialog.ChooseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.SurfaceStatus()->text().toStdString(),
                  "Surface events will be logged to: " + base + "Surface.txt");
        EXPECT_EQ(dialog.ClientStatus()->text(), "No Razev client events will be logged");
        QTest::mouseClick(dialog.DoneButton(), Qt::LeftButton);
    });
    modifiers_ = Qt::AltModifier;
    page_->show();
    QTest::mouseClick(page_->LoggingButton(), Qt::LeftButton);

    EXPECT_EQ(CKyRegistry::FindStringEntry({"Logging"}, "SurfaceEnabled"), "1");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Logging"}, "SurfaceLevel"), "1");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Logging"}, "SurfaceCats"), "7,12, 300,abc");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Logging"}, "File"), base);
    std::vector<int> tags;
    for (int tag = 0; tag < QLS::kTagCount; ++tag)
        if (tag != QLS::kCatastrophy && QLS::CLogManager::IsTagEnabled(tag))
            tags.push_back(tag);
    EXPECT_EQ(tags, (std::vector<int>{3, 4, 5, 7, 12}));
    EXPECT_TRUE(QLS::IsEnabled());
    const std::string path = base + "Surface.txt";
    EXPECT_EQ(KyLogFilePath(), path);
    QLS::Log(QLS::kTags<QLS::kInfo, 12>, "a line of category %d", 12);
    QLS::Log(QLS::kTags<QLS::kChatty>, "a chatty line");
    KyLogShutdown();
    const std::string logged = ReadFile(path);
    EXPECT_NE(logged.find("a line of category 12"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("a chatty line"), std::string::npos);
}

TEST(LoggingSettingsTest, AStoredLevelOutsideTheChoicesOrNoNumberIsNormal)
{
    const struct {
        const char* text;
        int32_t index;
    } cases[] = {{"0", 0}, {"2", 2}, {" 1", 1}, {"9", 1}, {"-1", 1}, {"x", 1}, {"", 1}, {"2x", 1}, {"99999999999", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CLoggingSettings::LevelIndex(std::string(c.text)), c.index) << c.text;
    for (const int32_t index : {-1, 3, 1000})
        EXPECT_EQ(CLoggingSettings::LevelIndex(index), 1) << index;

    KyTestSettingsHome home;
    for (const char* stored : {"9", "x"}) {
        CKyRegistry::AddStringEntry({"Logging"}, "SurfaceLevel", stored);
        CLoggingSettings settings;
        settings.Load();
        EXPECT_EQ(settings.surface.level, 1) << stored;
        CLoggingDialog dialog(settings);
        EXPECT_EQ(dialog.SurfaceLevel()->currentIndex(), 1) << stored;
    }
}

}  // namespace
