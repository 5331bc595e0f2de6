// Test support: the fixture of the cross-process processor and surface
// tests: a processor peer (P) whose node registers processors and a surface
// peer (S) whose node registers surfaces and attaches to P's node, with the
// steps that name, register and assign them.
#pragma once

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "protocol/peer/tests/NodePeers.h"

// A handle as the peer prints it.
struct PeerHandle {
    long long nodeId = 0;
    long long index = 0;
    long long serial = 0;
};

// Every {"nodeId":..,"index":..,"serial":..} of a line, in order.
inline std::vector<PeerHandle> Handles(const std::string& line)
{
    static const std::regex handle("\"nodeId\":(-?[0-9]+),\"index\":(-?[0-9]+),\"serial\":(-?[0-9]+)");
    std::vector<PeerHandle> handles;
    for (std::sregex_iterator it(line.begin(), line.end(), handle), end; it != end; ++it)
        handles.push_back({std::stoll((*it)[1]), std::stoll((*it)[2]), std::stoll((*it)[3])});
    return handles;
}

inline std::string HandleWords(const PeerHandle& handle)
{
    return std::to_string(handle.nodeId) + " " + std::to_string(handle.index) + " " + std::to_string(handle.serial);
}

class ProcessorPeers : public NodePeers {
protected:
    // Both peers end at "quit" with status 0 (a sanitizer report gives
    // another), S first, unless a test ended P itself.
    void TearDown() override
    {
        QuitCleanly(s_, sHome_.Folder());
        if (!pEnded_)
            QuitCleanly(p_, pHome_.Folder());
    }
    // A peer that ended early says how: the signal, and the crash report its
    // crash handler wrote into its settings folder.
    static void QuitCleanly(PeerProcess& peer, const std::string& home)
    {
        EXPECT_EQ(peer.Status("quit", 60000), 0);
        peer.CloseInput();
        EXPECT_EQ(peer.Wait(), 0) << "a sanitizer report ends the process with another status; signal "
                                  << peer.EndSignal() << CrashReports(home);
    }
    static std::string CrashReports(const std::string& home)
    {
        std::string text;
        std::error_code ignored;
        for (const auto& file : std::filesystem::directory_iterator(home + "/Vize_CrashReports", ignored)) {
            if (file.path().extension() != ".log")
                continue;
            std::ifstream in(file.path());
            text += "\n" + file.path().filename().string() + ":\n";
            text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return text;
    }
    // P was killed or stopped for good.
    void EndProcessor(int signal)
    {
        pEnded_ = true;
        p_.Kill(signal);
        if (signal == SIGKILL)
            p_.Wait();
    }

    // P's node, registered, with processors registered under the simple
    // persistence IDs "Strip0", "Strip1", ...
    void StartProcessors(int count)
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessor());
        ASSERT_NO_FATAL_FAILURE(AddProcessors(count));
    }
    void AddProcessors(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string index = std::to_string(i);
            ASSERT_EQ(p_.Status("processor"), 0);
            ASSERT_EQ(p_.Status("name proc " + index + " persist Strip" + index), 0);
            ASSERT_EQ(p_.Status("regproc 0 " + index), 0);
        }
    }
    bool pEnded_ = false;

    // S's node, registered and attached to P's, with surfaces registered.
    void StartSurfaces(int count)
    {
        ASSERT_NO_FATAL_FAILURE(StartSurface({UniqueName("Surf")}));
        ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(s_.Status("surface"), 0);
            ASSERT_EQ(s_.Status("regsurf 0 " + std::to_string(i)), 0);
        }
    }
    // A processor browser of P's processor at index; its handle in handle.
    int ProcessorBrowser(int index, PeerHandle* handle = nullptr)
    {
        const std::string line = s_.Command("pbrowser 0 " + std::to_string(index));
        EXPECT_EQ(IntField(line, "status"), 0) << line;
        if (handle != nullptr && !Handles(line).empty())
            *handle = Handles(line)[0];
        return static_cast<int>(IntField(line, "pbrowser"));
    }
    // S's surface asks P's processor at index for a one-shot assignment.
    void Assign(int surface, int processor)
    {
        const int browser = ProcessorBrowser(processor);
        ASSERT_EQ(s_.Status("assign " + std::to_string(browser) + " " + std::to_string(surface) + " 0"), 0);
    }
    // The first control of the peer's processor or surface ("proc" or
    // "surf") 0: a slider; its handle.
    static PeerHandle AddSlider(PeerProcess& peer, const std::string& holder)
    {
        constexpr int kSlider = 12;
        const std::string line = peer.Command("control " + holder + " 0 " + std::to_string(kSlider));
        EXPECT_EQ(IntField(line, "status"), 0) << line;
        EXPECT_EQ(IntField(line, "control"), 0) << line;
        EXPECT_EQ(IntField(line, "primitives"), 1) << line;
        const std::vector<PeerHandle> handles = Handles(line);
        EXPECT_EQ(handles.size(), 1u) << line;
        return handles.empty() ? PeerHandle{} : handles[0];
    }
    // A new control of the type on the peer's processor or surface ("proc"
    // or "surf") 0; its handle.
    static PeerHandle AddControl(PeerProcess& peer, const std::string& holder, int type)
    {
        const std::string line = peer.Command("control " + holder + " 0 " + std::to_string(type));
        EXPECT_EQ(IntField(line, "status"), 0) << line;
        const std::vector<PeerHandle> handles = Handles(line);
        EXPECT_EQ(handles.size(), 1u) << line;
        return handles.empty() ? PeerHandle{} : handles[0];
    }
    // The line of "peers" for a processor ("proc") or surface ("surf").
    static std::string PeersOf(PeerProcess& peer, const std::string& kind, int index)
    {
        return peer.Command("peers " + kind + " " + std::to_string(index));
    }
};
