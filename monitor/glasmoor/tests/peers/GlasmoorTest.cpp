// Glasmoor, headless, as a process of its own on simulated hardware: its
// single instance, the larger controller that keeps it out, the driver
// selector it starts when the driver fails, the ports it opens, and the
// set-up it saves when it is asked to end.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "dof_comm/tests/ProbeProcess.h"
#include "monitor/controller/CKWVSetupBlock.h"
#include "platform/KySettingsStore.h"
#include "platform/KySpawn.h"
#include "platform/tests/KyTempFolder.h"

namespace {

constexpr int kLineMs = 20000;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GlasmoorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home_.Path().empty());
        std::filesystem::create_directory(Home() + "/run");
        // The run-time folder of the test's own: the single-instance lock
        // and the monitor state's locks are this test's alone.
        setenv("DODOREZE_HOME", Home().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (Home() + "/run").c_str(), 1);
        void* library = dlopen(AURVANE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr);
        const auto registerServer = reinterpret_cast<int32_t (*)()>(dlsym(library, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), 0);
        dlclose(library);
        UseDriver("Simulated");
        setupPath_ = Home() + "/Setup.ini";
        ASSERT_EQ(SetSetupFilePath(setupPath_), 0u);
    }
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("DODOREZE_HOME");
    }
    static void UseDriver(const std::string& name)
    {
        ASSERT_TRUE(KySettingsStore::Current().Update([&](KySettingsData& data) {
            data.CreateKey(KySettingsRoot::LocalMachine, "Software\\Dodoreze\\ASIO")["Driver"] = {true, name};
            KySettingsValues& values = data.CreateKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\Simulated");
            values["Inputs"] = {true, "4"};
            values["Outputs"] = {true, "4"};
            values["BufferSize"] = {true, "128"};
            values["SampleRate"] = {true, "8000"};
            return true;
        }));
    }
    std::string Home() const { return home_.Path().string(); }
    std::unique_ptr<ProbeProcess> Start(const char* program = GLASMOOR_PATH)
    {
        return std::make_unique<ProbeProcess>(std::vector<std::string>{}, std::vector<std::string>{}, program, true);
    }
    // Asks it to end as the session's end does, and waits for it.
    static int End(ProbeProcess& glasmoor)
    {
        glasmoor.Kill(SIGTERM);
        return glasmoor.Wait();
    }
    const std::string& SetupPath() const { return setupPath_; }

private:
    KyTempFolder home_{"glasmoor-"};
    std::string setupPath_;
};

TEST_F(GlasmoorTest, ASecondStartEndsAtOnceAndTheFirstSavesItsSetUpWhenAskedToEnd)
{
    auto first = Start();
    ASSERT_FALSE(first->WaitForLineWith("Glasmoor: running", kLineMs).empty());
    auto second = Start();
    EXPECT_FALSE(second->WaitForLineWith("Glasmoor: Glasmoor already running ", kLineMs).empty());
    EXPECT_EQ(second->Wait(), 1);
    EXPECT_FALSE(std::filesystem::exists(SetupPath()));
    EXPECT_EQ(End(*first), 0);
    const std::string saved = FileText(SetupPath());
    EXPECT_NE(saved.find("Driver=Simulated"), std::string::npos) << saved;
}

TEST_F(GlasmoorTest, TheLargerControllerRunningKeepsItOut)
{
    const std::string larger = Home() + "/Glasmoorpro";
    std::filesystem::copy_file("/bin/sleep", larger);
    const pid_t running = KySpawnProgram(larger, {"60"});
    ASSERT_GT(running, 0);
    auto glasmoor = Start();
    EXPECT_FALSE(glasmoor->WaitForLineWith("Glasmoor:  Please shut down Glasmoorpro before launching Glasmoor", kLineMs)
                     .empty());
    EXPECT_EQ(glasmoor->Wait(), 1);
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
}

