// The headless manager's alerts: logged, answered with the default button,
// closed by a press when there is no callback, posted to the main queue
// from other threads; and the network failure alert's "Quit".
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/KyThread.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/CAppManagerHeadless.h"
#include "surfaceapp/runtime/CMainLoop.h"

namespace {

class RecordingLoop : public CMainLoop {
public:
    int Run(const std::function<void()>&) override { return 0; }
    void Wake() override { ++wakes; }
    void Quit(int exitCode) override { quitCode = exitCode; }
    std::atomic<int> wakes{0};
    std::atomic<int> quitCode{-1};
};

class HeadlessAlertTest : public ::testing::Test {
protected:
    void SetUp() override { SetMainThreadId(); }
    KyTempFolder runtime_{"deravu-alert-"};
    ScopedEnvironment env_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
    RecordingLoop loop_;
    CAppManagerHeadless manager_{loop_, CAppComponents{}};
};

TEST_F(HeadlessAlertTest, DefaultIsTheFirstButtonWithAText)
{
    const struct {
        CAppManager::AlertButtons buttons;
        int expected;
    } rows[] = {
        {{"OK", "Cancel", ""}, 0},
        {{"", "", "Quit"}, 2},
        {{"", "Later", "Quit"}, 1},
        {{"", "", ""}, 0},
    };
    for (const auto& row : rows) {
        int pressed = -1;
        const int answer = manager_.Alert(
            "t", "m", "d", row.buttons,
            [&pressed](int button) {
                pressed = button;
                return false;
            },
            "", 0);
        EXPECT_EQ(answer, row.expected);
        EXPECT_EQ(pressed, row.expected);
    }
}

TEST_F(HeadlessAlertTest, AnAlertWithoutCallbackClosesOnThePress)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager_.Alert("Title", "Message", "Detail", {"OK", "", ""}, nullptr, "", 0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Alert \"Title\": Message | Detail | answered \"OK\"\n");
}

TEST_F(HeadlessAlertTest, ACallbackThatKeepsItOpenIsLogged)
{
    testing::internal::CaptureStdout();
    manager_.Alert(
        "Title", "M", "D", {"OK", "", ""}, [](int) { return true; }, "", 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("asks to stay open"), std::string::npos) << out;
}

TEST_F(HeadlessAlertTest, OffTheMainThreadTheAlertIsPostedToTheMainQueue)
{
    std::atomic<int> pressed{-1};
    int answer = 0;
    std::thread([&] {
        answer = manager_.Alert(
            "t", "m", "d", {"", "Go", ""},
            [&pressed](int button) {
                pressed = button;
                return false;
            },
            "", 0);
    }).join();
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(pressed.load(), -1);
    EXPECT_EQ(loop_.wakes.load(), 1);
    manager_.GetMainQueue().ProcessCommands();
    EXPECT_EQ(pressed.load(), 1);
}

TEST_F(HeadlessAlertTest, NetworkFailureAlertAnswersQuitAndEndsTheProcessWithZero)
{
    testing::internal::CaptureStdout();
    manager_.ShowNetworkFailureAlert();
    manager_.ShowNetworkFailureAlert();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loop_.quitCode.load(), 0);
    EXPECT_NE(out.find("Alert \"Network Configuration Alert\": RAZEV network services could not be started | There "
                       "was a problem with the current network configuration that could not be resolved.  Please "
                       "check your network settings and connections and try restarting the Deravu application."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("answered \"Quit\""), std::string::npos);
    // Shown once per process.
    EXPECT_EQ(out.find("Network Configuration Alert", out.find("Network Configuration Alert") + 1), std::string::npos);
}

}  // namespace
