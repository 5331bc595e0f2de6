// Glasmoor as master on a JACK server of the test's own (the dummy
// driver), a host application as client, and the monitor section between
// them: KY-OUT 0 into bus 0, a mono section at 0 feeding a mono control
// room, bus 0 to hardware output 0, that output looped by JACK to hardware
// input 0, and that input to KY-IN 0.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dof_comm/tests/ProbeProcess.h"
#include "monitor/controller/CKWVSetupBlock.h"
#include "platform/KySettingsStore.h"
#include "platform/tests/KyTempFolder.h"

namespace {

constexpr int kLineMs = 20000;
constexpr int kSize = 256;

std::string Result(ProbeProcess& peer, const std::string& command)
{
    return peer.WriteLine(command) ? peer.WaitForLineWith("\"kind\":\"result\"", kLineMs) : std::string();
}

bool Gives(ProbeProcess& peer, const std::string& command, const std::string& part)
{
    const std::string line = Result(peer, command);
    if (line.find(part) != std::string::npos)
        return true;
    ADD_FAILURE() << command << " -> " << line << " (wanted " << part << ")";
    return false;
}

// Input 0 reads value within 10 s of switches (the gains move a tenth of
// the way each 32 samples).
bool Settles(ProbeProcess& host, const std::string& value)
{
    for (int round = 0; round < 100; ++round)
        if (Result(host, "input 16").find("\"value\":\"" + value + "\"") != std::string::npos)
            return true;
    ADD_FAILURE() << "input 0 never read " << value << ": " << Result(host, "input 1");
    return false;
}

TEST(GlasmoorJack, AConstantComesBackThroughTheMixAndAClicksDelayIsFixed)
{
    if (access("/usr/bin/jackd", X_OK) != 0)
        GTEST_SKIP() << "jackd is not installed";
    KyTempFolder home("glasmoor-jack-");
    ASSERT_FALSE(home.Path().empty());
    const std::string folder = home.Path().string();
    const std::string server = "glasmoor-jack-" + std::to_string(getpid());
    std::filesystem::create_directory(folder + "/run");
    setenv("DODOREZE_HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    void* library = dlopen(AURVANE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    const auto registerServer = reinterpret_cast<int32_t (*)()>(dlsym(library, "DllRegisterServer"));
    ASSERT_TRUE(registerServer != nullptr && registerServer() == 0);
    dlclose(library);
    ASSERT_TRUE(KySettingsStore::Current().Update([](KySettingsData& data) {
        data.CreateKey(KySettingsRoot::LocalMachine, "Software\\Dodoreze\\ASIO")["Driver"] = {true, "JACK"};
        return true;
    }));
    const std::string setup = folder + "/Setup.ini";
    ASSERT_EQ(SetSetupFilePath(setup), 0u);
    std::ofstream(setup, std::ios::binary) << "[General]\r\nDriver=JACK\r\n[InputPorts]\r\nCount=1\r\nInput=0\r\n"
                                              "[OutputPorts]\r\nCount=1\r\nOutput=0\r\n";

    ProbeProcess jack({"--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", std::to_string(kSize)}, {},
                      "/usr/bin/jackd");
    ASSERT_TRUE(jack.Started());
    ProbeProcess up({"-w", "-s", server, "-t", "20"}, {}, "/usr/bin/jack_wait");
    ASSERT_EQ(up.Wait(), 0);
    {
        ProbeProcess glasmoor({}, {}, GLASMOOR_PATH, true);
        ASSERT_FALSE(glasmoor.WaitForLineWith("Glasmoor: running", kLineMs).empty());
        ProbeProcess loop({"-s", server, "Aurvane:out_1", "Aurvane:in_1"}, {}, "/usr/bin/jack_connect");
        ASSERT_EQ(loop.Wait(), 0);

        ProbeProcess patch({}, {}, RAZEV_VAI_PEER_PATH, true);
        ASSERT_TRUE(Gives(patch, "bind", "\"status\":0"));
        ASSERT_TRUE(Gives(patch, "createsect 0 1 1", "\"status\":0"));
        ASSERT_TRUE(Gives(patch, "setformat 0 1", "\"status\":0"));
        ASSERT_TRUE(Gives(patch, "setsources 0 0", "\"status\":0"));
        ASSERT_TRUE(Gives(patch, "routekyout 0 0 -1", "\"status\":0"));
        ASSERT_TRUE(Gives(patch, "routemixerout 0 0", "\"status\":0"));
        ASSERT_TRUE(Gives(patch, "routekyin 0 -1 0", "\"status\":0"));

        ProbeProcess host({}, {}, RAZEV_ASIO_HOST_SIM_PATH, true);
        ASSERT_TRUE(Gives(host, "load ASIO Dodoreze KWV", "\"status\":0"));
        ASSERT_TRUE(Gives(host, "buffers 1 1", "\"status\":0"));
        ASSERT_TRUE(Gives(host, "start", "\"status\":0"));
        ASSERT_TRUE(Gives(host, "constant 1.0", "\"status\":0"));
        EXPECT_TRUE(Settles(host, "1.000000"));
        ASSERT_TRUE(Gives(patch, "setdim 0 1", "\"status\":0"));
        EXPECT_TRUE(Settles(host, "0.100000"));
        ASSERT_TRUE(Gives(patch, "setdim 0 0", "\"status\":0"));
        ASSERT_TRUE(Gives(host, "constant 0", "\"status\":0"));
        EXPECT_TRUE(Settles(host, "0.000000"));
        // Two buffers to the master, JACK's loop of one cycle, one buffer
        // in the master (it reads the input half of the switch before) and
        // one to the host: five, on every run.
        for (int run = 0; run < 3; ++run) {
            ASSERT_TRUE(Gives(host, "click 0.5", "\"status\":0"));
            EXPECT_TRUE(Gives(host, "heard 10000", "\"delay\":" + std::to_string(5 * kSize) + ","));
        }
        EXPECT_TRUE(Gives(host, "stop", "\"status\":0"));
        glasmoor.Kill(SIGTERM);
        EXPECT_EQ(glasmoor.Wait(), 0);
    }
    jack.Kill(SIGTERM);
    jack.Wait();
    unsetenv("JACK_DEFAULT_SERVER");
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("DODOREZE_HOME");
}

}  // namespace
