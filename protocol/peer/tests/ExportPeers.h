// Test support: the fixture of the two-process tests of the exported
// interface: a processor peer (P) and a surface peer (S), each a
// razev_boundary process in peer mode that binds libRazev2.so only through
// the exports, each with its own settings folder and its own unique names,
// and the steps that bring them to registered nodes, a node browser of P in
// S, and an attached S. Also what every test of two peers beside the library
// shares: the pair that ends cleanly (the wrapper programs' tests run their
// own programs in it), and the readers of the peers' lines.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/BonjORB.h"

#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/peer/tests/NodePeers.h"
#include "protocol/peer/tests/PeerProcess.h"

class IDOF_KyNodeLocal;

// The deadline of a step that crosses to the other peer (publishing,
// discovery, attaching, remote calls): sanitizer builds on a busy machine
// are slow, and a step that waits on a peer gone quiet takes the transport's
// time-outs.
inline constexpr int kNetworkMilliseconds = 60000;

// A razev_boundary peer ("processor" or "surface") run from beside the
// library it binds. Its commands wait kNetworkMilliseconds by default.
class BoundaryPeerProcess : public PeerProcess {
public:
    BoundaryPeerProcess(const char* role, const std::string& settingsHome, const char* program = RAZEV_BOUNDARY_PATH,
                        const std::vector<std::string>& env = {})
        : PeerProcess(program, {"peer", role}, settingsHome, env)
    {}

    std::string Command(const std::string& command, int milliseconds = kNetworkMilliseconds)
    {
        return PeerProcess::Command(command, milliseconds);
    }
    long long Status(const std::string& command, int milliseconds = kNetworkMilliseconds)
    {
        return PeerProcess::Status(command, milliseconds);
    }
    std::string WaitEvent(int event, int milliseconds = kNetworkMilliseconds)
    {
        return PeerProcess::WaitEvent(event, milliseconds);
    }

    // Ends the peer as a client ends: "quit", after which it destroys its
    // browsers, stops the library and destroys its objects. Its exit status:
    // 0 when it ended cleanly (a sanitizer report ends it with another), -1
    // when it did not end in time (it is killed then).
    int Quit(int milliseconds = kNetworkMilliseconds)
    {
        const std::string sequence = Send("quit");
        CloseInput();
        if (!sequence.empty() && !Result(sequence, milliseconds).empty())
            RemainingLines(milliseconds);  // until the process closes its output
        Kill(SIGKILL);                     // nothing left to do for a process that ended
        return Wait();
    }

    // Every line the peer printed up to now has been read: a command's
    // result comes after every callback line printed before it.
    bool Settle() { return !Command("logcount settle").empty(); }
    // The lines so far that match, in the order printed.
    std::vector<std::string> LinesWhere(const std::function<bool(const std::string&)>& match) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines()) {
            if (match(line))
                found.push_back(line);
        }
        return found;
    }
    // The node event lines so far with that code.
    std::vector<std::string> Events(int event) const
    {
        const std::string code = std::to_string(event);
        return LinesWhere(
            [&](const std::string& line) { return Field(line, "kind") == "event" && Field(line, "event") == code; });
    }
};

// Stores a value under the user's key of the settings in folder home.
void StoreUserSetting(const std::string& home, const std::string& key, const std::string& name,
                      const std::string& value);
// The settings that have the library log its signatures (the API log with
// the information level), read when the peer initialises the library.
void EnableLibraryLog(const std::string& home);

// The object-broker proxy, in this process, of the node that the process
// pid published; null when none was found by the deadline. The broker of
// this process must exist (KyDOF::BonjORB::Create).
std::unique_ptr<IDOF_KyNodeLocal> NodeOfProcess(pid_t pid, int milliseconds);

// Whether a line is a callback of that kind ("processor", "surface") and
// name ("primitive", "surface", ...).
inline bool Is(const std::string& line, const char* kind, const char* callback)
{
    return Field(line, "kind") == kind && Field(line, "callback") == callback;
}

inline bool IsNodeEvent(const std::string& line, int event)
{
    return Field(line, "kind") == "event" && IntField(line, "event") == event;
}

// The position of the first line of lines that matches, or lines.size().
inline size_t IndexOf(const std::vector<std::string>& lines, const std::function<bool(const std::string&)>& match)
{
    return static_cast<size_t>(std::find_if(lines.begin(), lines.end(), match) - lines.begin());
}

// The numbers of a JSON array of integers, as a line prints it.
inline std::vector<long long> Numbers(const std::string& json)
{
    std::vector<long long> values;
    std::string digits;
    for (const char c : json) {
        if (c == '-' || (c >= '0' && c <= '9')) {
            digits += c;
        } else if (!digits.empty()) {
            values.push_back(std::atoll(digits.c_str()));
            digits.clear();
        }
    }
    return values;
}

// A command's result that reports a data block: its status and size, and
// either no bytes (size 0) or bytes in the pattern of their id.
inline void ExpectBlock(const std::string& line, long long status, long long size)
{
    EXPECT_EQ(IntField(line, "status"), status) << line;
    EXPECT_EQ(IntField(line, "size"), size) << line;
    if (size == 0) {
        EXPECT_EQ(Field(line, "data"), "false") << line;
    } else {
        EXPECT_EQ(Field(line, "intact"), "true") << line;
    }
}

// The broker of this process for the length of a test.
class ScopedBroker {
public:
    ScopedBroker() { KyDOF::BonjORB::Create(); }
    ~ScopedBroker() { KyDOF::BonjORB::Destroy(); }
    ScopedBroker(const ScopedBroker&) = delete;
    ScopedBroker& operator=(const ScopedBroker&) = delete;
};

// P ("processor") and S ("surface"), the programs given, each with its own
// settings folder.
class PeerPair : public ::testing::Test {
protected:
    PeerPair(const char* pProgram, const char* sProgram)
        : p_{"processor", pHome_.Folder(), pProgram}, s_{"surface", sHome_.Folder(), sProgram}
    {}

    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }
    // Both peers end cleanly: their nodes leave the network at once (a
    // killed peer's node would linger for the other tests), and nothing the
    // sanitizers find at the end goes unnoticed.
    void TearDown() override
    {
        EXPECT_EQ(p_.Quit(), 0);
        EXPECT_EQ(s_.Quit(), 0);
    }

    KyTestSettingsHome pHome_;
    KyTestSettingsHome sHome_;
    BoundaryPeerProcess p_;
    BoundaryPeerProcess s_;
};

class ExportPeers : public PeerPair {
protected:
    ExportPeers() : PeerPair(RAZEV_BOUNDARY_PATH, RAZEV_BOUNDARY_PATH) {}

    // P: the library started, node 0 (callback forms as given) with P's
    // persistence ID, registered under appName_, and processor 0 registered
    // on it.
    void StartProcessor(const std::string& forms = "v21");
    // S: the library started, node 0 (callback forms as given) with S's
    // persistence ID registered, surface 0 (its callback forms as given)
    // registered on it, and browser_ the node browser of P that S found
    // through the registry, with P's processor count.
    void StartSurface(const std::string& forms = "v21", const std::string& surfaceForms = "v21");
    // S's node 0 attached to P's node through browser_ ("SClass", "SType").
    void AttachSurface();

    const std::string appName_ = UniqueName("TestApp");
    const std::string pPersistence_ = UniqueName("ProcNode");
    const std::string sPersistence_ = UniqueName("SurfNode");
    // S's browser of P's node, and what the registry showed of it.
    std::string browser_;
    std::string foundNode_;
};
