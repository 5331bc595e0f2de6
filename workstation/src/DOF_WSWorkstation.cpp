#include "DOF_WSWorkstation.h"

#include <sys/utsname.h>

#include <fstream>

#include "WSCaller.h"
#include "WSKeyInjectorStub.h"
#include "WSLogCategories.h"
#include "framework/BonjORB.h"
#include "framework/Connection.h"
#include "platform/CKyRegistry.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyProcess.h"
#include "platform/KyText.h"
#include "platform/KyThreadCrashReport.h"
#include "platform/KyUserName.h"
#include "platform/QLSLog.h"

namespace {

// Windows PC in the description's platform field (1 is a Mac).
constexpr uint32_t kPlatformPC = 2;

// PRETTY_NAME of /etc/os-release, unquoted; the fallback when there is none.
std::u16string SystemName()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return KyWideString(value);
    }
    return u"Linux";
}

std::u16string KernelRelease()
{
    utsname names{};
    return uname(&names) == 0 ? KyWideString(names.release) : u"Linux";
}

}  // namespace

DOF_WSWorkstation::DOF_WSWorkstation(std::string hostId, std::unique_ptr<WSProcessFacts> facts, WSInputDevices devices)
    : hostId_(std::move(hostId)),
      keyInjector_(std::move(devices.keyboard), devices.keyboardError, std::move(devices.clock),
                   [this] { return CallerMayInject(); }),
      mouseInjector_(std::move(devices.mouse), [this] { return CallerMayInject(); }),
      facts_(facts != nullptr ? std::move(facts) : std::make_unique<WSSystemProcessFacts>()),
      table_(*facts_)
{
    // The workstation service carries the injected input: shared dispatch
    // lock, higher priority, and a crash inside a call writes a report.
    workstationServer_.SetUseSharedLock(true);
    workstationServer_.SetPriority(kWorkstationPriority);
    workstationServer_.SetThreadRunWrapper(std::make_unique<KyThreadCrashReport::RunWrapperCrashReport>());
    workstationStub_ = std::make_unique<WSCallerStub<SDOF_WSWorkstation>>(this);
    keyStub_ = std::make_unique<WSKeyInjectorStub>(&keyInjector_);
    mouseStub_ = std::make_unique<WSCallerStub<SDOF_WSMouseEventInjector>>(&mouseInjector_);
    workstationServer_.RegisterStub(workstationStub_.get());
    keyIndex_ = workstationServer_.RegisterStub(keyStub_.get());
    mouseIndex_ = workstationServer_.RegisterStub(mouseStub_.get());

    observerServer_.SetUseSharedLock(true);
    observerStub_ = std::make_unique<WSCallerStub<SDOF_NodeObserver>>(this);
    observerServer_.RegisterStub(observerStub_.get());

    KyScopedLock hold(lock_);
    const std::string ignored = CKyRegistry::FindStringEntry({"Wendrel"}, "IgnoredApplications");
    if (!ignored.empty()) {
        QLS::Log(QLS::kTags<QLS::kVerbose, kWSCategoryVerbose>, "DOF_WS: Found IgnoredApplications: %s", ignored);
        table_.AddIgnored(ignored);
    }
}

DOF_WSWorkstation::~DOF_WSWorkstation()
{
    // Without a broker (the normal shut-down destroyed it first) nothing
    // touches the broker and none is created.
    if (KyDOF::BonjORB::Current() != nullptr) {
        UnbindFromQV();
        UnbindFromGlasmoorproQV();
        // A module still waiting for its service leaves the broker's list
        // too: the broker must not reach it once it is gone.
        ReleaseHosts();
    }
    uint32_t index = 0;
    for (KyDOF::Stub* stub : {workstationStub_.get(), keyStub_.get(), mouseStub_.get()}) {
        if (workstationServer_.FindStub(stub, index))
            workstationServer_.ClearStub(index);
    }
    if (observerServer_.FindStub(observerStub_.get(), index))
        observerServer_.ClearStub(index);
    host_.Unbind();
    secondHost_.Unbind();
}

