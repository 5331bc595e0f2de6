#include "dof_comm/KyNodeService.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "dof_comm/NodeObserverInterface.h"
#include "framework/BonjORB.h"
#include "framework/ClientModule.h"
#include "framework/KyDOFErrorReporter.h"
#include "framework/KyTXTRecord.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyProcess.h"
#include "platform/KyText.h"

#define KYDOF_REPORT_SOURCE "dof_comm/KyNodeService"

namespace KyDOF {
namespace {

// The discovered node observers of this host.
class GetNodeObserversFunctor : public KyDNSServices::IterateFunctor {
public:
    explicit GetNodeObserversFunctor(const std::string& hostId) : hostId_(hostId) {}
    bool operator()(KyDOFServiceRecord& record) override
    {
        const std::string type = kNodeObserverServiceType;
        const auto host = record.txt.find("Host_ID");
        if (record.instanceName.compare(0, type.size(), type) == 0 && host != record.txt.end() &&
            host->second == hostId_)
            names.push_back(record.instanceName);
        return false;
    }
    std::vector<std::string> names;

private:
    const std::string& hostId_;
};

}  // namespace

KyNodeProcessInfo KyNodeProcessInfo::OfThisProcess()
{
    KyNodeProcessInfo info;
    info.host = KyGetHostName();
    std::string name;
    KyGetProcessName(name);
    info.process = KyWideString(name);
    uint32_t major = 0, minor = 0, build = 0, revision = 0;
    KyGetProcessFileVersion(major, minor, build, revision);
    info.version = KyWideString(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) +
                                "." + std::to_string(revision));
    info.processId = KyGetCurrentProcessId();
    return info;
}

std::string KyHostId()
{
    if (const char* given = std::getenv(kHostIdVariable); given != nullptr && *given != '\0')
        return given;
    return KyNarrowString(KyFormatMacAddress(KyGetFirstMacAddress()));
}

KyNodeService::KyNodeService(Stub& nodeStub, const std::string& serviceName, int32_t priority)
    : module_(kNodeBrowserServiceType, serviceName, priority)
{
    module_.RegisterStub(&nodeStub);
}

KyNodeService::~KyNodeService()
{
    if (!instanceId_.empty())
        Unregister();
}

int32_t KyNodeService::Register()
{
    BonjORB* broker = BonjORB::Instance();
    broker->UnregisterService(module_);
    KyTXTMap txt{{"Host_ID", KyHostId()}, {"Razev_BE_Ver", kNodeBackEndVersion}};
    // A refused registration fails at once, one never confirmed after a
    // bounded wait.
    if (!broker->RegisterService(module_, txt) ||
        !module_.WaitForState(ServerModule::kOnline, kNodeOnlineWaitMilliseconds)) {
        KYDOF_REPORT(kError, "KyNodeService::Register(): the node's service did not come online");
        broker->UnregisterService(module_);
        return kNodeRegistrationFailed;
    }
    instanceId_ = module_.GetServiceName();
    KYDOF_REPORT(kInfo, "Registered instance ID %s", instanceId_.c_str());
    KyNotifyNodeObservers(true, instanceId_);
    return 0;
}

void KyNodeService::Unregister()
{
    if (!instanceId_.empty())
        KyNotifyNodeObservers(false, instanceId_);
    if (BonjORB* broker = BonjORB::Current())
        broker->UnregisterService(module_);
    instanceId_.clear();
}

int KyNotifyNodeObservers(bool created, const std::string& nodeInstance)
{
    BonjORB* broker = BonjORB::Current();
    if (broker == nullptr)
        return 0;
    const std::string hostId = KyHostId();
    GetNodeObserversFunctor observers(hostId);
    broker->IterateServices(observers);
    const KyNodeProcessInfo info = KyNodeProcessInfo::OfThisProcess();
    int told = 0;
    for (const std::string& name : observers.names) {
        ClientModule module(kNodeObserverServiceType, name);
        IDOF_NodeObserver observer;
        if (broker->AddClientModule(module) &&
            module.WaitForState(ClientModule::kOnline, kNodeOnlineWaitMilliseconds) &&
            module.BindInterface(observer, 0)) {
            if (created)
                observer.NodeCreated(nodeInstance, info.host, info.process, info.version, info.processId);
            else
                observer.NodeDestroyed(nodeInstance, info.host, info.process, info.processId);
            ++told;
        } else {
            KYDOF_REPORT(kWarning, "KyNotifyNodeObservers(): observer %s did not come online", name.c_str());
        }
        broker->RemoveClientModule(module);
    }
    return told;
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
