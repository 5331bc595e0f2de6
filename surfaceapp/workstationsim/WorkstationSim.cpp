// razev_workstation_sim: a simulated workstation, the scripted peer of the
// surface application's tests. It publishes the service
// "RAZEV_Workstation" with the given "Host_ID" and "Razev_BE_Ver", serves the workstation (object
// 0), its key injector (1) and its mouse injector (2), and prints every call
// they receive as a JSON line. Commands (one a line; each answers one
// "result" line) make it call the surface application's service as a bound
// workstation does:
//   bind INSTANCE | unbind               the link to a "RAZEV_QV" service
//   focus HOST APP PID [NODE]            a focus report (AppFocusChange)
//   assign HOST APP PID NODE             AssignToRazevNode
// (a node's instance id, which holds blanks, is the rest of the line)
//   ping | info | names                  Ping, GetServiceInfo, the two names
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "framework/BonjORB.h"
#include "framework/KyTXTRecord.h"
#include "framework/ServerModule.h"
#include "platform/KyProgramHelp.h"
#include "platform/KyText.h"
#include "platform/peerlines/PeerCommands.h"
#include "surfaceapp/workstationsim/SimWorkstation.h"

namespace WorkstationSim {
namespace {

using RazevPeer::JsonLine;
using RazevPeer::PeerWords;

constexpr const char* kServiceType = "RAZEV_Workstation";
constexpr int32_t kOnlineWaitMilliseconds = 10000;
constexpr size_t kLongestLine = 4096;
// The protocol back-end version the workstation advertises.
constexpr const char* kBackendVersion = "2.6";

class Session {
public:
    explicit Session(SimWorkstation& workstation) : workstation_(workstation) {}

    static const std::vector<RazevPeer::PeerCommand<Session>>& Commands()
    {
        static const std::vector<RazevPeer::PeerCommand<Session>> commands = {
            {"bind", "INSTANCE", 1, &Session::Bind},
            {"unbind", "", 0, &Session::Unbind},
            {"focus", "HOST APP PID [NODE]", 3, &Session::Focus},
            {"assign", "HOST APP PID NODE", 4, &Session::Assign},
            {"ping", "", 0, &Session::Ping},
            {"info", "", 0, &Session::Info},
            {"names", "", 0, &Session::Names},
        };
        return commands;
    }

private:
    void Bind(const PeerWords& words, JsonLine& result)
    {
        result.Add("status", workstation_.Connect(RazevPeer::JoinWords(words, 1)) ? 0 : 1);
    }
    void Unbind(const PeerWords&, JsonLine& result)
    {
        workstation_.Disconnect();
        result.Add("status", 0);
    }
    void Focus(const PeerWords& words, JsonLine& result)
    {
        int64_t pid = 0;
        if (!RazevPeer::ParseNumber(words[3], pid, result))
            return;
        const std::string node = RazevPeer::JoinWords(words, 4);
        Answer(result, [&](IDOF_QV_Net& service) {
            service.AppFocusChange(KyWideString(words[1]), KyWideString(words[2]), static_cast<uint64_t>(pid), node, 0,
                                   u"");
        });
    }
    void Assign(const PeerWords& words, JsonLine& result)
    {
        int64_t pid = 0;
        if (!RazevPeer::ParseNumber(words[3], pid, result))
            return;
        Answer(result, [&](IDOF_QV_Net& service) {
            service.AssignToRazevNode(RazevPeer::JoinWords(words, 4), KyWideString(words[1]), KyWideString(words[2]),
                                      pid, u"");
        });
    }
    void Ping(const PeerWords&, JsonLine& result)
    {
        bool alive = false;
        Answer(result, [&](IDOF_QV_Net& service) { service.Ping(alive); });
        result.Add("alive", alive);
    }
    void Info(const PeerWords&, JsonLine& result)
    {
        tString version, revision, user;
        Answer(result, [&](IDOF_QV_Net& service) { service.GetServiceInfo(version, revision, user); });
        result.Add("version", KyNarrowString(version))
            .Add("revision", KyNarrowString(revision))
            .Add("user", KyNarrowString(user));
    }
    void Names(const PeerWords&, JsonLine& result)
    {
        tString name, surface;
        Answer(result, [&](IDOF_QV_Net& service) {
            service.GetServiceName(name);
            service.GetSurfaceName(surface);
        });
        result.Add("name", KyNarrowString(name)).Add("surface", KyNarrowString(surface));
    }
    // Runs the calls through the bound service: status 0, or 1 unbound.
    template <class F>
    void Answer(JsonLine& result, F calls)
    {
        result.Add("status", workstation_.WithService(calls) ? 0 : 1);
    }

    SimWorkstation& workstation_;
};

std::string Option(int argc, char** argv, const char* name, const std::string& fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return fallback;
}

int Run(int argc, char** argv)
{
    const std::string hostId = Option(argc, argv, "--host-id", KyDOF::KyHostId());
    // Unique by default, so that simulated workstations started side by side
    // (as the workstation client of several tests) do not collide.
    const std::string name = Option(argc, argv, "--name", "sim-" + std::to_string(getpid()));
    KyDOF::BonjORB::Create();
    int status = 0;
    {
        KyDOF::ServerModule module(kServiceType, name, 1005);
        SimWorkstation workstation(hostId, KyDOF::BonjORB::InstanceName(kServiceType, name));
        SDOF_WSWorkstation workstationStub(&workstation);
        SDOF_WSKeyEventInjector keyStub(&workstation);
        SDOF_WSMouseEventInjector mouseStub(&workstation);
        module.RegisterStub(&workstationStub);
        module.RegisterStub(&keyStub);
        module.RegisterStub(&mouseStub);
        KyTXTMap txt{{"Host_ID", hostId}, {"Razev_BE_Ver", kBackendVersion}};
        KyDOF::BonjORB* broker = KyDOF::BonjORB::Instance();
        if (!broker->RegisterService(module, txt) ||
            !module.WaitForState(KyDOF::ServerModule::kOnline, kOnlineWaitMilliseconds)) {
            JsonLine("error").Add("error", "the workstation service did not come online").Print();
            status = 1;
        } else {
            JsonLine("ready").Add("instance", module.GetServiceName()).Add("hostId", hostId).Print();
            Session session(workstation);
            uint64_t sequence = 0;
            std::string line;
            for (int c = 0; c != EOF;) {
                line.clear();
                while ((c = std::getchar()) != EOF && c != '\n') {
                    if (line.size() < kLongestLine)
                        line += static_cast<char>(c);
                }
                if (!RazevPeer::RunPeerCommand(session, Session::Commands(), line, sequence))
                    break;
            }
        }
        workstation.Disconnect();
        broker->UnregisterService(module);
    }
    KyDOF::BonjORB::Destroy();
    return status;
}

}  // namespace

// The name the program was started by, without its folder.
std::string ProgramName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace WorkstationSim

int main(int argc, char** argv)
{
    const std::string program = WorkstationSim::ProgramName(argc > 0 ? argv[0] : "razev_workstation_sim");
    if (KyHelpAsked(argc, argv,
                    "usage: " + program +
                        " [--host-id ID] [--name NAME]\n"
                        "A simulated workstation: publishes \"RAZEV_Workstation NAME\" (NAME sim-<pid> by default)\n"
                        "with the Host_ID ID (this host's by default), prints each call it serves as a JSON line,\n"
                        "and calls a bound surface application's service on command.\ncommands:\n" +
                        RazevPeer::PeerCommandsUsage(WorkstationSim::Session::Commands())))
        return 0;
    return WorkstationSim::Run(argc, argv);
}
