// The transport's log reporter: reports become QLS lines in category 57 at
// the level that their severity gives, only while the log manager runs;
// with logging disabled they are dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/KyDOFErrorReporter.h"
#include "framework/KyDOFLogReporter.h"
#include "framework/tests/ReportCapture.h"
#include "platform/tests/QLSTestCapture.h"

namespace {

// Sends the log lines to the capture for the length of a test. The base sets up the log manager
// first, so the callback is installed after it; on the way out the reporter is removed before the
// base takes its part down.
class KyDOFLogReporter : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        QLS::CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    }
    void TearDown() override
    {
        KyDOFInstallErrorReporter(nullptr, nullptr);
        QLSTest::TearDown();
    }
    static std::vector<QLSCaptured> Collected()
    {
        // Lines are gathered first and read second.
        QLSCapture::Collect();
        return QLSCapture::Messages();
    }
};

// Severity 0 becomes an info line, 1 and 2 both become error lines. The text is source, colon,
// line and message, as in "framework/Connection:42 connected to node".
TEST_F(KyDOFLogReporter, ReportsBecomeLinesInTheTransportCategory)
{
    KyDOFInstallLogReporter(true);
    // Installing the reporter with logging on also gives the category its name.
    EXPECT_EQ(QLS::CLogManager::GetTagName(57), "Razev DOF");
    KyDOFErrorReporter(0, "framework/Connection", 42, "connected to %s", "node");
    KyDOFErrorReporter(1, "framework/ServerModule", 7, "stub %d missing", 3);
    KyDOFErrorReporter(2, "framework/RPCPacketReader", 1234, "RPCPacketReader:Error reading int32");

    struct Expected {
        std::string text;
        std::vector<uint8_t> tags;
    };
    const Expected expected[] = {
        {"framework/Connection:42 connected to node", {QLS::kInfo, 57}},
        {"framework/ServerModule:7 stub 3 missing", {QLS::kError, 57}},
        {"framework/RPCPacketReader:1234 RPCPacketReader:Error reading int32", {QLS::kError, 57}},
    };
    const auto messages = Collected();
    ASSERT_EQ(messages.size(), std::size(expected));
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].message, expected[i].text);
        EXPECT_EQ(messages[i].tags, expected[i].tags) << expected[i].text;
    }
}

// With the level tags off, the first report is dropped. Enabling tag 57 lets the second through
// although its own level is still off: one enabled tag of a line is enough.
TEST_F(KyDOFLogReporter, TheCategoryAloneEnablesTheLines)
{
    KyDOFInstallLogReporter(true);
    for (int tag = 0; tag < QLS::kLevelCount; ++tag)
        QLS::CLogManager::SetTagEnabled(tag, false);
    KyDOFErrorReporter(1, "framework/SendManager", 5, "not in the category");
    QLS::CLogManager::SetTagEnabled(57, true);
    KyDOFErrorReporter(0, "framework/SendManager", 6, "in the category");
    const auto messages = Collected();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "framework/SendManager:6 in the category");
}

TEST_F(KyDOFLogReporter, NothingIsWrittenWhileTheLogManagerIsStopped)
{
    KyDOFInstallLogReporter(true);
    // The reporter stays installed across the stop, so it must check for itself whether the log
    // manager runs. The report made meanwhile is dropped, not kept for later.
    QLS::Stop();
    KyDOFErrorReporter(2, "framework/Connection", 1, "while stopped");
    QLS::Start();
    // The restart is followed by the full setup, with the switch, the level tags and the callback,
    // so that the second report can reach the capture.
    QLS::SetEnabled(true);
    for (int tag = 0; tag < QLS::kLevelCount; ++tag)
        QLS::CLogManager::SetTagEnabled(tag, true);
    QLS::CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    KyDOFErrorReporter(2, "framework/Connection", 2, "running again");
    const auto messages = Collected();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "framework/Connection:2 running again");
}

// Installing with logging off still replaces the earlier reporter, but writes no lines and leaves
// the category without a name.
TEST_F(KyDOFLogReporter, WithLoggingDisabledReportsAreDropped)
{
    ReportCapture earlier;
    KyDOFInstallLogReporter(false);
    KyDOFErrorReporter(2, "framework/Connection", 3, "dropped %d", 1);
    EXPECT_TRUE(earlier.Reports().empty());  // the new reporter replaced it
    EXPECT_TRUE(Collected().empty());
    EXPECT_EQ(QLS::CLogManager::GetTagName(57), "");
}

}  // namespace
