// Test support: the fixture of the cross-process node tests: a processor
// peer (P) and a surface peer (S), each with its own settings folder, and
// the steps that bring them to a registered node and a browser of it.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/peer/tests/PeerProcess.h"

inline constexpr int kDeadlineMilliseconds = 20000;

// Asks until the condition holds or the deadline passes, for outcomes that
// raise no event (reaping on the processor side, a departed node's
// assignments).
inline bool PollUntil(const std::function<bool()>& condition, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return condition();
}

// A name no other test (or run) uses at the same time.
inline std::string UniqueName(const char* what)
{
    static std::atomic<int> counter{0};
    return std::string(what) + std::to_string(getpid()) + "x" + std::to_string(++counter);
}

class NodePeers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }

    // A processor peer with one node registered under appName; its instance
    // name in instance_.
    void StartProcessor(const std::string& appName = "ProcApp")
    {
        ASSERT_TRUE(p_.Ready());
        ASSERT_EQ(p_.Status("init"), 0);
        ASSERT_EQ(p_.Status("node"), 0);
        ASSERT_EQ(p_.Status("persist 0 " + UniqueName("Proc")), 0);
        const std::string registered = p_.Command("register 0 " + appName);
        ASSERT_EQ(IntField(registered, "status"), 0) << registered;
        instance_ = Field(registered, "instance");
        ASSERT_FALSE(instance_.empty()) << registered;
    }
    // A surface peer with nodes registered under the persistence IDs, and a
    // browser (0) of the processor peer's node.
    void StartSurface(const std::vector<std::string>& persistenceIds = {"Surf"})
    {
        ASSERT_TRUE(s_.Ready());
        ASSERT_EQ(s_.Status("init"), 0);
        for (size_t i = 0; i < persistenceIds.size(); ++i) {
            ASSERT_EQ(s_.Status("node"), 0);
            ASSERT_EQ(s_.Status("persist " + std::to_string(i) + " " + persistenceIds[i]), 0);
            ASSERT_EQ(s_.Status("register " + std::to_string(i) + " SurfApp"), 0);
        }
        const std::string browsed = s_.Command("browse " + instance_);
        ASSERT_EQ(IntField(browsed, "status"), 0) << browsed;
        ASSERT_EQ(Field(browsed, "online"), "true") << browsed;
    }
    // The node ids of P's attached-node records.
    std::vector<long long> AttachedIds()
    {
        const std::string line = p_.Command("attached 0");
        std::vector<long long> ids;
        static const std::regex nodeId("\"nodeId\":(-?[0-9]+)");
        for (std::sregex_iterator it(line.begin(), line.end(), nodeId), end; it != end; ++it)
            ids.push_back(std::stoll((*it)[1]));
        return ids;
    }

    KyTestSettingsHome pHome_;
    KyTestSettingsHome sHome_;
    PeerProcess p_{"processor", pHome_.Folder()};
    PeerProcess s_{"surface", sHome_.Folder()};
    std::string instance_;
};
