// What the node's peer tests share: a folder of the test's own, P
// (razev_mixer_app) fed one command a line, P's node found by its
// persistence ID among the nodes the library lists, the node attached to
// it, and a log of the node events raised.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "client/KyNodeBrowser.h"
#include "client/RazevManager.h"
#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/node/CKyNodeManager.h"
// The process helper names its default program; P is always named here.
#define RAZEVPROBE_PATH RAZEV_MIXER_APP_PATH
#include "dof_comm/tests/ProbeProcess.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"

namespace NodeTest {

constexpr int kLineMs = 60000;
constexpr uint32_t kPersistenceIdAttribute = 3;

// A folder of this test's own, removed at its end.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "razev-node-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// P, fed one command a line.
class Application : public ProbeProcess {
public:
    Application(const std::string& fixture, const std::string& home)
        : ProbeProcess({"--mixer", fixture}, {"DODOREZE_HOME=" + home}, RAZEV_MIXER_APP_PATH, true)
    {}
    // The result line of the command, empty when none came.
    std::string Command(const std::string& command)
    {
        if (!WriteLine(command))
            return {};
        return Line("\"cmd\":\"" + command.substr(0, command.find(' ')) + "\"");
    }
    std::string Line(const std::string& part)
    {
        std::string line;
        while (ReadLine(line, kLineMs)) {
            if (line.find(part) != std::string::npos)
                return line;
        }
        return {};
    }
    // P's index of primitive 0 of a processor's control; -1 when P answers
    // none.
    int32_t Index(const std::string& processor, const std::string& control)
    {
        const std::string line = Command("getindex " + processor + " " + control + " 0");
        const std::string key = "\"index\":";
        const size_t at = line.find(key);
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size()));
    }
    // The next line that holds every part; empty when none came.
    std::string LineWithAll(const std::vector<std::string>& parts)
    {
        std::string line;
        while (!parts.empty() && !(line = Line(parts.front())).empty()) {
            bool all = true;
            for (const std::string& part : parts)
                all = all && line.find(part) != std::string::npos;
            if (all)
                return line;
        }
        return {};
    }
};

// A fixture of P (demos/mixer/fixtures/`name`) written into `folder` with
// its node's persistence ID `fixedId` replaced by `persistenceId`, so that
// this process finds its own P; the file's path, empty when it failed.
inline std::string FixtureAs(const std::string& folder, const std::string& name, const std::string& fixedId,
                             const std::string& persistenceId)
{
    std::ifstream in(std::string(RAZEV_MIXER_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    std::string mixer = text.str();
    const std::string fixed = "\"" + fixedId + "\"";
    const size_t at = mixer.find(fixed);
    if (at == std::string::npos)
        return {};
    mixer.replace(at, fixed.size(), "\"" + persistenceId + "\"");
    const std::string file = folder + "/" + name;
    std::ofstream(file) << mixer;
    return file;
}

// P started from fixture `name` as this process's own (FixtureAs), once it
// is ready; null when it never was.
inline std::unique_ptr<Application> StartApplication(const std::string& folder, const std::string& name,
                                                     const std::string& fixedId, const std::string& persistenceId)
{
    const std::string fixture = FixtureAs(folder, name, fixedId, persistenceId);
    if (fixture.empty())
        return nullptr;
    auto p = std::make_unique<Application>(fixture, folder);
    if (p->Line("\"kind\":\"ready\"").empty())
        return nullptr;
    return p;
}

// The application node with that persistence ID; every other node listed is
// let go at once.
inline KyNodeBrowser* FindApplication(const std::string& persistenceId)
{
    const tString wanted(persistenceId.begin(), persistenceId.end());
    KyNodeBrowser* found = nullptr;
    WaitUntil(
        [&] {
            std::vector<KyNodeBrowser*> nodes;
            Razev::GetInstance()->GetRegisteredNodes(nodes);
            for (KyNodeBrowser* node : nodes) {
                tString id;
                if (found == nullptr && node != nullptr &&
                    node->GetAttributeUint32String(kPersistenceIdAttribute, id, false, false) == 0 && id == wanted)
                    found = node;
                else
                    KyBrowser::Destroy(node);
            }
            return found != nullptr;
        },
        std::chrono::milliseconds(kLineMs));
    return found;
}

// Assigns P's node (found by its persistence ID) as `identity` and waits
// until the manager's focused node is attached; null when it never was.
inline CKyNodeQV2* AttachApplication(ManagerFixture& manager, const std::string& persistenceId,
                                     const CAppInfo& identity)
{
    KyNodeBrowser* application = FindApplication(persistenceId);
    if (application == nullptr)
        return nullptr;
    manager.OnWorker([&] { manager.Manager().AssignNode(MakeBrowserLink(application), identity, 0); });
    CKyNodeQV2* node = nullptr;
    WaitUntil(
        [&] {
            manager.OnWorker([&] {
                CKyNodeQV2* focused = manager.Manager().GetFocusedNode();
                node = focused != nullptr && focused->IsAttached() ? focused : nullptr;
            });
            return node != nullptr;
        },
        std::chrono::milliseconds(kLineMs));
    return node;
}

// The node events raised, kept in order; heard on any thread.
class NodeEventLog {
public:
    void Add(int32_t group, int32_t code, int32_t a, int32_t b)
    {
        std::lock_guard<std::mutex> held(mutex_);
        events_.push_back({group, code, a, b});
    }
    // Waits, up to the line deadline, for the event.
    bool Has(const CNodeEvent& wanted)
    {
        return WaitUntil([&] { return Count([&](const CNodeEvent& event) { return event == wanted; }) != 0; },
                         std::chrono::milliseconds(kLineMs));
    }
    size_t Count(const std::function<bool(const CNodeEvent&)>& matches)
    {
        std::lock_guard<std::mutex> held(mutex_);
        return size_t(std::count_if(events_.begin(), events_.end(), matches));
    }
    // The events of that code raised so far.
    size_t Count(int32_t code)
    {
        return Count([&](const CNodeEvent& event) { return event.code == code; });
    }
    std::vector<CNodeEvent> Events()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::vector<CNodeEvent> events_;
};

}  // namespace NodeTest
