/*
 * Runs the three node roles, each as one call that returns the exit status of the program. The
 * node and observer roles block the stop signals, create the broker, publish a stub and wait for a
 * signal; the browser role connects, asks a few questions and ends. In each role the objects that
 * use the broker live in an inner block, so they are gone before the broker is destroyed.
 */
#include "dof_comm/probe/ProbeNodeRoles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/NodeObserverInterface.h"
#include "dof_comm/probe/PeerProgram.h"
#include "dof_comm/probe/ProbeNodeBrowser.h"
#include "framework/BonjORB.h"
#include "framework/KyTXTRecord.h"
#include "platform/KyText.h"

namespace KyDOF::Probe {
namespace {

// The integer key of a node's friendly name, which "browse" prints.
constexpr int32_t kFriendlyNameKey = 1;

// Prints every notice it receives.
class PrintingObserver : public DOF_NodeObserver {
public:
    // Called through the observer stub. The wide strings are narrowed because Line formats with
    // %s, and the narrowed temporaries last until the call ends.
    void NodeCreated(const std::string& node, const tString& host, const tString& process, const tString& version,
                     uint64_t processId) override
    {
        Line("observer: NodeCreated %s host=%s process=%s version=%s pid=%llu", node.c_str(),
             KyNarrowString(host).c_str(), KyNarrowString(process).c_str(), KyNarrowString(version).c_str(),
             static_cast<unsigned long long>(processId));
    }
    void NodeDestroyed(const std::string& node, const tString& host, const tString& process,
                       uint64_t processId) override
    {
        Line("observer: NodeDestroyed %s host=%s process=%s pid=%llu", node.c_str(), KyNarrowString(host).c_str(),
             KyNarrowString(process).c_str(), static_cast<unsigned long long>(processId));
    }
};

// The value after "--name" among the arguments, or the fallback.
std::string Option(int argc, char** argv, const char* name, const std::string& fallback)
{
    // Stops one short of the end, so a name that comes last without a value yields the fallback.
    // The first match wins: "--name a --name b" gives "a".
    for (int i = 0; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return fallback;
}

}  // namespace

int RunNode(int argc, char** argv)
{
    // Comes before the broker is created, since threads inherit the signal mask of the thread that
    // starts them; an unblocked one could take the signal WaitForStopSignal waits for.
    BlockStopSignals();
    BonjORB::Create();
    int status = 0;
    {
        // With --observer the node first waits until that observer is
        // discovered with its host id, so that it can tell it about the node.
        const std::string observer = Option(argc, argv, "--observer", "");
        const std::string hostId = KyHostId();
        // Both the instance name and the host id must match, so an observer of the same name on
        // another host, or one without a Host_ID entry, does not end the wait.
        auto observerKnown = [&observer, &hostId](const KyDOFServiceRecord& record) {
            const auto host = record.txt.find("Host_ID");
            return record.instanceName == observer && host != record.txt.end() && host->second == hostId;
        };
        // A missing observer is only reported; the node registers anyway once the wait has run
        // out.
        if (!observer.empty() && !BonjORB::Instance()->WaitForService(observerKnown, kNodeOnlineWaitMilliseconds))
            Line("node: observer %s not found", observer.c_str());
        // Object, stub and service are declared in the order of use, so they are destroyed the
        // other way round and none outlives what it refers to.
        ProbeNodeBrowser object([](const std::string& line) { Line("%s", line.c_str()); });
        SDOF_KyNodeBrowser stub(&object);
        KyNodeService service(stub, Option(argc, argv, "--name", ""));
        status = service.Register();
        if (status != 0) {
            Line("node: registration failed, status %d", status);
        } else {
            // Printed only after registration succeeded. It carries the instance id, the name
            // "browse" takes as its argument.
            Line("NODE %s", service.GetInstanceId().c_str());
            WaitForStopSignal();
            service.Unregister();
            Line("node: unregistered");
        }
    }
    BonjORB::Destroy();
    // Any registration error becomes exit status 3; the status itself appears in the printed line.
    return status == 0 ? 0 : 3;
}

int RunObserver(int argc, char** argv)
{
    BlockStopSignals();
    BonjORB::Create();
    int status = 0;
    {
        PrintingObserver object;
        SDOF_NodeObserver stub(&object);
        ServerModule module(kNodeObserverServiceType, Option(argc, argv, "--name", ""), 1005);
        module.RegisterStub(&stub);
        // --host-id stands in for another machine's observer: the nodes of
        // this host must tell it nothing.
        KyTXTMap txt{{"Host_ID", Option(argc, argv, "--host-id", KyHostId())}};
        // Two steps can fail: the request to register, and the wait for the module to be online
        // within the time limit. If the first fails, the wait is skipped.
        if (!BonjORB::Instance()->RegisterService(module, txt) ||
            !module.WaitForState(ServerModule::kOnline, kNodeOnlineWaitMilliseconds)) {
            Line("observer: registration failed");
            status = 3;
        } else {
            Line("OBSERVER %s", module.GetServiceName().c_str());
            WaitForStopSignal();
            Line("observer: stopped");
        }
        // Runs after a failed registration as well as after a normal stop, while the module and
        // stub still exist.
        BonjORB::Instance()->UnregisterService(module);
    }
    BonjORB::Destroy();
    return status;
}

int RunBrowser(int argc, char** argv)
{
    // argv[0] is the instance name here, not the program name, so at least one argument is needed.
    if (argc < 1)
        return 2;
    BonjORB::Create();
    int status = 0;
    {
        IDOF_KyNodeLocal node(argv[0]);
        // Checked before any call is made, as the proxy object exists even when the node was not
        // reached.
        if (node.Module().GetState() != ClientModule::kOnline) {
            Line("browse: %s is not online", argv[0]);
            status = 1;
        } else {
            Line("browse: %s online", argv[0]);
            tString host;
            tString process;
            tString version;
            // Stays 0 unless the reply fills it in, which lets the final check tell a missing
            // answer from a real process.
            uint64_t processId = 0;
            node.GetNodeProcessInfo(host, process, version, processId);
            Line("INFO host=%s process=%s version=%s pid=%llu", KyNarrowString(host).c_str(),
                 KyNarrowString(process).c_str(), KyNarrowString(version).c_str(),
                 static_cast<unsigned long long>(processId));
            tString friendly;
            node.GetStringAttributeByIntW(kFriendlyNameKey, friendly);
            Line("NAME friendly=%s", KyNarrowString(friendly).c_str());
            // Starts at -1 so that an unanswered call does not look like an empty node.
            int32_t count = -1;
            const int32_t result = node.GetContainedProcessorCount(count);
            Line("browse: GetContainedProcessorCount() -> %d, status %d", count, result);
            // The friendly name plays no part in the result: a node without one still counts as
            // reached.
            status = processId == 0 || result != 0 ? 1 : 0;
        }
    }
    BonjORB::Destroy();
    return status;
}

}  // namespace KyDOF::Probe
