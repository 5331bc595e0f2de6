#include "CWendrel.h"

#include <algorithm>

#include "CDOFError.h"
#include "WSLogCategories.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/NodeBrowserInterface.h"
#include "framework/BonjORB.h"
#include "framework/KyDOFErrorReporter.h"
#include "platform/CKyRegistry.h"
#include "platform/QLSLog.h"

namespace {

void Report(void*, int severity, const char* file, int line, const char* message)
{
    TransportDiagnosticCallback(severity, file, line, message);
}

}  // namespace

void TransportDiagnosticCallback(int severity, const char* file, int line, const char* message)
{
    const std::string text = std::string(file != nullptr ? file : "") + ":" + std::to_string(line) + " " +
                             (message != nullptr ? message : "");
    if (severity == 0)
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "%s", text);
    else
        QLS::Log(QLS::kTags<QLS::kError, kWSCategoryError>, "%s", text);
}

CWendrel::CWendrel(std::unique_ptr<WSProcessFacts> facts, WSInputDevices devices) : hostId_(KyDOF::KyHostId())
{
    service_ = std::make_unique<DOF_WSWorkstation>(hostId_, std::move(facts), std::move(devices));
    KyDOFInstallErrorReporter(&Report, nullptr);
    KyDOF::BonjORB::Create();
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Instance();
    const std::string adapter = CKyRegistry::FindStringEntry({"Discovery"}, "MulticastInterface");
    broker->SetInterface(adapter.empty() ? 0 : broker->GetInterfaceIndex(adapter));
}

CWendrel::~CWendrel()
{
    pingTask_.Stop();
    service_.reset();
    KyDOFInstallErrorReporter(nullptr, nullptr);
}

bool CWendrel::DNSServicesReachable()
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    return broker != nullptr && broker->Services().IsDaemonReachable();
}

KyTXTMap CWendrel::BuildTXTRecord() const
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    const KySocketAddress address = broker != nullptr ? broker->GetInterfaceAddress() : KySocketAddress();
    return {{"Host_ID", hostId_}, {"Razev_BE_Ver", "2"}, {"QV_Name", ""}, {"IP_Address", address.ToString(false)}};
}

int CWendrel::Start()
{
    try {
        KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
        if (broker == nullptr)
            throw CDOFError("Error registering Wendrel service");
        broker->UnregisterService(service_->WorkstationServer());
        const KyTXTMap txt = BuildTXTRecord();
        RegisterOnline(service_->WorkstationServer(), txt, "Error registering Wendrel service",
                       "Timeout waiting for Wendrel to go online");
        broker->UnregisterService(service_->ObserverServer());
        RegisterOnline(service_->ObserverServer(), txt, "Error registering Wendrel Node Observer service",
                       "Timeout waiting for Wendrel Node Observer to go online");
        CallNodeCreatedForEachRegisteredLocalNode();
        pingTask_.Start(*service_);
        return 0;
    } catch (const CDOFError& error) {
        QLS::Log(QLS::kTags<QLS::kError, kWSCategoryError>, "%s", error.what());
    } catch (...) {
        QLS::Log(QLS::kTags<QLS::kError, kWSCategoryError>,
                 "Unknown exception occurred when starting WSWorkstation service\n");
    }
    return 1;
}

void CWendrel::RegisterOnline(KyDOF::ServerModule& server, KyTXTMap txt, const char* registerError,
                              const char* timeoutError)
{
    server.SetServiceName(hostId_);
    if (!KyDOF::BonjORB::Current()->RegisterService(server, txt))
        throw CDOFError(registerError);
    if (!server.WaitForState(KyDOF::ServerModule::kOnline, kOnlineWaitMilliseconds))
        throw CDOFError(timeoutError);
}

void CWendrel::Stop()
{
    pingTask_.Stop();
    if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current(); broker != nullptr) {
        service_->ReleaseHosts();
        broker->UnregisterService(service_->WorkstationServer());
        broker->UnregisterService(service_->ObserverServer());
    }
    KyDOF::BonjORB::Destroy();
}

std::vector<std::string> CWendrel::LocalNodeBrowsers()
{
    class GetNodeBrowsersFunctor : public KyDNSServices::IterateFunctor {
    public:
        explicit GetNodeBrowsersFunctor(const std::string& hostId) : hostId_(hostId) {}
        bool operator()(KyDOFServiceRecord& record) override
        {
            const std::string prefix = std::string(KyDOF::kNodeBrowserServiceType) + " ";
            const auto host = record.txt.find("Host_ID");
            if (record.instanceName.rfind(prefix, 0) == 0 && host != record.txt.end() && host->second == hostId_ &&
                std::find(names.begin(), names.end(), record.instanceName) == names.end())
                names.push_back(record.instanceName);
            return false;
        }
        std::vector<std::string> names;

    private:
        const std::string& hostId_;
    };
    GetNodeBrowsersFunctor functor(hostId_);
    KyDOF::BonjORB::Current()->IterateServices(functor);
    return functor.names;
}

void CWendrel::CallNodeCreatedForEachRegisteredLocalNode()
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    for (const std::string& name : LocalNodeBrowsers()) {
        KyDOF::ClientModule module(KyDOF::kNodeBrowserServiceType, name);
        if (!broker->AddClientModule(module))
            continue;
        if (!module.WaitForState(KyDOF::ClientModule::kOnline, kNodeWaitMilliseconds)) {
            broker->RemoveClientModule(module);
            continue;
        }
        IDOF_KyNodeBrowser browser;
        if (!module.BindInterface(browser, 0)) {
            broker->RemoveClientModule(module);
            continue;
        }
        tString host, application, version;
        uint64_t processId = 0;
        browser.GetNodeProcessInfo(host, application, version, processId);
        browser.Unbind();
        broker->RemoveClientModule(module);
        module.WaitForState(KyDOF::ClientModule::kShutdown, kNodeWaitMilliseconds);
        if (processId == 0) {
            // No answer: nothing is known of the node's process.
            QLS::Log(QLS::kTags<QLS::kError, kWSCategoryError>, "%s did not tell its process", name);
            continue;
        }
        service_->NodeCreated(name, host, application, version, processId);
    }
}