void DOF_WSWorkstation::GetWorkstationInfo(QVTypes::tWorkstationInfo& info)
{
    KyScopedLock hold(lock_);
    info.hostName = KyGetHostName();
    info.macAddress = KyWideString(hostId_);
    KySocketAddress local;
    if (KyServiceSocket* socket = workstationServer_.GetServiceSocket(); socket != nullptr)
        socket->GetLocalAddress(local);
    info.ipAddress = local.ToWideString(false);
    info.systemName = SystemName();
    info.revision = kPlatformPC;
    info.servicePack = KernelRelease();
    uint32_t major = 0, minor = 0, build = 0, revision = 0;
    if (KyGetProcessFileVersion(major, minor, build, revision))
        info.clientVersion = KyWideString(std::to_string(major) + "." + std::to_string(minor) + "." +
                                          std::to_string(build) + " " + std::to_string(revision) + " ");
    info.userName = KyGetUserName();
    if (info.userName.empty())
        info.userName = u"Unknown";
    info.instanceName = hostModule_.GetServiceName();
}

bool DOF_WSWorkstation::BindToQV(const std::string& serviceInstanceName)
{
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: Binding to QV");
    KyScopedLock hold(lock_);
    bool result = false;
    if (!HostOnline() && CallerMayBind(serviceInstanceName) && BindModule(hostModule_, host_, serviceInstanceName)) {
        ++bindCount_;
        // A host in this process is reached without a connection.
        const KyDOF::Connection* connection = hostModule_.GetConnection();
        hostAddress_ = connection != nullptr ? connection->GetPeerAddress() : KySocketAddress(127, 0, 0, 1);
        // A host that cannot tell its name stays bound; its name stays unset.
        tString name;
        host_.GetSurfaceName(name);
        UpdateQVNameTXT(name);
        if (const ProcInfo* focused = table_.Focused(); focused != nullptr) {
            const ProcInfo again = *focused;
            HandleFocusChanged(again.appName, again.processId, true);
        }
        result = true;
    }
    bindingChanged_ = true;
    return result;
}

void DOF_WSWorkstation::UnbindFromQV()
{
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: Unbinding from QV");
    KyScopedLock hold(lock_);
    ClearQVNameTXT();
    if (HostOnline() && UnbindModule(hostModule_)) {
        --bindCount_;
        hostAddress_.reset();
        bindingChanged_ = true;
        hostModule_.SetServiceName(std::string());
        host_.Unbind();
    }
}

bool DOF_WSWorkstation::BindToGlasmoorproQV(const std::string& serviceInstanceName)
{
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: Binding to GlasmoorproQV");
    KyScopedLock hold(lock_);
    bool result = false;
    if (secondHostModule_.GetState() != KyDOF::ClientModule::kOnline && CallerMayBind(serviceInstanceName))
        result = BindModule(secondHostModule_, secondHost_, serviceInstanceName);
    bindingChanged_ = true;
    return result;
}

void DOF_WSWorkstation::UnbindFromGlasmoorproQV()
{
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: Unbind GLASMOORPRO from GlasmoorproQV...");
    KyScopedLock hold(lock_);
    if (secondHostModule_.GetState() == KyDOF::ClientModule::kOnline && UnbindModule(secondHostModule_)) {
        bindingChanged_ = true;
        secondHostModule_.SetServiceName(std::string());
        secondHost_.Unbind();
    }
}

bool DOF_WSWorkstation::GlasmoorproQVBound()
{
    KyScopedLock hold(lock_);
    return secondHostModule_.GetState() == KyDOF::ClientModule::kOnline;
}

bool DOF_WSWorkstation::IsQVBound()
{
    KyScopedLock hold(lock_);
    return HostOnline();
}

void DOF_WSWorkstation::ReleaseHosts()
{
    KyScopedLock hold(lock_);
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    if (broker == nullptr)
        return;
    for (KyDOF::ClientModule* module : {&hostModule_, &secondHostModule_})
        broker->RemoveClientModule(*module);
    host_.Unbind();
    secondHost_.Unbind();
}

bool DOF_WSWorkstation::TakeBindingChanged()
{
    KyScopedLock hold(lock_);
    const bool changed = bindingChanged_;
    bindingChanged_ = false;
    return changed;
}

