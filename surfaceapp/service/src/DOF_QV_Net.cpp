#include "surfaceapp/service/include/DOF_QV_Net.h"

#include <random>

#include "dof_comm/KyNodeService.h"
#include "framework/BonjORB.h"
#include "framework/KyTXTRecord.h"
#include "platform/KyText.h"
#include "platform/KyThreadCrashReport.h"
#include "platform/KyUserName.h"
#include "platform/QLSLog.h"

namespace {

constexpr uint8_t kServiceCategory = 134;

}  // namespace

DOF_QV_Net::DOF_QV_Net(Timing timing)
    : module_(kServiceType, "", kReceivePriority),
      timing_(timing),
      waiter_(
          [this](const QVNodeWaiter::Request& r) {
              AppFocusChange(r.hostName, r.application, static_cast<uint64_t>(r.processId), r.nodeId, 0, r.instance);
          },
          timing.assignWaitMilliseconds)
{
    module_.SetUseSharedLock(true);
    module_.SetThreadRunWrapper(std::make_unique<KyThreadCrashReport::RunWrapperCrashReport>());
    stub_.SetTarget(this);
    module_.RegisterStub(&stub_);
}

DOF_QV_Net::~DOF_QV_Net()
{
    StopService();
}

bool DOF_QV_Net::StartService(std::string& error)
{
    const std::string hostId = KyDOF::KyHostId();
    KyTXTMap txt{{"Host_ID", hostId}, {"Razev_BE_Ver", kBackEndVersion}};
    std::random_device random;
    const std::string name = hostId + " " + std::to_string(random() & 0x7FFFFFFFu);
    {
        KyScopedLock held(lock_);
        instanceName_ = name;
    }
    module_.SetServiceName(name);
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Instance();
    if (!broker->RegisterService(module_, txt)) {
        error = "Error registering Deravu QV service";
        return false;
    }
    if (!module_.WaitForState(KyDOF::ServerModule::kOnline, timing_.onlineWaitMilliseconds)) {
        broker->UnregisterService(module_);
        error = "Timeout waiting for Deravu QV to go online";
        return false;
    }
    KyScopedLock held(lock_);
    instanceName_ = module_.GetServiceName();
    return true;
}

void DOF_QV_Net::StopService()
{
    waiter_.Stop();
    if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
        broker->UnregisterService(module_);
    module_.StopReceiving();
}

std::string DOF_QV_Net::GetInstanceName()
{
    KyScopedLock held(lock_);
    return instanceName_;
}

void DOF_QV_Net::GetServiceInfo(tString& version, tString& revision, tString& userName)
{
    KyScopedLock held(lock_);
    version = u"1.0";
    revision = u"1.0";
    userName = KyGetUserName();
}

void DOF_QV_Net::GetServiceName(tString& name)
{
    name = KyWideString(GetInstanceName());
}

void DOF_QV_Net::GetSurfaceName(tString& name)
{
    name = SurfaceName();
}

void DOF_QV_Net::Ping(bool& alive)
{
    alive = true;
}

void DOF_QV_Net::AssignToRazevNode(const std::string& nodeInstanceId, const tString& hostName,
                                   const tString& application, int64_t processId, const tString& instance)
{
    // The wait runs on the waiter's thread: this one holds the dispatch lock.
    waiter_.Add({nodeInstanceId, hostName, application, processId, instance, {}});
}

void DOF_QV_Net::ReleaseRazevNode(const std::string& nodeInstanceId, const tString&, const tString&, int64_t)
{
    QLS::Log(QLS::kTags<QLS::kInfo, kServiceCategory>, "ReleaseRazevNode Node ID %s (ignored)", nodeInstanceId.c_str());
}
