// The Deravu program and three simulated mix units (razevunitsim), each in
// a process of its own, with a settings file from an earlier run: the
// automatic grab is off and the stored unit order names two of the units,
// the later-announced one first. Deravu takes only those two into use, in
// the stored order, and leaves the third alone. Runs inside the test
// namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"

namespace {

constexpr int kStartSeconds = 60;

// The simulated unit "ZI Ziv Sim (Unit <letter>)" with the hardware address
// 00-1A-2B-3C-4D-0<digit>, whose store holds the name "Desk <letter>".
class OrderedUnit : public LinePeer {
public:
    OrderedUnit(char letter, char digit)
        : LinePeer(
              {"--type", "2", "--name", std::string("Unit ") + letter, "--mac", std::string("001A2B3C4D0") + digit}, {},
              RAZEVUNITSIM_PATH),
          letter_(letter)
    {}
    bool Listening()
    {
        return !Line("\"kind\":\"listening\"").empty() && Succeeded(Command(std::string("name Desk ") + letter_));
    }

private:
    const char letter_;
};

const std::string kIdA = "MAC:00-1A-2B-3C-4D-01";
const std::string kIdB = "MAC:00-1A-2B-3C-4D-02";
const std::string kIdC = "MAC:00-1A-2B-3C-4D-03";

TEST(DeravuUnitOrderTest, StoredOrderChoosesAndOrdersTheUnitsTakenIntoUse)
{
    KyTempFolder home("deravu-order-");
    // The order's keys are the identifiers written as element names.
    std::ofstream(home.Path() / "Deravu.cfg") << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen>"
                                                 "<ORDR><MAC_003A00-1A-2B-3C-4D-02>ZI Ziv Sim (Unit B)"
                                                 "</MAC_003A00-1A-2B-3C-4D-02><MAC_003A00-1A-2B-3C-4D-01>ZI Ziv "
                                                 "Sim (Unit A)</MAC_003A00-1A-2B-3C-4D-01></ORDR></Deravu>";
    OrderedUnit a('A', '1');
    OrderedUnit c('C', '3');
    ASSERT_TRUE(a.Listening());
    ASSERT_TRUE(c.Listening());
    LocalWorkstation workstation("deravu-order");
    ASSERT_TRUE(workstation.Ready());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_TRUE(deravu.WaitForLine("My Surfaces: \"Desk A\" " + kIdA + " linked", kLineMs / 1000));

    // The unit announced later takes its stored place, the first.
    OrderedUnit b('B', '2');
    ASSERT_TRUE(b.Listening());
    ASSERT_TRUE(deravu.WaitForLine("My Surfaces: \"Desk B\" " + kIdB + " linked \"Desk A\" " + kIdA + " linked",
                                   kLineMs / 1000));
    // The third unit was found (its claim was read) and is not in use.
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home.Path(), kIdC, kLineMs / 1000));
    kill(deravu.Pid(), SIGTERM);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    for (const std::string& line : deravu.Lines())
        EXPECT_EQ(line.find(kIdC), std::string::npos) << line;
}

}  // namespace
