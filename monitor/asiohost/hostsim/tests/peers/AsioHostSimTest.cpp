// The virtual driver's two roles in processes of their own: a master (the
// host program under the controller's name) on simulated hardware, a
// client host beside it, and a monitor-control peer that patches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dof_comm/tests/ProbeProcess.h"
#include "platform/KySettingsStore.h"
#include "platform/tests/KyTempFolder.h"

namespace {

constexpr int kLineMs = 20000;
constexpr int kSize = 128;

// One line-driven peer: the host program or the monitor-control peer.
class Peer : public ProbeProcess {
public:
    Peer(const std::string& program, const std::string& home)
        : ProbeProcess({}, {"DODOREZE_HOME=" + home}, program.c_str(), true)
    {
        ready_ = !WaitForLineWith("\"kind\":\"ready\"", kLineMs).empty();
    }
    ~Peer()
    {
        if (WriteLine("quit"))
            WaitForLineWith("\"cmd\":\"quit\"", kLineMs);
        CloseInput();
        RemainingLines(kLineMs);
    }
    bool Ready() const { return ready_; }
    std::string Command(const std::string& command)
    {
        return WriteLine(command) ? WaitForLineWith("\"kind\":\"result\"", kLineMs) : std::string();
    }
    // The command's result line holds every part.
    bool Gives(const std::string& command, std::initializer_list<std::string> parts)
    {
        const std::string line = Command(command);
        for (const std::string& part : parts)
            if (line.find(part) == std::string::npos) {
                ADD_FAILURE() << command << " -> " << line << " (wanted " << part << ")";
                return false;
            }
        return true;
    }

private:
    bool ready_ = false;
};

class AsioHostSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home_.Path().empty());
        // The host program under the controller's names, as copies: the
        // driver goes by the program file's own name.
        for (const char* name : {"Glasmoor", "glasmoor"})
            std::filesystem::copy_file(RAZEV_ASIO_HOST_SIM_PATH, Home() + "/" + name);
        ASSERT_TRUE(KySettingsStore(Home()).Update([](KySettingsData& data) {
            data.CreateKey(KySettingsRoot::LocalMachine, "Software\\Dodoreze\\ASIO")["Driver"] = {true, "Simulated"};
            KySettingsValues& values = data.CreateKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\Simulated");
            values["Inputs"] = {true, "2"};
            values["Outputs"] = {true, "2"};
            values["SampleType"] = {true, "17"};
            values["BufferSize"] = {true, std::to_string(kSize)};
            values["SampleRate"] = {true, "8000"};
            return true;
        }));
    }
    std::string Home() const { return home_.Path().string(); }
    std::unique_ptr<Peer> Start(const std::string& program)
    {
        auto peer = std::make_unique<Peer>(program, Home());
        EXPECT_TRUE(peer->Ready()) << program << " never became ready";
        return peer;
    }

private:
    KyTempFolder home_{"asio-host-"};
};

TEST_F(AsioHostSimTest, AClientHostPlaysThroughTheMastersSimulatedHardwareAndHearsItBack)
{
    // Before any master: the lower-case name is a client, and fails.
    auto early = Start(Home() + "/glasmoor");
    ASSERT_TRUE(early->Gives(std::string("register ") + AURVANE_PATH, {"\"status\":0"}));
    ASSERT_TRUE(early->Gives("load ASIO Dodoreze KWV", {"\"status\":-1000", "Glasmoor must be loaded first!"}));

    auto master = Start(Home() + "/Glasmoor");
    ASSERT_TRUE(master->Gives("load ASIO Dodoreze KWV", {"\"status\":0", "\"name\":\"Dodoreze Glasmoor\""}));
    ASSERT_TRUE(master->Gives("channels", {"\"inputs\":2", "\"outputs\":32", "\"size\":128", "\"rate\":8000"}));
    ASSERT_TRUE(master->Gives("buffers 1 1", {"\"status\":0"}));
    auto patch = Start(RAZEV_VAI_PEER_PATH);
    ASSERT_TRUE(patch->Gives("bind", {"\"status\":0"}));
    ASSERT_TRUE(patch->Gives("routekyout 0 -1 0", {"\"status\":0"}));
    ASSERT_TRUE(patch->Gives("routekyin 0 -1 0", {"\"status\":0"}));

    auto client = Start(RAZEV_ASIO_HOST_SIM_PATH);
    ASSERT_TRUE(client->Gives("load ASIO Dodoreze KWV", {"\"status\":0"}));
    ASSERT_TRUE(client->Gives("channels", {"\"inputs\":2", "\"outputs\":32", "\"size\":128"}));
    ASSERT_TRUE(client->Gives("channelinfo 56 0", {"\"status\":-998"}));
    ASSERT_TRUE(client->Gives("buffers 1 1", {"\"status\":0"}));
    ASSERT_TRUE(client->Gives("channelinfo 0 0", {"\"status\":0", "\"name\":\"KY-OUT 1\"", "\"active\":1"}));
    ASSERT_TRUE(client->Gives("start", {"\"status\":0"}));
    ASSERT_TRUE(master->Gives("start", {"\"status\":0"}));

    // Two buffers out, the loop's one, one in: the same on every run.
    ASSERT_TRUE(client->Gives("click 0.5", {"\"status\":0"}));
    ASSERT_TRUE(client->Gives("heard 10000", {"\"heard\":true", "\"delay\":" + std::to_string(4 * kSize) + ","}));
    ASSERT_TRUE(client->Gives("constant 1.0", {"\"status\":0"}));
    ASSERT_TRUE(client->Gives("input 8", {"\"switched\":true", "\"value\":\"1.000000\""}));

    EXPECT_TRUE(client->Gives("stop", {"\"status\":0"}));
    EXPECT_TRUE(master->Gives("stop", {"\"status\":0"}));
    EXPECT_TRUE(client->Gives("dispose", {"\"status\":0"}));
}

}  // namespace
