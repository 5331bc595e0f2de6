/*
 * Keeps the link to one workstation: a client module for its service, a proxy for the calls and an
 * injector for input. Connect builds these in that order and DropModule takes them down in
 * reverse, so nothing bound to the module outlives it. Any failed step goes through ConnectFailed,
 * which logs the reason and clears what was built so far. Binding to a surface is a separate step
 * on top of the connection, and Bind and IsConnectedAndBound reconnect first when the link has
 * gone.
 */
#include "CWorkstationContext.h"

#include <utility>

#include "CWorkstationInjector.h"
#include "framework/BonjORB.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/app/CWorkstationList.h"

// A failed connect isn't reported from the constructor; the object stays usable and
// EnsureConnected tries again later. The null injector keeps injector_ non-null until a real one
// is bound.
CWorkstationContext::CWorkstationContext(const std::string& hostId, bool connectNow)
    : hostId_(KyWideString(hostId)), injector_(std::make_shared<InputFilter::CNullInjector>())
{
    if (connectNow)
        Connect();
}

// With hostId_ left empty, Connect uses the given instance name without a lookup and binds no
// filter injector, so the null injector stays.
CWorkstationContext::CWorkstationContext(std::string instanceName, tString hostName)
    : instanceName_(std::move(instanceName)),
      workstationName_(std::move(hostName)),
      injector_(std::make_shared<InputFilter::CNullInjector>())
{}

CWorkstationContext::~CWorkstationContext()
{
    // Unbinding needs the proxy, which Disconnect destroys, so it comes first.
    if (bound_)
        UnbindSurface();
    Disconnect();
}

bool CWorkstationContext::Connect()
{
    // The injector and proxy of the module a reconnect replaces go first.
    DropModule();
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    // A context made for a workstation identifier looks its service up each
    // time: the workstation may have come back under another instance.
    if (!hostId_.empty())
        findWorkstationInstanceID(KyNarrowString(hostId_), instanceName_);
    if (broker == nullptr || instanceName_.empty())
        return ConnectFailed("WS Context: No service found for the WS");
    module_ = std::make_unique<KyDOF::ClientModule>(kServiceType, instanceName_);
    if (!broker->AddClientModule(*module_) ||
        !module_->WaitForState(KyDOF::ClientModule::kOnline, kStateWaitMilliseconds))
        return ConnectFailed("WS Context: Unable to connect to WS");
    proxy_ = std::make_unique<IDOF_WSWorkstation>();
    if (!module_->BindInterface(*proxy_, 0))
        return ConnectFailed("WS Context: Unable to bind to WS");
    // The proxy answers a call it could not make with the record unchanged:
    // a description without the name it always carries was not read.
    QVTypes::tWorkstationInfo info;
    info.revision = UINT32_MAX;
    proxy_->GetWorkstationInfo(info);
    if (info.revision == UINT32_MAX)
        return ConnectFailed("WS Context: Unable to retreive WS info");
    if (!hostId_.empty() && !BindFilterInjector())
        return ConnectFailed("WS Context: Unable to bind to the WS injectors");
    if (!info.hostName.empty())
        workstationName_ = info.hostName;
    // A revision above kHighestRemoteKind is stored as kind 0; one equal to it is kept.
    remoteKind_ = info.revision <= static_cast<uint32_t>(kHighestRemoteKind) ? static_cast<int32_t>(info.revision) : 0;
    connected_ = true;
    return true;
}

bool CWorkstationContext::ConnectFailed(const char* why)
{
    QLS::Log(QLS::kTags<QLS::kError>, "%s (wsID %s, instance %s): not connected", why, KyNarrowString(hostId_),
             instanceName_);
    Disconnect();
    return false;
}

void CWorkstationContext::Disconnect()
{
    DropModule();
    bound_ = false;
}

void CWorkstationContext::DropModule()
{
    // A filter injector still held elsewhere must not use the module after
    // it goes; from here on it sends nothing.
    if (auto* filter = dynamic_cast<CWorkstationInjector*>(injector_.get())) {
        filter->UnbindProxies();
        injector_ = std::make_shared<InputFilter::CNullInjector>();
    }
    // The proxy is bound to the module and goes before it. The module is then withdrawn from the
    // broker and given up to kStateWaitMilliseconds to shut down before it is destroyed.
    proxy_.reset();
    if (module_ != nullptr) {
        if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
            broker->RemoveClientModule(*module_);
        module_->WaitForState(KyDOF::ClientModule::kShutdown, kStateWaitMilliseconds);
    }
    module_.reset();
    connected_ = false;
}

bool CWorkstationContext::BindFilterInjector()
{
    // Preset so that an index the proxy could not fetch stays recognisable as UINT32_MAX rather
    // than passing for a real index 0.
    uint32_t mouseIndex = UINT32_MAX;
    uint32_t keyIndex = UINT32_MAX;
    proxy_->GetMouseInjectorIndex(mouseIndex);
    proxy_->GetKeyInjectorIndex(keyIndex);
    auto filter = std::make_shared<CWorkstationInjector>();
    if (!filter->BindProxies(*module_, keyIndex, mouseIndex))
        return false;
    injector_ = std::move(filter);
    return true;
}

bool CWorkstationContext::EnsureConnected()
{
    // connected_ records only that Connect once succeeded; the module's state shows whether the
    // link is still online. Both must hold, or the link is built anew.
    if (connected_ && module_ != nullptr && module_->GetState() == KyDOF::ClientModule::kOnline)
        return true;
    return Connect();
}

bool CWorkstationContext::Bind(const std::string& serviceInstanceName)
{
    if (!EnsureConnected())
        return false;
    // Starts as false, so a call the proxy could not make counts as not bound.
    bool bound = false;
    proxy_->BindToQV(serviceInstanceName, bound);
    bound_ = bound;
    return bound_;
}

bool CWorkstationContext::UnbindSurface()
{
    if (!bound_ || proxy_ == nullptr)
        return false;
    proxy_->UnbindFromQV();
    bound_ = false;
    return true;
}

// Asks the workstation itself whether it is bound, rather than trusting bound_, and doesn't
// reconnect. The result is 1 only when the module is online and the workstation confirms the
// binding.
int32_t CWorkstationContext::IsConnected()
{
    if (module_ == nullptr || proxy_ == nullptr || module_->GetState() != KyDOF::ClientModule::kOnline)
        return 0;
    bool alive = false;
    proxy_->IsQVBound(alive);
    return alive ? 1 : 0;
}

bool CWorkstationContext::IsConnectedAndBound()
{
    // The order matters: the link is restored first if need be, and only then is the workstation
    // asked.
    return EnsureConnected() && IsConnected() != 0;
}

std::string CWorkstationContext::GetWorkstationNameA() const
{
    return KyNarrowString(workstationName_);
}
