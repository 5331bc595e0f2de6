#include "protocol/nodes/DOF_KyNode.h"

#include <random>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/SDOF_KyNode.h"
#include "framework/BonjORB.h"
#include "framework/KyTXTRecord.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/KyThreadCrashReport.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyPersistencePath.h"
#include "protocol/core/KyStatus.h"

namespace {

constexpr int32_t kAttributeSimplePersistenceId = 3;
constexpr size_t kHostNameLimit = 255;

// A number that tells two nodes of one host apart.
uint32_t DrawInstanceNumber()
{
    std::random_device device;
    return std::uniform_int_distribution<uint32_t>(0, 0x7FFFFFFF)(device);
}

}  // namespace

DOF_KyNode::DOF_KyNode(KyNodeClient& client)
    : DOF_KyNodeBrowser(client),
      module_(std::make_unique<KyDOF::ServerModule>(KyDOF::kNodeBrowserServiceType, "", kServerPriority)),
      stub_(std::make_unique<KyDOF::Node::SDOF_KyNode>(this)),
      redirector_(*this)
{
    // The module serves the stub at object index 0 from the start; it
    // receives nothing before the node is published.
    module_->RegisterStub(stub_.get());
}

DOF_KyNode::~DOF_KyNode()
{
    // Stops the receive thread before the stub and the module go.
    WithdrawServiceFromBroker();
}

void DOF_KyNode::WithdrawServiceFromBroker()
{
    if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
        broker->UnregisterService(*module_);
    else
        module_->StopReceiving();
}

int32_t DOF_KyNode::RegisterInstance(int32_t priority)
{
    // From now on every call into the node runs under the process-wide
    // dispatch lock, and a crash on the module's thread writes a report.
    module_->SetUseSharedLock(true);

    KyDOF::BonjORB* broker = KyDOF::BonjORB::Instance();
    // A second registration replaces the first; its receive thread has
    // stopped when this returns, so the settings and texts below change
    // under no call and no starting thread.
    broker->UnregisterService(*module_);
    module_->SetPriority(priority);
    module_->SetThreadRunWrapper(std::make_unique<KyThreadCrashReport::RunWrapperCrashReport>());
    hostId_ = KyDOF::KyHostId();
    module_->SetServiceName(hostId_ + " " + std::to_string(DrawInstanceNumber()));

    hostName_ = KyNarrowString(KyGetHostName());
    if (hostName_.size() > kHostNameLimit)
        hostName_.resize(kHostNameLimit);

    KyTXTMap txt{{"Host_ID", hostId_}, {"Razev_BE_Ver", KyDOF::kNodeBackEndVersion}};
    // A bounded wait: without a DNS-SD daemon the registration is never
    // confirmed, and the caller must not hang on it.
    if (!broker->RegisterService(*module_, txt) ||
        !module_->WaitForState(KyDOF::ServerModule::kOnline, kOnlineWaitMilliseconds)) {
        QLS::Log(QLS::kTags<QLS::kError>, "DOF_KyNode::RegisterInstance: the node's service did not come online");
        broker->UnregisterService(*module_);
        return KyStatus::kNotInThisState;
    }
    {
        // Calls may arrive from now on; they run under the dispatch lock.
        KyScopedLock dispatch(KyDOF::ServerModule::DispatchLock());
        instanceName_ = module_->GetServiceName();
        Attributes().SetDOF_KyCommonAttributeAccess(this);
        KyScopedLock peers(peerLock_);
        peerNodeId_ = 0;
    }
    QLS::Log(QLS::kTags<QLS::kInfo>, "Registered instance ID %s", instanceName_);
    return 0;
}

int32_t DOF_KyNode::WithdrawService()
{
    WithdrawServiceFromBroker();
    return 0;
}
int32_t DOF_KyNode::RaiseSurfaceID(const std::string& className, const std::string& typeName)
{
    KyNodeNarrowTexts texts{className.c_str(), typeName.c_str()};
    QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: ~~~~~ before OnCallback::kEVT_NODE_SurfaceID");
    const int32_t answer = RaiseClientEvent(kEVT_NODE_SurfaceID, 0, {kPayloadNarrowTexts, &texts});
    QLS::Log(QLS::kTags<QLS::kInfo>, "return status: %d", answer);
    return answer == KyStatus::kAttachRefused ? KyStatus::kAttachRefused : 0;
}

void DOF_KyNode::RemoteSetAllMeterInfoReceived(const std::vector<DOF_RAZEV_Types::OneMeterInfo>& meters)
{
    for (const DOF_RAZEV_Types::OneMeterInfo& meter : meters)
        client_.SetMeterInfo(meter, true, false);
}

int32_t DOF_KyNode::RemoteSetMeterInfoReceived(const DOF_RAZEV_Types::OneMeterInfo& meter)
{
    return client_.SetMeterInfo(meter, true, true);
}

int32_t DOF_KyNode::CheckPersistencePath(const tString& path)
{
    tString expanded = path;
    tString ownId;
    Attributes().GetAttribute(kAttributeSimplePersistenceId, ownId);
    if (!ExpandPersistencePath(expanded, ownId))
        return KyStatus::kTargetMissing;
    std::vector<tString> prefixes;
    SplitPathPrefixes(expanded, prefixes);
    return FindByPersistencePath(prefixes, 0) ? 0 : KyStatus::kTargetMissing;
}

void DOF_KyNode::StoreAppSet(const tString& className, const KyAppSetEntry& entry)
{
    KyScopedLock hold(appSetLock_);
    appSets_[className] = entry;
}

bool DOF_KyNode::FindAppSet(const tString& className, KyAppSetEntry& entry)
{
    KyScopedLock hold(appSetLock_);
    const auto it = appSets_.find(className);
    if (it == appSets_.end())
        return false;
    entry = it->second;
    return true;
}
