// CalderHUI and the simulated application across processes, on a JACK
// server of the test's own (the dummy driver, no sound hardware).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"

namespace {

constexpr int kLineMs = 20000;
constexpr int kRegisterMs = 60000;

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
    ProbeProcess observer({"observe", "--name", tag}, env);
    ASSERT_FALSE(observer.WaitForLine("OBSERVER ", kLineMs).empty());
    ProbeProcess bridge({"TestDAW", "5"}, env, CALDERHUI_PATH);
    ASSERT_EQ(bridge.WaitForLine("virtual MIDI", kRegisterMs),
              "virtual MIDI on JACK client \"Dodoreze virtual MIDI 5-8\"");
    ProbeProcess daw({"5"}, env, RAZEV_HUI_DAW_SIM_PATH, true);
    const std::string ready = daw.WaitForLineWith("\"kind\":\"ready\"", kLineMs);
    ASSERT_EQ(ready.find("error"), std::string::npos) << ready;

    // A ping on port 1 comes back on port 1 and on no other.
    ASSERT_TRUE(daw.WriteLine("ping 1"));
    const std::string reply = daw.WaitForLineWith("\"kind\":\"midi\"", kLineMs);
    EXPECT_NE(reply.find("\"port\":1,\"bytes\":\"90 00 7F\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"meaning\":{\"kind\":\"ping reply\"}"), std::string::npos) << reply;
    // A note on channel 2 is no ping: the next answer is that of port 3.
    ASSERT_TRUE(daw.WriteLine("send 2 91 00 00"));
    ASSERT_TRUE(daw.WriteLine("ping 3"));
    const std::string next = daw.WaitForLineWith("\"kind\":\"midi\"", kLineMs);
    EXPECT_NE(next.find("\"port\":3,\"bytes\":\"90 00 7F\""), std::string::npos) << next;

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
