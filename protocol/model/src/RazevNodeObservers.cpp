#include "protocol/model/RazevNodeObservers.h"

#include <functional>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/NodeObserverInterface.h"
#include "framework/BonjORB.h"
#include "framework/ClientModule.h"
#include "platform/QLSLog.h"

namespace RazevNodeObservers {
namespace {

// The walk over the discovered services that stops at the first observer of
// the wanted host.
class GetNodeObserversFunctor : public KyDNSServices::IterateFunctor {
public:
    explicit GetNodeObserversFunctor(const std::string& hostId) : hostId_(hostId) {}

    bool operator()(KyDOFServiceRecord& record) override
    {
        const std::string prefix = kObserverPrefix;
        if (record.instanceName.compare(0, prefix.size(), prefix) != 0)
            return false;
        const auto host = record.txt.find("Host_ID");
        if (host == record.txt.end() || host->second != hostId_)
            return false;
        found_ = true;
        serviceName_ = record.instanceName;
        return true;
    }

    bool Found() const { return found_; }
    const std::string& ServiceName() const { return serviceName_; }

private:
    const std::string& hostId_;
    bool found_ = false;
    std::string serviceName_;
};

// The observer of hostId, or empty when none is discovered.
std::string ObserverOf(const std::string& hostId)
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    if (broker == nullptr)
        return {};
    GetNodeObserversFunctor search(hostId);
    broker->IterateServices(search);
    return search.Found() ? search.ServiceName() : std::string();
}

// Pairs a client module with the observer of hostId for one notice; whether
// the notice was sent.
bool Notify(const std::string& hostId, const std::function<void(IDOF_NodeObserver&)>& send)
{
    const std::string service = ObserverOf(hostId);
    if (service.empty())
        return false;
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    KyDOF::ClientModule module(KyDOF::kNodeObserverServiceType, service);
    IDOF_NodeObserver observer;
    bool sent = false;
    if (broker->AddClientModule(module) &&
        module.WaitForState(KyDOF::ClientModule::kOnline, kObserverOnlineMilliseconds) &&
        module.BindInterface(observer, 0)) {
        send(observer);
        sent = true;
    }
    broker->RemoveClientModule(module);
    return sent;
}

}  // namespace

std::string MakeHostId()
{
    return KyDOF::KyHostId();
}

bool FindNodeObserver(const std::string& hostId)
{
    return !ObserverOf(hostId).empty();
}

bool NotifyNodeCreated(const std::string& hostId, const std::string& instanceId, const tString& hostName,
                       const tString& applicationName, const tString& version, uint64_t processId)
{
    return Notify(hostId, [&](IDOF_NodeObserver& observer) {
        observer.NodeCreated(instanceId, hostName, applicationName, version, processId);
    });
}

bool NotifyNodeDestroyed(const std::string& hostId, const std::string& instanceId, const tString& hostName,
                         const tString& executableName, uint64_t processId)
{
    return Notify(hostId, [&](IDOF_NodeObserver& observer) {
        observer.NodeDestroyed(instanceId, hostName, executableName, processId);
    });
}

}  // namespace RazevNodeObservers
