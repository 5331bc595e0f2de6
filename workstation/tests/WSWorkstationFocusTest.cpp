// Node and focus forwarding to a bound in-process surface application: a
// bridge's node for an application, focus on that application's process
// reported with the bridge's process and node, repeats ignored unless forced,
// a bind repeating the focus, a node's end released and forgotten, and the
// application list and focused process.
#include <gtest/gtest.h>

#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "workstation/tests/WorkstationHostFixture.h"

namespace {

constexpr const char* kBridgeNode = "RAZEV_Node_Browser bridge";

class WSWorkstationFocusTest : public WorkstationHostTest {
protected:
    std::string Host() { return KyNarrowString(KyGetHostName()); }
};

TEST_F(WSWorkstationFocusTest, FocusOnAnEmulatedApplicationNamesTheBridgesNode)
{
    ASSERT_TRUE(Bind());
    // The bridge (process 4242) publishes a node on behalf of "TestDAW".
    proxy.NodeCreated(kBridgeNode, u"ws", u"TestDAW", u"1.0.0.7", 4242);
    const std::vector<std::string> assigned = host.WaitFor("AssignToRazevNode");
    ASSERT_EQ(assigned.size(), 1u);
    // An emulated application keeps its name as its application-set name.
    EXPECT_EQ(assigned[0], std::string("AssignToRazevNode ") + kBridgeNode + "|ws|TestDAW|4242|1.0.0.7");

    // The application itself (process 777) takes the focus.
    workstation->HandleFocusChanged(u"TestDAW", 777, false);
    std::vector<std::string> focus = host.WaitFor("AppFocusChange");
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0], "AppFocusChange " + Host() + "|TestDAW|4242|" + kBridgeNode + "|0|1.0.0.7");
    EXPECT_EQ(QLSCapture::Count("APP FOCUS CHANGE -> RAZEV NODE"), 1);
    EXPECT_EQ(workstation->GetFocusedProcessId(), u"4242");

    // An application known only from focus has no node; the same report
    // again is ignored, unless forced.
    workstation->HandleFocusChanged(u"Editor", 900, false);
    workstation->HandleFocusChanged(u"Editor", 900, false);
    focus = host.WaitFor("AppFocusChange", 2);
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[1], "AppFocusChange " + Host() + "|Editor|900||0|");
    EXPECT_EQ(QLSCapture::Count("APP FOCUS CHANGE -> NON-RAZEV NODE"), 1);
    EXPECT_EQ(QLSCapture::Count("DOF_WS: Focus change ignored"), 1);
    workstation->HandleFocusChanged(u"Editor", 900, true);
    EXPECT_EQ(host.WaitFor("AppFocusChange", 3).size(), 3u);

    // A bind reports the focused application again.
    proxy.UnbindFromQV();
    bool bound = true;
    proxy.IsQVBound(bound);
    ASSERT_FALSE(bound);
    ASSERT_TRUE(Bind());
    focus = host.WaitFor("AppFocusChange", 4);
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus[3], focus[1]);
    EXPECT_EQ(host.Calls("AppFocusChange").size(), 4u);
}

TEST_F(WSWorkstationFocusTest, AnEndedNodeIsReleasedAndNeverNamedAgain)
{
    ASSERT_TRUE(Bind());
    proxy.NodeCreated(kBridgeNode, u"ws", u"TestDAW", u"1.0.0.7", 4242);
    ASSERT_EQ(host.WaitFor("AssignToRazevNode").size(), 1u);
    proxy.NodeDestroyed(kBridgeNode, u"ws", u"TestDAW", 4242);
    const std::vector<std::string> released = host.WaitFor("ReleaseRazevNode");
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], std::string("ReleaseRazevNode ") + kBridgeNode + "|ws|TestDAW|4242");
    std::vector<QVTypes::tWSApplication> applications;
    proxy.GetApplications(applications);
    EXPECT_TRUE(applications.empty());
    EXPECT_EQ(workstation->GetFocusedProcessId(), u"");

    // Focus on the application now names its own process and no node.
    workstation->HandleFocusChanged(u"TestDAW", 777, false);
    const std::vector<std::string> focus = host.WaitFor("AppFocusChange");
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0], "AppFocusChange " + Host() + "|TestDAW|777||0|");

    // The library names a node's end by its program's file name: the node's
    // instance name and process find the entry all the same.
    proxy.NodeCreated(kBridgeNode, u"ws", u"TestDAW", u"1.0.0.7", 4242);
    ASSERT_EQ(host.WaitFor("AssignToRazevNode", 2).size(), 2u);
    proxy.NodeDestroyed(kBridgeNode, u"ws", u"CalderHUI", 4242);
    ASSERT_EQ(host.WaitFor("ReleaseRazevNode", 2).size(), 2u);
    EXPECT_EQ(host.Calls("ReleaseRazevNode")[1], std::string("ReleaseRazevNode ") + kBridgeNode + "|ws|TestDAW|4242");
    applications.clear();
    proxy.GetApplications(applications);
    ASSERT_EQ(applications.size(), 1u) << "only the focused application's own entry";
    EXPECT_EQ(applications[0].processId, 777u);

    // A node end for a process the table never had changes nothing.
    proxy.NodeDestroyed("RAZEV_Node_Browser other", u"ws", u"Nobody", 5);
    applications.clear();
    proxy.GetApplications(applications);
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(host.Calls("ReleaseRazevNode").size(), 2u);
}

TEST_F(WSWorkstationFocusTest, TheApplicationListAndItsLookUp)
{
    std::vector<QVTypes::tWSApplication> applications;
    proxy.GetApplications(applications);
    EXPECT_TRUE(applications.empty()) << "an empty table";
    tString focused = u"x";
    proxy.GetFocusedProcessId(focused);
    EXPECT_EQ(focused, u"") << "nothing has had the focus";

    // Unbound, the table is kept all the same; nothing is sent.
    proxy.NodeCreated("RAZEV_Node_Browser daw", u"ws", u"Reruraz", u"10.0.0.1", 777);
    bool bound = true;
    proxy.IsQVBound(bound);  // answered once the node notice before it ran
    EXPECT_FALSE(bound);
    workstation->HandleFocusChanged(u"Editor", 900, false);
    proxy.GetApplications(applications);
    ASSERT_EQ(applications.size(), 2u);
    EXPECT_EQ(applications[0].name, u"Editor");
    EXPECT_FALSE(applications[0].isNode);
    EXPECT_EQ(applications[1].name, u"Reruraz");
    EXPECT_EQ(applications[1].processId, 777u);
    EXPECT_EQ(applications[1].secondName, u"") << "the full list carries no versions";
    EXPECT_TRUE(applications[1].isNode);
    proxy.GetFocusedProcessId(focused);
    EXPECT_EQ(focused, u"900");

    // Given entries: the first one in the table gets its node's version.
    applications = {{u"Nobody", u"", 1, false}, {u"Reruraz", u"", 777, false}, {u"Editor", u"", 900, false}};
    proxy.GetApplications(applications);
    ASSERT_EQ(applications.size(), 3u);
    EXPECT_FALSE(applications[0].isNode);
    EXPECT_EQ(applications[1].secondName, u"10.0.0.1");
    EXPECT_TRUE(applications[1].isNode);
    EXPECT_FALSE(applications[2].isNode);
    EXPECT_TRUE(host.Calls("").empty());
}

}  // namespace
