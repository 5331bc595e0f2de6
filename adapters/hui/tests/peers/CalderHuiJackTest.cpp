// CalderHUI and the simulated application across processes, on a JACK
// server of the test's own (the dummy driver, no sound hardware).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"

namespace {

constexpr int kLineMs = 20000;
constexpr int kRegisterMs = 60000;
constexpr int kTries = 5;
constexpr int kAnswerMs = 3000;

// Pings a port until its answer comes back on it (a cycle that JACK skips
// under load loses its events); every line read is added to lines.
bool Answered(ProbeProcess& daw, int port, std::vector<std::string>& lines)
{
    const std::string answer = "\"port\":" + std::to_string(port) + ",\"bytes\":\"90 00 7F\"";
    for (int tries = 0; tries < kTries; ++tries) {
        if (!daw.WriteLine("ping " + std::to_string(port)))
            return false;
        std::string line;
        while (daw.ReadLine(line, kAnswerMs)) {
            lines.push_back(line);
            if (line.find(answer) != std::string::npos)
                return line.find("\"meaning\":{\"kind\":\"ping reply\"}") != std::string::npos;
        }
    }
    return false;
}

// Reads lines until each of ports has had count ping replies; false when a
// read times out first.
bool RepliesOn(ProbeProcess& daw, const std::vector<int>& ports, int count)
{
    std::vector<int> seen(ports.size(), 0);
    std::string line;
    while (daw.ReadLine(line, kAnswerMs)) {
        for (size_t i = 0; i < ports.size(); ++i)
            if (line.find("\"port\":" + std::to_string(ports[i]) + ",\"bytes\":\"90 00 7F\"") != std::string::npos)
                ++seen[i];
        if (std::all_of(seen.begin(), seen.end(), [count](int n) { return n >= count; }))
            return true;
    }
    return false;
}

TEST(CalderHuiJack, PingOnAPortIsAnsweredOnIt)
{
    if (access("/usr/bin/jackd", X_OK) != 0)
        GTEST_SKIP() << "jackd is not installed";
    const std::string tag = "calderhui-jack-" + std::to_string(getpid());
    const std::filesystem::path home = std::filesystem::temp_directory_path() / tag;
    std::filesystem::create_directories(home);
    const std::vector<std::string> env = {"DODOREZE_HOME=" + home.string(), "JACK_DEFAULT_SERVER=" + tag,
                                          "JACK_NO_AUDIO_RESERVATION=1"};
    ProbeProcess jack({"--no-realtime", "-n", tag, "-d", "dummy", "-r", "48000", "-p", "64"}, env, "/usr/bin/jackd");
    ASSERT_TRUE(jack.Started());
    // The bridge looks for the server once, at its start: it must be up.
    if (access("/usr/bin/jack_wait", X_OK) == 0) {
        ProbeProcess up({"-w", "-s", tag, "-t", "20"}, env, "/usr/bin/jack_wait");
        ASSERT_EQ(up.Wait(), 0);
    }
    ProbeProcess observer({"observe", "--name", tag}, env);
    ASSERT_FALSE(observer.WaitForLine("OBSERVER ", kLineMs).empty());
    ProbeProcess bridge({"TestDAW", "5"}, env, CALDERHUI_PATH);
    ASSERT_EQ(bridge.WaitForLine("virtual MIDI", kRegisterMs),
              "virtual MIDI on JACK client \"Dodoreze virtual MIDI 5-8\"");
    ProbeProcess daw({"5"}, env, RAZEV_HUI_DAW_SIM_PATH, true);
    const std::string ready = daw.WaitForLineWith("\"kind\":\"ready\"", kLineMs);
    ASSERT_EQ(ready.find("error"), std::string::npos) << ready;

    // A ping on port 1 comes back on port 1; a note on channel 2 on port 2
    // is no ping, so nothing comes back on port 2 before port 3's answer.
    std::vector<std::string> lines;
    EXPECT_TRUE(Answered(daw, 1, lines));
    ASSERT_TRUE(daw.WriteLine("send 2 91 00 00"));
    EXPECT_TRUE(Answered(daw, 3, lines));
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("\"port\":2,"), std::string::npos) << line;

    // The application's ping timer pings ports 0 and 2 round after round
    // until it is stopped.
    ASSERT_TRUE(daw.WriteLine("pinging 0,2 100"));
    EXPECT_TRUE(RepliesOn(daw, {0, 2}, 2));
    ASSERT_TRUE(daw.WriteLine("pinging - 0"));
    EXPECT_FALSE(daw.WaitForLineWith("\"cmd\":\"pinging\",\"status\":0", kLineMs).empty());

    ASSERT_TRUE(daw.WriteLine("quit"));
    EXPECT_EQ(daw.Wait(), 0);
    bridge.Kill(SIGTERM);
    EXPECT_EQ(bridge.WaitForLine("CalderHui Controller closed", kLineMs), "CalderHui Controller closed");
    EXPECT_EQ(bridge.Wait(), 0);
    observer.Kill(SIGTERM);
    observer.Wait();
    jack.Kill(SIGTERM);
    jack.Wait();
    std::filesystem::remove_all(home);
}

}  // namespace
