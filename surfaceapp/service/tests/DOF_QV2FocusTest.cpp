// Focus reports from a workstation: a burst that arrives while the worker is
// busy leaves one focus change, the newest; a report that repeats the focused
// application changes nothing; a node that no discovered service carries
// degrades to an application without a node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "surfaceapp/service/tests/QVServiceFixture.h"

namespace {

class QVFocusTest : public QVServiceTest {
protected:
    void SetUp() override
    {
        QVServiceTest::SetUp();
        std::string error;
        ASSERT_TRUE(Start(error)) << error;
        ASSERT_TRUE(Connect());
        app.worker->Drain();
    }
    // The report, then a ping that answers once the receive thread has
    // handled it.
    void Report(const tString& application, uint64_t pid, const std::string& node = "")
    {
        proxy.AppFocusChange(u"ws1", application, pid, node, 0, u"instance");
        bool alive = false;
        proxy.Ping(alive);
        ASSERT_TRUE(alive);
    }
    std::vector<std::string> StepNames()
    {
        std::vector<std::string> names;
        for (const auto& step : app.Steps())
            names.push_back(step.what);
        return names;
    }
};

TEST_F(QVFocusTest, ABurstWhileTheWorkerIsBusyLeavesTheNewest)
{
    app.worker->Hold();
    Report(u"First", 1);
    Report(u"Second", 2);
    Report(u"Third", 3);
    app.worker->Release();
    app.worker->Drain();

    const auto steps = app.Steps();
    ASSERT_EQ(StepNames(), (std::vector<std::string>{"changing", "load", "notify"}));
    EXPECT_EQ(steps[1].focus.app.application, u"Third");
    EXPECT_EQ(steps[1].focus.app.processId, 3u);
    EXPECT_EQ(steps[1].focus.app.hostName, "ws1");
    EXPECT_EQ(steps[1].file, "Third.xml");
    EXPECT_EQ(steps[2].code, 50);
    EXPECT_EQ(app.worker->Skipped(), 2);
    EXPECT_EQ(CountLogged("App focus ==>"), 1);
    CAppInfo focused;
    service->GetFocusedAppInfo(focused);
    EXPECT_EQ(focused.application, u"Third");
}

TEST_F(QVFocusTest, ARepeatOfTheFocusedApplicationChangesNothing)
{
    Report(u"Editor", 9);
    app.worker->Drain();
    ASSERT_EQ(StepNames().size(), 3u);
    app.ClearSteps();

    // The same application; a new instance text takes no part.
    proxy.AppFocusChange(u"ws1", u"Editor", 9, "", 0, u"other instance");
    Report(u"Editor", 9);
    app.worker->Drain();
    EXPECT_TRUE(app.Steps().empty());
    EXPECT_EQ(CountLogged("App focus ==>"), 1);

    // Another process of it is a change.
    Report(u"Editor", 10);
    app.worker->Drain();
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"changing", "load", "notify"}));
}

TEST_F(QVFocusTest, NodeStatusDecidesBetweenAssignAndLoad)
{
    broker.Discover("RAZEV_Node_Browser mixer", 1, {{"RP", "1"}});
    Report(u"Mixer", 5, "RAZEV_Node_Browser mixer");
    app.worker->Drain();
    ASSERT_EQ(StepNames(), (std::vector<std::string>{"changing", "assign", "notify"}));
    app.ClearSteps();

    // The same application with a node no service carries: the node status
    // changed.
    Report(u"Mixer", 5, "RAZEV_Node_Browser gone");
    app.worker->Drain();
    EXPECT_TRUE(QLSCapture::Logged("DOF_QV2:: Bogus Node found RAZEV_Node_Browser gone"));
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"changing", "load", "notify"}));
    app.ClearSteps();

    // Back on its node: a change. A node that goes clears the flag, so the
    // same report once more is a change again.
    Report(u"Mixer", 5, "RAZEV_Node_Browser mixer");
    app.worker->Drain();
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"changing", "assign", "notify"}));
    app.ClearSteps();
    Report(u"Mixer", 5, "RAZEV_Node_Browser mixer");
    app.worker->Drain();
    EXPECT_TRUE(app.Steps().empty());
    service->ForgetFocusedNode(CAppInfo{"ws1", u"Mixer", 5, u""});
    Report(u"Mixer", 5, "RAZEV_Node_Browser mixer");
    app.worker->Drain();
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"changing", "assign", "notify"}));
}

TEST_F(QVFocusTest, AnApplicationNameThatWouldLeaveTheFolderGivesAFileInIt)
{
    Report(u"../../etc/passwd", 4);
    app.worker->Drain();
    const auto steps = app.Steps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].what, "load");
    EXPECT_EQ(steps[1].file, ".._.._etc_passwd.xml");
}

}  // namespace
