// The application monitor on the test display, ticked by a driven clock,
// against a bound in-process surface application: the input focus on a
// window whose _NET_WM_PID names a process reports that process's image
// name at the next tick; another window of it, an ignored process and the
// return from it report nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "CAppMonitorThread.h"
#include "platform/KyProcess.h"
#include "platform/KySpawn.h"
#include "platform/KyText.h"
#include "platform/tests/DrivenTickClock.h"
#include "workstation/injectx11/X11InputDevices.h"
#include "workstation/tests/WorkstationHostFixture.h"

// Xlib's macros (Status, None) after every header that could use the names.
#include "workstation/injectx11/tests/display/X11TestWindow.h"

namespace {

using X11TestWindowKit::TestWindow;

// A process of the given image name: a copy of sleep under that name.
class NamedProcess {
public:
    NamedProcess(const std::filesystem::path& folder, const std::string& name) : path_(folder / name)
    {
        std::filesystem::copy_file("/bin/sleep", path_, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
        pid_ = KySpawnProgram(path_.string(), {"60"});
    }
    ~NamedProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            KyReapChild(pid_);
        }
    }
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;
    unsigned long Id() const { return static_cast<unsigned long>(pid_); }

private:
    std::filesystem::path path_;
    pid_t pid_ = -1;
};

class AppMonitorFocusTest : public WorkstationHostTest {
protected:
    void SetUp() override
    {
        display = X11TestWindowKit::TestDisplay();
        if (display.empty())
            GTEST_SKIP() << "RAZEV_TEST_DISPLAY is not set";
        WorkstationHostTest::SetUp();
        x = X11TestWindowKit::OpenDisplay(display);
        ASSERT_NE(x, nullptr);
        // A window manager's active window of an earlier test would hide the
        // input focus.
        XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_ACTIVE_WINDOW", False));
        XSync(x, False);
        folder = std::filesystem::temp_directory_path() / ("appmon-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        if (monitor != nullptr)
            monitor->Stop();
        monitor.reset();
        if (x != nullptr)
            XCloseDisplay(x);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        WorkstationHostTest::TearDown();
    }
    void StartMonitor()
    {
        auto owned = std::make_unique<DrivenTickClock>();
        clock = owned.get();
        monitor = std::make_unique<CAppMonitorThread>(*workstation, OpenX11ForegroundWindows(display), nullptr,
                                                      std::move(owned));
        monitor->Start();
        ASSERT_TRUE(clock->AwaitSleeper());
    }
    // Gives the window the focus and lets the monitor look once more.
    void FocusAndTick(TestWindow& window)
    {
        window.Focus();
        clock->Advance(CAppMonitorThread::kPeriodMicroseconds);
        ASSERT_TRUE(clock->AwaitSleeper());
    }
    std::string FocusLine(const std::string& image, unsigned long processId)
    {
        return "AppFocusChange " + KyNarrowString(KyGetHostName()) + "|" + image + "|" + std::to_string(processId) +
               "||0|";
    }

    std::string display;
    Display* x = nullptr;
    std::filesystem::path folder;
    DrivenTickClock* clock = nullptr;
    std::unique_ptr<CAppMonitorThread> monitor;
};

TEST_F(AppMonitorFocusTest, AFocusedProcessIsReportedOnceByItsImageName)
{
    ASSERT_TRUE(Bind());
    std::string self;
    KyGetProcessName(self);
    ASSERT_FALSE(self.empty());
    const NamedProcess ignored(folder, "Explorer");
    const NamedProcess composer(folder, "Composer");

    TestWindow plain(x, 0, false);
    plain.Focus();
    StartMonitor();
    // The focus on a child of the process's window: the walk up finds it.
    TestWindow own(x, static_cast<unsigned long>(getpid()), false);
    TestWindow inner(x, 0, false, own.Id());
    FocusAndTick(inner);
    std::vector<std::string> focus = host.WaitFor("AppFocusChange");
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0], FocusLine(self, static_cast<unsigned long>(getpid())));

    TestWindow second(x, static_cast<unsigned long>(getpid()), false);
    FocusAndTick(second);
    TestWindow explorer(x, ignored.Id(), false);
    FocusAndTick(explorer);
    FocusAndTick(own);
    EXPECT_EQ(QLSCapture::Count("DOF_WS: Focus change ignored"), 2) << "the ignored name, then the same focus again";

    // Another process after them: the host got nothing in between.
    TestWindow other(x, composer.Id(), false);
    FocusAndTick(other);
    focus = host.WaitFor("AppFocusChange", 2);
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[1], FocusLine("Composer", composer.Id()));
}

TEST_F(AppMonitorFocusTest, WithoutADisplayTheMonitorSaysSoAndReportsNothing)
{
    monitor = std::make_unique<CAppMonitorThread>(*workstation, OpenX11ForegroundWindows(":9999"));
    monitor->Start();
    monitor->Stop();
    EXPECT_EQ(QLSCapture::Count("App Monitor: no X display, the focused application is not followed"), 1);
    EXPECT_TRUE(host.Calls("").empty());
}

}  // namespace
