// The library manager's bookkeeping of the nodes of this process: putting a
// node on the network and taking it off again, telling this machine's node
// observer about both, and making browsers of the nodes DNS-SD shows.
#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "framework/BonjORB.h"
#include "framework/KyDOFLogReporter.h"
#include "platform/KyPureCallHandler.h"
#include "platform/KyText.h"
#include "platform/KyTime.h"
#include "platform/QLSLog.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/RazevReal.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/RazevCrashHandlers.h"
#include "protocol/model/RazevNodeObservers.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

constexpr uint8_t kPublicApiCategory = 20;
constexpr const char* kNodeBrowserPrefix = "RAZEV_Node_Browser";
// Emulator programs that start before the workstation client and wait for
// its observer: 1000 tries, 100 ms apart.
constexpr const char* kObserverWaitingPrograms[] = {"CalderMackieControl", "CalderHUI"};
constexpr int kObserverTries = 1000;
constexpr int32_t kObserverRetryMicroseconds = 100000;

constexpr const char* kRegisterSignature =
    "enum tERR __cdecl RazevReal::RegisterNode(class KyNodeLegacy *,const class tKyString &)";
constexpr const char* kMakeBrowserSignature =
    "enum tERR __cdecl RazevReal::MakeNodeBrowser(void *,class KyNodeBrowserLegacy *&)";

// The walk that lists every discovered node-browser service.
class GetNodeBrowsersFunctor : public KyDNSServices::IterateFunctor {
public:
    bool operator()(KyDOFServiceRecord& record) override
    {
        const std::string prefix = kNodeBrowserPrefix;
        if (record.instanceName.compare(0, prefix.size(), prefix) == 0 && !record.instanceName.empty())
            names.push_back(record.instanceName);
        return false;
    }
    std::vector<std::string> names;
};

void WaitForObserver(const std::string& hostId)
{
    for (int attempt = 0; attempt < kObserverTries; ++attempt) {
        if (RazevNodeObservers::FindNodeObserver(hostId))
            return;
        KySleepMicroseconds(kObserverRetryMicroseconds);
    }
}

}  // namespace

int32_t RazevReal::RegisterNode(KyNodeLegacy* node, const tString& applicationName)
{
    QLS::Log(QLS::kTags<QLS::kUltraVerbose, kPublicApiCategory>, "%s node = %x, appName = \"%S\"", kRegisterSignature,
             static_cast<const void*>(node), applicationName.c_str());
    KySetPureCallHandler(&RazevPureCallHandler);
    // A node registered twice would be published again under a new name
    // before the duplicate is seen, cutting its peers off: look first.
    const auto listed = [node](const NodeRecord& record) { return record.node == node; };
    if (node == nullptr || std::any_of(m_nodes.begin(), m_nodes.end(), listed)) {
        QLS::Log(QLS::kTags<QLS::kError, kPublicApiCategory>, "%sRazevReal::RegisterNode: node already registered",
                 kRegisterSignature);
        QLS::Log(QLS::kTags<QLS::kError>, "RazevReal::RegisterNode: exception occurred while registering node");
        return KyStatus::kNoObject;
    }
    try {
        DOF_KyAppNode& appNode = node->GetAppNode();
        // A node that is not published cannot be found: the caller hears of
        // it, with the cause in the log.
        if (appNode.RegisterInstance(m_nodeThreadPriority) != 0) {
            KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
            const bool reachable = broker != nullptr && broker->Services().IsDaemonReachable();
            QLS::Log(QLS::kTags<QLS::kError, kPublicApiCategory>, "RazevReal::RegisterNode: node not published: %s",
                     reachable ? "DNS-SD did not confirm its registration"
                               : "no DNS-SD daemon reachable (the daemon or the system bus is not running)");
            return KyStatus::kNoObject;
        }

        const std::string hostId = RazevNodeObservers::MakeHostId();
        const KyDOF::KyNodeProcessInfo process = KyDOF::KyNodeProcessInfo::OfThisProcess();
        const std::string executable = KyNarrowString(process.process);
        std::string name = executable;
        if (!applicationName.empty()) {
            for (const char* program : kObserverWaitingPrograms) {
                if (executable == program)
                    WaitForObserver(hostId);
            }
            name = KyNarrowString(applicationName);
        }
        m_nodes.push_back({node, name});

        const std::string instanceId = appNode.GetInstanceName();
        QLS::Log(QLS::kTags<QLS::kUltraVerbose, kPublicApiCategory>,
                 "%sRazevReal::RegisterNode: looking for observer with instance ID %s", kRegisterSignature,
                 instanceId.c_str());
        if (RazevNodeObservers::NotifyNodeCreated(hostId, instanceId, process.host, KyWideString(name), process.version,
                                                  process.processId))
            QLS::Log(QLS::kTags<QLS::kUltraVerbose, kPublicApiCategory>, "%sRazevReal::RegisterNode: found observer",
                     kRegisterSignature);
        else
            QLS::Log(QLS::kTags<QLS::kUltraVerbose, kPublicApiCategory>,
                     "%sRazevReal::RegisterNode: observer not found", kRegisterSignature);
        return 0;
    } catch (const std::exception&) {
        QLS::Log(QLS::kTags<QLS::kError>, "RazevReal::RegisterNode: exception occurred while registering node");
        return KyStatus::kNoObject;
    }
}