TEST_F(GlasmoorTest, AFailingDriverShowsItsTextStartsTheSelectorWaitsForItAndTriesOnceMore)
{
    UseDriver("Nonexistent");
    const std::string selector = Home() + "/Pickwell";
    const std::string marker = Home() + "/selected";
    std::ofstream(selector) << "#!/bin/sh\ntouch '" << marker << "'\n";
    std::filesystem::permissions(selector, std::filesystem::perms::owner_all);

    // Not registered: it cannot be started.
    auto unregistered = Start();
    EXPECT_FALSE(unregistered->WaitForLineWith("please choose a compatible ASIO driver", kLineMs).empty());
    EXPECT_FALSE(unregistered->WaitForLineWith("Pickwell application not found.", kLineMs).empty());
    EXPECT_EQ(unregistered->Wait(), 1);
    EXPECT_FALSE(std::filesystem::exists(marker));

    ASSERT_TRUE(KySettingsStore::Current().Update([&](KySettingsData& data) {
        data.CreateKey(KySettingsRoot::LocalMachine,
                       "software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Pickwell")["Path"] = {true, selector};
        return true;
    }));
    auto glasmoor = Start();
    EXPECT_FALSE(
        glasmoor->WaitForLineWith("Glasmoor: An incompatible ASIO Driver is currently selected", kLineMs).empty());
    EXPECT_FALSE(glasmoor->WaitForLineWith("Glasmoor: RAZEV ASIO driver initialisation failed", kLineMs).empty());
    EXPECT_EQ(glasmoor->Wait(), 1);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(GlasmoorTest, TheSetUpsEnabledPortsAreOpenedAndNoneWithoutThem)
{
    const auto status = [](ProbeProcess& peer, const std::string& command) {
        return peer.WriteLine(command) ? peer.WaitForLineWith("\"kind\":\"result\"", kLineMs) : std::string();
    };
    {
        auto glasmoor = Start();
        ASSERT_FALSE(glasmoor->WaitForLineWith("Glasmoor: running", kLineMs).empty());
        ProbeProcess peer({}, {}, RAZEV_VAI_PEER_PATH, true);
        ASSERT_NE(status(peer, "bind").find("\"status\":0"), std::string::npos);
        for (const char* port : {"hwstatus 0 1", "hwstatus 0 0", "hwstatus 1 0"})
            EXPECT_NE(status(peer, port).find("\"inUse\":0"), std::string::npos) << port;
        EXPECT_EQ(End(*glasmoor), 0);
    }
    std::ofstream(SetupPath(), std::ios::binary)
        << "[General]\r\nDriver=Simulated\r\n[InputPorts]\r\nCount=1\r\nInput=2\r\n[OutputPorts]\r\nCount=2\r\n"
           "Output=0,3\r\n";
    auto glasmoor = Start();
    ASSERT_FALSE(glasmoor->WaitForLineWith("Glasmoor: running", kLineMs).empty());
    ProbeProcess peer({}, {}, RAZEV_VAI_PEER_PATH, true);
    ASSERT_NE(status(peer, "bind").find("\"status\":0"), std::string::npos);
    const struct {
        const char* command;
        int inUse;
    } ports[] = {
        {"hwstatus 2 1", 1}, {"hwstatus 0 1", 0}, {"hwstatus 0 0", 1}, {"hwstatus 3 0", 1}, {"hwstatus 1 0", 0}};
    for (const auto& port : ports)
        EXPECT_NE(status(peer, port.command).find("\"inUse\":" + std::to_string(port.inUse)), std::string::npos)
            << port.command;
    EXPECT_EQ(End(*glasmoor), 0);
}

TEST_F(GlasmoorTest, TheSaveAtTheEndKeepsASetUpOfOtherHardware)
{
    const std::string other = "[General]\r\nDriver=JACK\r\n";
    std::ofstream(SetupPath(), std::ios::binary) << other;
    auto glasmoor = Start();
    ASSERT_FALSE(glasmoor->WaitForLineWith("Glasmoor: running", kLineMs).empty());
    glasmoor->Kill(SIGTERM);
    EXPECT_FALSE(glasmoor->WaitForLineWith("Glasmoor: kept " + SetupPath(), kLineMs).empty());
    EXPECT_EQ(glasmoor->Wait(), 0);
    EXPECT_EQ(FileText(SetupPath()), other);
}

}  // namespace