std::vector<std::u16string> DOF_WSWorkstation::IgnoredApplications()
{
    KyScopedLock hold(lock_);
    return table_.Ignored();
}

bool DOF_WSWorkstation::BindModule(KyDOF::ClientModule& module, IDOF_QV_Net& proxy,
                                   const std::string& serviceInstanceName)
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    if (broker == nullptr)
        return false;
    const uint32_t state = module.GetState();
    if (state != KyDOF::ClientModule::kDisconnected && state != KyDOF::ClientModule::kShutdown)
        return false;  // still waiting for an earlier bind's service
    module.SetServiceName(serviceInstanceName);
    return broker->AddClientModule(module) &&
           module.WaitForState(KyDOF::ClientModule::kOnline, kBindWaitMilliseconds) && module.BindInterface(proxy, 0);
}

bool DOF_WSWorkstation::UnbindModule(KyDOF::ClientModule& module)
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    return broker != nullptr && broker->RemoveClientModule(module) &&
           module.WaitForState(KyDOF::ClientModule::kShutdown, kBindWaitMilliseconds);
}

void DOF_WSWorkstation::UpdateQVNameTXT(const std::u16string& name)
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    KyTXTMap txt;
    if (broker == nullptr || !broker->GetTXTRecord(workstationServer_, txt))
        return;
    const std::string narrow = KyNarrowString(name);
    if (txt["QV_Name"] == narrow)
        return;
    txt["QV_Name"] = narrow;
    broker->UpdateTXTRecord(workstationServer_, txt);
}

void DOF_WSWorkstation::ClearQVNameTXT()
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    KyTXTMap txt;
    if (broker == nullptr || !broker->GetTXTRecord(workstationServer_, txt))
        return;
    txt["QV_Name"] = std::string();
    broker->UpdateTXTRecord(workstationServer_, txt);
}

bool DOF_WSWorkstation::CallerMayBind(const std::string& serviceInstanceName)
{
    const std::optional<KySocketAddress> caller = WSCurrentCaller();
    if (!caller)
        return true;  // this program's own call
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    if (broker == nullptr)
        return false;
    // The service must be known, with its address, before the caller can be
    // matched with it: the bind waits for that as long as for the service.
    const std::string instance = KyDOF::BonjORB::InstanceName(kHostServiceType, serviceInstanceName);
    const bool callerLocal = WSIsLocalAddress(*caller);
    bool matches = false;
    const bool known = broker->WaitForService(
        [&](const KyDOFServiceRecord& record) {
            if (record.instanceName != instance || record.address.GetAddress() == 0)
                return false;
            matches = record.address.GetAddress() == caller->GetAddress() ||
                      (callerLocal && WSIsLocalAddress(record.address));
            return true;
        },
        kBindWaitMilliseconds);
    if (known && !matches)
        Refuse(*caller, "a bind to another computer's surface application");
    return known && matches;
}

bool DOF_WSWorkstation::CallerIsLocal()
{
    const std::optional<KySocketAddress> caller = WSCurrentCaller();
    if (!caller || WSIsLocalAddress(*caller))
        return true;
    Refuse(*caller, "a node notice from another computer");
    return false;
}

bool DOF_WSWorkstation::CallerMayInject()
{
    const std::optional<KySocketAddress> caller = WSCurrentCaller();
    if (!caller)
        return true;  // this program's own call
    KyScopedLock hold(lock_);
    if (HostOnline() && hostAddress_ &&
        (caller->GetAddress() == hostAddress_->GetAddress() ||
         (WSIsLocalAddress(*caller) && WSIsLocalAddress(*hostAddress_))))
        return true;
    Refuse(*caller, "input from a caller other than the bound surface application");
    return false;
}

void DOF_WSWorkstation::Refuse(const KySocketAddress& caller, const char* what)
{
    KyScopedLock hold(lock_);
    const std::string address = caller.ToString(false);
    if (refused_.insert(address).second)
        QLS::Log(QLS::kTags<QLS::kWarning, kWSCategoryError>, "DOF_WS: refused %s from %s", what, address);
}