int32_t RazevReal::UnregisterNode(KyNodeLegacy* node)
{
    const auto found =
        std::find_if(m_nodes.begin(), m_nodes.end(), [node](const NodeRecord& record) { return record.node == node; });
    if (found == m_nodes.end()) {
        QLS::Log(QLS::kTags<QLS::kInfo>, "tried to unregister node we didn't register");
        return 0;
    }
    m_nodes.erase(found);
    try {
        DOF_KyAppNode& appNode = node->GetAppNode();
        // Taken before the shutdown withdraws the service.
        const std::string instanceId = appNode.GetInstanceName();
        appNode.ShutDown();
        const KyDOF::KyNodeProcessInfo process = KyDOF::KyNodeProcessInfo::OfThisProcess();
        RazevNodeObservers::NotifyNodeDestroyed(RazevNodeObservers::MakeHostId(), instanceId, process.host,
                                                process.process, process.processId);
    } catch (const std::exception&) {
        QLS::Log(QLS::kTags<QLS::kError>, "exception occurred while unregistering service");
    }
    return 0;
}

int32_t RazevReal::GetRegisteredNodes(std::vector<std::unique_ptr<KyNodeBrowserLegacy>>& browsers)
{
    browsers.clear();
    try {
        GetNodeBrowsersFunctor search;
        if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
            broker->IterateServices(search);
        // Every node is looked for at once, all within one wait.
        const auto deadline =
            IDOF_KyNodeLocal::Clock::now() + std::chrono::milliseconds(IDOF_KyNodeLocal::kOnlineWaitMilliseconds);
        std::vector<std::shared_ptr<IDOF_KyNodeLocal>> proxies;
        for (const std::string& name : search.names)
            proxies.push_back(std::make_shared<IDOF_KyNodeLocal>(name, deadline));
        for (auto& proxy : proxies) {
            proxy->FinishConnect();
            browsers.push_back(std::make_unique<KyNodeBrowserLegacy>(std::move(proxy)));
        }
    } catch (const std::exception&) {
        QLS::Log(QLS::kTags<QLS::kError>, "Exception  creating node browser");
    }
    return 0;
}

int32_t RazevReal::MakeNodeBrowser(void* serviceName, std::unique_ptr<KyNodeBrowserLegacy>& browser)
{
    QLS::Log(QLS::kTags<QLS::kInfo, kKyDOFLogCategory>, "Creating client module in make node browser");
    if (serviceName == nullptr)
        return KyStatus::kNotFound;
    try {
        auto proxy = std::make_shared<IDOF_KyNodeLocal>(*static_cast<const std::string*>(serviceName));
        QLS::Log(QLS::kTags<QLS::kInfo, kKyDOFLogCategory>, "Success creating client module in make node browser");
        browser = std::make_unique<KyNodeBrowserLegacy>(std::move(proxy));
        QLS::Log(QLS::kTags<QLS::kUltraVerbose>, "%s nodeBrowser = %x ", kMakeBrowserSignature,
                 static_cast<const void*>(browser.get()));
        QLS::Log(QLS::kTags<QLS::kInfo>, "Success creating node browser");
        return 0;
    } catch (const std::exception&) {
        QLS::Log(QLS::kTags<QLS::kError>, "Exception  creating node browser");
        return KyStatus::kNotFound;
    }
}
