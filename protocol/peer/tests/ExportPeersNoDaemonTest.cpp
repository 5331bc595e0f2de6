// A razev_boundary peer whose system bus leads nowhere, so that no DNS-SD
// daemon can be reached: registering a node says so, in its status and in
// one log line that names the cause.
#include <gtest/gtest.h>

#include <string>

#include "protocol/peer/tests/ExportPeers.h"

namespace {

TEST(ExportPeersNoDaemon, RegisteringANodeFailsAndTheLogNamesTheMissingDaemon)
{
    ::signal(SIGPIPE, SIG_IGN);
    KyTestSettingsHome home;
    EnableLibraryLog(home.Folder());
    BoundaryPeerProcess p("processor", home.Folder(), RAZEV_BOUNDARY_PATH,
                          {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket"});
    ASSERT_TRUE(p.Ready());
    ASSERT_EQ(p.Status("init"), 0);
    ASSERT_EQ(p.Status("node"), 0);
    ASSERT_EQ(p.Status("persist 0 " + UniqueName("Unpublished")), 0);

    const std::string registered = p.Command("register 0 " + UniqueName("TestApp"));
    ASSERT_FALSE(registered.empty()) << "no answer to the registration";
    EXPECT_EQ(IntField(registered, "status"), 41) << registered;
    const std::string cause = "node not published: no DNS-SD daemon reachable";
    const std::string logged = p.Command("waitlog 20000 " + cause, 30000);
    EXPECT_EQ(IntField(logged, "status"), 0) << "no log line named the missing daemon: " << logged;
    EXPECT_EQ(IntField(p.Command("logcount " + cause), "count"), 1) << "the log names the cause once";

    // Not listed as registered: a later registration is tried again, and
    // fails the same way.
    EXPECT_EQ(p.Status("register 0 " + UniqueName("TestApp")), 41);
    EXPECT_EQ(p.Quit(), 0);
}

}  // namespace
