// The preferences page's apply step with the real emulator: the page, in
// this process, applies a one-entry table; the real Bramwick (copied into a
// folder of the test's own) starts the real CalderHUI there (through a
// script of that name that writes the bridge's lines and exit code), whose
// node the host's observer sees; the next apply ends that bridge and
// starts the new entry's. It runs in a process namespace of its own, with
// its own /proc, so that the step ends no bridge
// of another test: the test runs itself again there through unshare. Needs
// the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "LindrowPage.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/KySpawn.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/ScopedEnvironment.h"
#include "tools/controlpanel/CDravControlSheet.h"
#include "tools/controlpanel/tests/OffscreenApplication.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLineMs = 20000;
// A bridge registers once DNS-SD shows the host's observer.
constexpr int kRegisterMs = 60000;

const ::testing::Environment* const theApplication = ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

class LindrowBridgesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.Path().empty());
        fs::copy_file(BRAMWICK_PATH, folder_.Path() / "Bramwick");
        const fs::path bridge = folder_.Path() / "CalderHUI";
        std::ofstream(bridge) << "#!/bin/sh\n\"$LINDROW_TEST_CALDERHUI\" \"$@\" >> \"$LINDROW_TEST_LOG\" 2>&1\n"
                                 "echo \"exit $? $1\" >> \"$LINDROW_TEST_LOG\"\n";
        fs::permissions(bridge, fs::perms::owner_all);
    }
    void TearDown() override
    {
        // Only the bridges of the test's own process namespace.
        if (getpid() == 1)
            LindrowEndEmulators({"CalderHUI"}, std::chrono::milliseconds(2000));
    }

    // A sheet with the page, its Add answered with that application, and
    // OK pressed after the rows before it were deleted.
    void Apply(const std::string& application)
    {
        CDravControlSheet sheet;
        LindrowPrograms programs;
        programs.folder = folder_.Path().string() + "/";
        LindrowPageAsks asks;
        asks.chooseProgram = [&](QWidget*, const std::string&) { return "/opt/daws/" + application; };
        asks.tell = [](QWidget*, const std::string& text, const std::string&) { ADD_FAILURE() << text; };
        auto page = std::make_unique<LindrowPage>(std::vector<LindrowAdapter>{}, programs, asks);
        LindrowPage* view = page.get();
        auto held = std::make_unique<LindrowControlPage>(std::move(page));
        view->SetSheet(&sheet, held.get());
        sheet.AddPage(std::move(held));
        sheet.show();
        while (view->List()->topLevelItemCount() > 0) {
            view->List()->setCurrentItem(view->List()->topLevelItem(0));
            QTest::mouseClick(view->DeleteButton(), Qt::LeftButton);
        }
        QTest::mouseClick(view->AddButton(), Qt::LeftButton);
        QTest::mouseClick(sheet.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(sheet.isVisible());
    }
    std::string Log() const
    {
        std::ifstream file(log_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool LogHolds(const std::string& text) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        while (Log().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    KyTestSettingsHome home_;
    KyTempFolder folder_{"lindrow-bridges-"};
    fs::path log_ = folder_.Path() / "bridges.txt";
    const std::string tag_ = std::to_string(getpid()) + "-" + std::to_string(::time(nullptr));
    ScopedEnvironment logEnv_{"LINDROW_TEST_LOG", log_.c_str()};
    ScopedEnvironment bridgeEnv_{"LINDROW_TEST_CALDERHUI", CALDERHUI_PATH};
    // The bridges find no MIDI server and publish their nodes alone.
    ScopedEnvironment jackEnv_{"JACK_DEFAULT_SERVER", ("lindrow-none-" + tag_).c_str()};
};

// Outside a process namespace of its own: runs the current test again in
// one and says whether it passed there; false inside one.
bool RanInOwnProcesses()
{
    if (getpid() == 1)
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const pid_t child = KySpawnProgram("/usr/bin/unshare", {"--pid", "--fork", "--mount-proc", self, filter});
    EXPECT_GT(child, 0) << "unshare could not be started";
    int status = -1;
    if (child > 0)
        waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "in its own process namespace: " << status;
    return true;
}

TEST_F(LindrowBridgesTest, ApplyingATableStartsItsBridgeAndTheNextApplyEndsItForTheNewOne)
{
    if (RanInOwnProcesses())
        return;
    ProbeProcess observer({"observe", "--name", "lindrow-" + tag_}, {}, RAZEVPROBE_PATH);
    ASSERT_FALSE(observer.WaitForLine("OBSERVER ", kLineMs).empty());
    const std::string first = "FirstDaw" + tag_;
    Apply(first + ".bin");
    const std::string created = observer.WaitForLineWith("process=" + first + " ", kRegisterMs);
    EXPECT_EQ(created.rfind("observer: NodeCreated", 0), 0u) << created;
    EXPECT_TRUE(LogHolds("app = " + first + "\n")) << Log();
    EXPECT_NE(Log().find("base port = 1\n"), std::string::npos) << Log();

    const std::string second = "SecondDaw" + tag_;
    Apply(second + ".bin");
    EXPECT_TRUE(LogHolds("exit 0 " + first + "\n")) << Log();
    EXPECT_NE(Log().find("CalderHui Controller closed"), std::string::npos) << Log();
    EXPECT_FALSE(observer.WaitForLineWith("process=" + second + " ", kRegisterMs).empty()) << Log();
}

}  // namespace
