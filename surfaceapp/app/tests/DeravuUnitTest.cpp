// The Deravu program and a simulated mix unit (razevunitsim), each in a
// process of its own: Deravu finds the announced unit, takes it into use
// and links it; the simulator's lines show what Deravu sent. A unit whose
// reply names another hardware address is given up; a unit that goes is
// taken out of use once and linked anew when it comes back, as is one that
// dropped its link and shows itself free again. Runs inside
// the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>

#include <string>
#include <vector>

#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/AvahiBrowse.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"
#include "surfaceapp/app/tests/ProcessUnitMac.h"

namespace {

constexpr int kStartSeconds = 60;
const ProcessUnitMac kMac(0x5E);
const std::string kUnitId = "MAC:" + kMac.text;
const std::string kLinked = "My Surfaces: \"Desk A\" " + kUnitId + " linked";
// The announced name, of this test program alone.
const std::string kAnnounced = "Desk Z" + std::to_string(getpid());
const std::string kService = "ZI Ziv Sim (" + kAnnounced + ")";

// The simulated unit "ZI Ziv Sim (Desk Z<pid>)" with the hardware address
// above, whose store holds the name "Desk A": the label Deravu shows comes
// from the store, not from the announced name.
class SimulatedUnit : public LinePeer {
public:
    SimulatedUnit() : LinePeer({"--type", "2", "--name", kAnnounced, "--mac", kMac.digits}, {}, RAZEVUNITSIM_PATH) {}
    bool Listening() { return !Line("\"kind\":\"listening\"").empty() && Succeeded(Command("name Desk A")); }
    // The first message of that type the simulator received; empty when
    // none came in time.
    std::string Received(int type)
    {
        const std::string pattern = "\"kind\":\"recv\",\"type\":" + std::to_string(type) + ",";
        const std::vector<std::string> seen = Seen(pattern);
        return seen.empty() ? Line(pattern) : seen.front();
    }
};

constexpr int kInfoRequest = 10;
constexpr int kStoreRequest = 12;
constexpr int kDimTimeout = 8;
constexpr int kBlinkSync = 4;

// Reads Deravu's output until a line equal to text has come.
bool Shows(DeravuProcess& deravu, const std::string& text)
{
    return deravu.WaitForLine(text, kLineMs / 1000);
}

size_t Count(const std::vector<std::string>& lines, const std::string& text)
{
    return size_t(std::count(lines.begin(), lines.end(), text));
}

// Reads Deravu's output until text has come count times.
bool ShowsAgain(DeravuProcess& deravu, const std::string& text, size_t count)
{
    for (int second = 0; second < kLineMs / 1000; ++second) {
        if (Count(deravu.Lines(), text) >= count)
            return true;
        // Reads for a second: no line holds a line break.
        deravu.WaitForLine("\n", 1);
    }
    return Count(deravu.Lines(), text) >= count;
}

// Deravu's settings in home: it takes into use the unit of this program
// alone, none that other tests of the namespace announce.
void TakeOnlyThisUnit(const KyTempFolder& home)
{
    const std::string key = "MAC_003A" + kMac.text;
    std::ofstream(home.Path() / DeravuProcess::kSettingsFile)
        << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><" << key << ">" << kService << "</" << key
        << "></ORDR></Deravu>";
}

// Whether the unit's announcement names a computer that holds it (TXT key
// "hmac"), as a browser of the namespace's DNS-SD daemon sees it; waits
// until it does, up to the line time. Each resolved record is one line;
// other tests' units are announced too.
bool AnnouncedHeld()
{
    return !AvahiWaitForLine("_RazevProxyDevice._tcp", kLineMs, [](const std::string& record) {
                return record.find("\"lmac=" + kMac.text + "\"") != std::string::npos &&
                       record.find("\"hmac=") != std::string::npos;
            }).empty();
}

TEST(DeravuUnitTest, DiscoveredUnitIsLinkedNamedAndLinkedAgainAfterItCameBack)
{
    KyTempFolder home("deravu-unit-");
    auto sim = std::make_unique<SimulatedUnit>();
    ASSERT_TRUE(sim->Listening());
    TakeOnlyThisUnit(home);
    LocalWorkstation workstation("deravu-unit");
    ASSERT_TRUE(workstation.Ready());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));

    // Asked for its information with this computer's name, the unit is asked
    // for its store once its reply was taken, gets the dimming time of ten
    // minutes, and is shown by the name in its store.
    const std::string request = sim->Received(kInfoRequest);
    const std::string host = KyNarrowString(KyGetHostName());
    EXPECT_NE(request.find("\"length\":80,\"host\":\"" + host + "\""), std::string::npos) << request;
    EXPECT_NE(sim->Received(kStoreRequest).find("\"length\":4"), std::string::npos);
    EXPECT_NE(sim->Received(kDimTimeout).find("\"length\":8,\"seconds\":600"), std::string::npos);
    ASSERT_TRUE(Shows(deravu, kLinked));
    // The blink synchronisation, every 6 s from the start, reaches it.
    EXPECT_NE(sim->Received(kBlinkSync).find("\"length\":4"), std::string::npos);

    // The unit goes: taken out of use once, and its service is seen gone
    // (one that came back under its name before would keep its address).
    sim.reset();
    ASSERT_TRUE(Shows(deravu, "Unit removed: " + kUnitId));
    ASSERT_TRUE(Shows(deravu, "Unit service gone: " + kService));
    // Back with a new link.
    sim = std::make_unique<SimulatedUnit>();
    ASSERT_TRUE(sim->Listening());
    ASSERT_FALSE(sim->Received(kInfoRequest).empty());
    ASSERT_FALSE(sim->Received(kStoreRequest).empty());
    const size_t linkedBefore = Count(deravu.Lines(), kLinked);
    ASSERT_TRUE(ShowsAgain(deravu, kLinked, linkedBefore + 1));
    EXPECT_EQ(Count(deravu.Lines(), "Unit removed: " + kUnitId), 1u);

    kill(deravu.Pid(), SIGTERM);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    EXPECT_EQ(Count(deravu.Lines(), "Unit removed: " + kUnitId), 1u);
}

