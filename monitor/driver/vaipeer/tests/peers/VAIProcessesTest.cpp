// Up to three processes sharing one monitor state through the driver's
// functions, each binding the real libAurvane.so: changes reach every
// registered process, the two client slots, and a slow listener that loses
// no kind of change.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"
#include "platform/tests/KyTempFolder.h"

namespace {

constexpr int kLineMs = 20000;

class VAIPeer : public ProbeProcess {
public:
    explicit VAIPeer(const std::string& home) : ProbeProcess({}, {"DODOREZE_HOME=" + home}, RAZEV_VAI_PEER_PATH, true)
    {}
    // Quit, so that the last one leaves no shared block behind (a killed
    // one has no input left to write to).
    ~VAIPeer()
    {
        if (EndSignal() == 0 && WriteLine("quit"))
            WaitForLineWith("\"cmd\":\"quit\"", kLineMs);
        CloseInput();
        RemainingLines(kLineMs);
    }
    // The result line of one command; the callbacks printed meanwhile are
    // kept for Heard.
    std::string Command(const std::string& command)
    {
        return WriteLine(command) ? Next("\"kind\":\"result\"") : std::string();
    }
    bool Status(const std::string& command, int expected)
    {
        const std::string line = Command(command);
        const bool matched = line.find("\"status\":" + std::to_string(expected) + ",") != std::string::npos ||
                             line.find("\"status\":" + std::to_string(expected) + "}") != std::string::npos;
        if (!matched)
            ADD_FAILURE() << command << " -> " << line;
        return matched;
    }
    // A callback line with this type and argument, printed before or after
    // the results read so far.
    bool Heard(int type, int argument)
    {
        const std::string wanted =
            "\"kind\":\"callback\",\"type\":" + std::to_string(type) + ",\"argument\":" + std::to_string(argument);
        for (const std::string& line : callbacks_) {
            if (line.find(wanted) != std::string::npos)
                return true;
        }
        return !Next(wanted).empty();
    }

private:
    // The next line holding part, within the peer's time; callback lines on
    // the way are kept.
    std::string Next(const std::string& part)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        std::string line;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadLine(line, int(left.count())))
                return {};
            if (line.find("\"kind\":\"callback\"") != std::string::npos)
                callbacks_.push_back(line);
            if (line.find(part) != std::string::npos)
                return line;
        }
    }

    std::vector<std::string> callbacks_;
};

class VAIProcessesTest : public ::testing::Test {
protected:
    std::unique_ptr<VAIPeer> Start()
    {
        auto peer = std::make_unique<VAIPeer>(home_.Path().string());
        EXPECT_FALSE(peer->WaitForLineWith("\"kind\":\"ready\"", kLineMs).empty());
        return peer;
    }

private:
    KyTempFolder home_{"vai-peers-"};
};

TEST_F(VAIProcessesTest, AChangeInOneProcessReachesTheCallbacksOfBoth)
{
    auto a = Start();
    auto b = Start();
    ASSERT_TRUE(a->Status("bind", 0));
    ASSERT_TRUE(a->Status("register 2", 0));
    ASSERT_TRUE(b->Status("bind", 0));
    ASSERT_TRUE(b->Status("register 2", 0));
    ASSERT_TRUE(b->Status("setdim 1 1", 0));
    EXPECT_TRUE(a->Heard(2, 1));
    EXPECT_TRUE(b->Heard(2, 1));

    // Fixed mode, set by one, holds for the other.
    ASSERT_TRUE(a->Status("setfixed 1", 0));
    EXPECT_TRUE(b->Status("setlevel 0 0.5", 5));
    ASSERT_TRUE(b->Status("setfixedlevel 0.75", 0));
    EXPECT_NE(a->Command("getlevel 0").find("\"millilevel\":750"), std::string::npos);
}

TEST_F(VAIProcessesTest, AThirdListenerWaitsForASlotAndGetsTheOneADeadProcessLeft)
{
    auto a = Start();
    auto b = Start();
    auto c = Start();
    ASSERT_TRUE(a->Status("bind", 0));
    ASSERT_TRUE(b->Status("bind", 0));
    EXPECT_TRUE(c->Status("bind", 8));
    EXPECT_NE(c->Command("setdim 0 1").find("not bound"), std::string::npos);
    a->Kill(SIGKILL);
    a->Wait();
    ASSERT_TRUE(c->Status("bind", 0));
    ASSERT_TRUE(c->Status("register 8", 0));
    ASSERT_TRUE(b->Status("createsect 30 6 6", 10));
    EXPECT_NE(b->Command("createsect 2 2 2").find("\"identifier\":2"), std::string::npos);
    EXPECT_TRUE(c->Heard(8, 0));
}

TEST_F(VAIProcessesTest, ASlowListenerLosesNoKindOfChange)
{
    auto a = Start();
    auto b = Start();
    ASSERT_TRUE(a->Status("bind", 0));
    for (const int type : {0, 1, 2})
        ASSERT_TRUE(a->Status("register " + std::to_string(type), 0));
    ASSERT_TRUE(a->Status("slow 2", 0));
    ASSERT_TRUE(b->Status("bind", 0));
    ASSERT_TRUE(b->Status("changes 10000", 0));
    EXPECT_TRUE(a->Heard(0, 2));
    EXPECT_TRUE(a->Heard(1, 2));
    EXPECT_TRUE(a->Heard(2, 2));
}

}  // namespace
