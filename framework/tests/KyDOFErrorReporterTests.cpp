// The reporting hook: silent until a reporter is installed (a report's
// arguments are not even evaluated then), formats the message, cuts
// overlong text, and never runs a replaced reporter after the
// replacement returns.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/KyDOFErrorReporter.h"
#include "framework/tests/ReportCapture.h"

namespace {

// The first report is made with no reporter and is lost, not held back for the next one: after the
// capture is installed it sees only the second report.
TEST(KyDOFErrorReporter, DoesNothingUntilInstalled)
{
    KyDOFErrorReporter(2, "framework/Connection", 10, "no reporter: %d", 1);
    ReportCapture reports;
    KyDOFErrorReporter(1, "framework/Connection", 42, "closed %s after %d tries", "socket", 3);
    const auto got = reports.Reports();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].severity, 1);
    EXPECT_EQ(got[0].file, "framework/Connection");
    EXPECT_EQ(got[0].line, 42);
    EXPECT_EQ(got[0].message, "closed socket after 3 tries");
}

// KYDOF_REPORT takes its source name from this macro, so it has to be defined before the first
// use.
#define KYDOF_REPORT_SOURCE "framework/tests/KyDOFErrorReporterTests"

// The counter shows how often the argument was computed: 0 without a reporter, 1 while the capture
// is installed, and still 1 after the inner block has removed it.
TEST(KyDOFErrorReporter, ReportArgumentsAreEvaluatedOnlyWhileAReporterIsInstalled)
{
    int formatted = 0;
    const auto text = [&formatted] {
        ++formatted;
        return std::string("10.1.2.3");
    };
    KYDOF_REPORT(kWarning, "ip=%s", text().c_str());
    EXPECT_EQ(formatted, 0);
    {
        ReportCapture reports;
        KYDOF_REPORT(kWarning, "ip=%s", text().c_str());
        EXPECT_EQ(formatted, 1);
        EXPECT_EQ(reports.Messages(), std::vector<std::string>{"ip=10.1.2.3"});
    }
    KYDOF_REPORT(kWarning, "ip=%s", text().c_str());
    EXPECT_EQ(formatted, 1) << "none after the reporter was removed";
}

TEST(KyDOFErrorReporter, OverlongMessagesAreCut)
{
    ReportCapture reports;
    const std::string longText(5000, 'x');
    KyDOFErrorReporter(0, "framework/Buffer", 1, "%s", longText.c_str());
    ASSERT_EQ(reports.Messages().size(), 1u);
    // 1023 characters and the terminating null make 1024 bytes; the other 3977 characters are
    // dropped.
    EXPECT_EQ(reports.Messages()[0], std::string(1023, 'x'));
}

// Both are written on the reporting thread and read by the test, hence atomic.
std::atomic<bool> g_oldRunning{false};
std::atomic<int> g_oldCalls{0};

void SlowOldReporter(void*, int, const char*, int, const char*)
{
    g_oldRunning = true;
    g_oldCalls += 1;
    // Gives way in the middle of the call, so that a replacement is more likely to meet a report
    // still running.
    std::this_thread::yield();
    g_oldRunning = false;
}

TEST(KyDOFErrorReporter, ReplacementWaitsForRunningReports)
{
    KyDOFInstallErrorReporter(&SlowOldReporter, nullptr);
    std::atomic<bool> stop{false};
    std::thread reporter([&stop] {
        while (!stop) {
            KyDOFErrorReporter(0, "framework/SendManager", 1, "tick");
        }
    });
    // Makes sure that the other thread is reporting steadily before the replacement.
    while (g_oldCalls < 100) {
        std::this_thread::yield();
    }
    {
        ReportCapture reports;  // replaces the old reporter
        EXPECT_FALSE(g_oldRunning.load());
        const int callsAfterReplacement = g_oldCalls;
        // Ten reports through the new reporter prove that the thread kept going, so an unchanged
        // count of old calls means something.
        while (reports.Reports().size() < 10) {
            std::this_thread::yield();
        }
        EXPECT_EQ(g_oldCalls.load(), callsAfterReplacement);
        stop = true;
        // Joined inside the block, while the capture is still installed and the stop flag still
        // exists.
        reporter.join();
    }
}

void ThrowingReporter(void*, int, const char*, int, const char*)
{
    throw std::runtime_error("logger failed");
}

// The exception has to be caught within the reporting call, since callers report from places that
// do not expect one.
TEST(KyDOFErrorReporter, AThrowingReporterDoesNotBreakTheCaller)
{
    const ScopedReporter throwing(&ThrowingReporter, nullptr);
    EXPECT_NO_THROW(KyDOFErrorReporter(2, "framework/RPCPacketReader", 1, "RPCPacketReader:Error reading int32"));
}

}  // namespace

#undef KYDOF_REPORT_SOURCE