TEST(DeravuUnitTest, AUnitThatDroppedItsLinkIsLinkedAgainOnceItShowsItselfFree)
{
    KyTempFolder home("deravu-unit-drop-");
    SimulatedUnit sim;
    ASSERT_TRUE(sim.Listening());
    TakeOnlyThisUnit(home);
    LocalWorkstation workstation("deravu-unit");
    ASSERT_TRUE(workstation.Ready());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_FALSE(sim.Received(kInfoRequest).empty());
    ASSERT_TRUE(Shows(deravu, kLinked));

    // The unit closes the link and announces itself free, its service kept:
    // taken out of use once, then linked anew and asked again for its
    // information.
    for (int round = 1; round <= 2; ++round) {
        const size_t linkedBefore = Count(deravu.Lines(), kLinked);
        // Held by this computer as the network sees it, before it lets go.
        ASSERT_TRUE(AnnouncedHeld()) << round;
        ASSERT_TRUE(Succeeded(sim.Command(round == 1 ? "drop" : "reset")));
        ASSERT_TRUE(ShowsAgain(deravu, "Unit removed: " + kUnitId, size_t(round))) << round;
        ASSERT_TRUE(ShowsAgain(deravu, kLinked, linkedBefore + 1)) << round;
        const std::string info = "\"kind\":\"recv\",\"type\":" + std::to_string(kInfoRequest) + ",";
        ASSERT_FALSE(sim.Line(info).empty()) << round;
        EXPECT_EQ(sim.Seen(info).size(), size_t(round + 1));
    }
    EXPECT_EQ(Count(deravu.Lines(), "Unit service gone: " + kService), 0u);

    kill(deravu.Pid(), SIGTERM);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    EXPECT_EQ(Count(deravu.Lines(), "Unit removed: " + kUnitId), 2u);
}

TEST(DeravuUnitTest, ReplyNamingAnotherAddressGivesTheUnitUpUnasked)
{
    KyTempFolder home("deravu-unit-mismatch-");
    SimulatedUnit sim;
    ASSERT_TRUE(sim.Listening());
    ASSERT_TRUE(Succeeded(sim.Command("mac 0A0B0C0D0E0F")));
    TakeOnlyThisUnit(home);
    LocalWorkstation workstation("deravu-unit");
    ASSERT_TRUE(workstation.Ready());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));

    ASSERT_FALSE(sim.Received(kInfoRequest).empty());
    ASSERT_TRUE(Shows(deravu, "Unit address mismatch: " + kUnitId));
    ASSERT_TRUE(Shows(deravu, "Unit removed: " + kUnitId));
    ASSERT_FALSE(sim.Line("\"state\":\"closed\"").empty());

    kill(deravu.Pid(), SIGTERM);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    EXPECT_TRUE(sim.Seen("\"type\":" + std::to_string(kStoreRequest) + ",").empty());
    EXPECT_EQ(Count(deravu.Lines(), "My Surfaces: \"Desk A\" " + kUnitId + " linked"), 0u);
}

}  // namespace
