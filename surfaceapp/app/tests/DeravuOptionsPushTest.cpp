// The options of the settings file on the system switches of every
// application: Deravu, a simulated mix unit, and two simulated applications
// P and P2 (razev_mixer_app) on the system-switch fixture, whose six option
// switches confirm each request so that every request shows as a line. P
// changes its Solo Mode, which Deravu stores; P2's activation then pushes
// the stored options to both, and Deravu's shut-down saves them. Runs
// inside the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

// P's option switches in the order Deravu pushes them: Notify DAW, Open
// Plug-in, Close Plug-in, Solo Mode, Solo Sum, Select Mode.
constexpr int kOptionSwitches[] = {102, 103, 104, 106, 105, 110};
constexpr int kSoloModeSwitch = 106;

using Requests = std::vector<std::pair<int, int>>;

int NumberAfter(const std::string& line, const std::string& key)
{
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size()));
}

// The control and value of the next `count` requests P confirms; fewer when
// no more come.
Requests NextRequests(LinePeer& p, size_t count)
{
    Requests seen;
    while (seen.size() < count) {
        const std::string line = p.Line("\"callback\":\"confirm\"");
        if (line.empty())
            break;
        seen.emplace_back(NumberAfter(line, "\"b\":"), NumberAfter(line, "\"value\":"));
    }
    return seen;
}

// The six option switches with those values, in the push order.
Requests Pushed(const std::vector<int>& values)
{
    Requests expected;
    for (size_t i = 0; i < values.size(); ++i)
        expected.emplace_back(kOptionSwitches[i], values[i]);
    return expected;
}

class DeravuOptionsPushTest : public DeravuMixRig {
protected:
    DeravuOptionsPushTest() : DeravuMixRig("Options" + std::to_string(getpid()), "optionspush", 0x77) {}

    // The system-switch fixture as this process's application `application`
    // with its own persistence id, the option switches confirming requests.
    std::string Fixture(const std::string& application) const
    {
        std::vector<std::pair<std::string, std::string>> replacements{
            {"\"name\": \"System Switches\"", "\"name\": \"" + application + "\""},
            {"\"persistenceId\": \"SystemSwitches\"", "\"persistenceId\": \"" + application + "\""},
            {"\"application\": \"System Switches\"", "\"application\": \"" + application + "\""}};
        for (const int id : kOptionSwitches)
            replacements.emplace_back("\"id\": " + std::to_string(id) + ",",
                                      "\"id\": " + std::to_string(id) + ", \"confirm\": true,");
        return FixtureText("systemswitches.json", replacements);
    }
};

TEST_F(DeravuOptionsPushTest, AnActivationPushesTheStoredOptionsToEveryApplication)
{
    const std::string fixture = Fixture(name_);
    ASSERT_FALSE(fixture.empty()) << "the system-switch fixture changed";
    Start(fixture);
    if (HasFatalFailure())
        return;
    // P's own activation: the table's defaults.
    const Requests defaults = Pushed({1, 1, 1, 0, 1, 0});
    EXPECT_EQ(NextRequests(*p_, 6), defaults);

    // P switches its Solo Mode on (the switch's second primitive); Deravu
    // stores it as entry 12.
    ASSERT_TRUE(Succeeded(p_->Command("setindex system " + std::to_string(kSoloModeSwitch) + " 1 1")));

    // P2 starts and gets the focus: its activation pushes to both.
    std::unique_ptr<LinePeer> p = std::move(p_);
    StartFocusedP(Fixture(name_ + "b"), name_ + "b", 2);
    if (HasFatalFailure())
        return;
    const Requests stored = Pushed({1, 1, 1, 1, 1, 0});
    EXPECT_EQ(NextRequests(*p_, 6), stored) << "P2";
    // P may have been activated again by a repeated focus report before
    // P2 came: such pushes carry the defaults still.
    Requests pushed = NextRequests(*p, 6);
    for (int earlier = 0; earlier < 2 && pushed == defaults; ++earlier)
        pushed = NextRequests(*p, 6);
    EXPECT_EQ(pushed, stored) << "P";
    p->Command("quit");

    // The shut-down saves the file with the stored Solo Mode.
    kill(deravu_->Pid(), SIGTERM);
    EXPECT_EQ(deravu_->WaitForExit(30), 0);
    deravu_.reset();
    std::ifstream in(home_.Path() / "Deravu.cfg");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t solo = text.find("<Solo>");
    ASSERT_NE(solo, std::string::npos) << text;
    EXPECT_THAT(text.substr(solo, text.find("</Solo>", solo) - solo), ::testing::HasSubstr("<Mode>1</Mode>"));
}

}  // namespace
