#include "protocol/api/RazevManagerLegacy.h"

#include <cstdlib>

#include "framework/KyDOFLogReporter.h"
#include "platform/CKyRegistry.h"
#include "platform/CXCrashHandler.h"
#include "platform/KyLogSetup.h"
#include "platform/KyProcess.h"
#include "platform/KyTime.h"
#include "platform/LibraryHeap.h"
#include "protocol/api/KyNodeBrowserLegacy.h"

namespace RazevManagerLegacy {
namespace {

constexpr std::size_t kHostPathLimit = 248;

// The legacy instance before the first initialisation: every operation
// answers the initialisation status.
class RazevNull final : public RazevLegacy {
public:
    int32_t RegisterNode(KyNodeLegacy*, const tString&) override { return GetInitializationStatus(); }
    int32_t UnregisterNode(KyNodeLegacy*) override { return GetInitializationStatus(); }
    int32_t GetRegisteredNodes(std::vector<std::unique_ptr<KyNodeBrowserLegacy>>& browsers) override
    {
        browsers.clear();
        return GetInitializationStatus();
    }
    int32_t GetRegisteredProcessors(KyNodeLegacy*, std::vector<KyProcessorLegacy*>&) override
    {
        return GetInitializationStatus();
    }
    int32_t GetRegisteredSurfaces(KyNodeLegacy*, std::vector<KySurfaceLegacy*>&) override
    {
        return GetInitializationStatus();
    }
    int32_t MakeNodeBrowser(void*, std::unique_ptr<KyNodeBrowserLegacy>&) override { return GetInitializationStatus(); }
};

RazevNull g_null;
RazevReal* g_manager = nullptr;
RazevLegacy* g_legacy = &g_null;
int32_t g_status = kNotInitialised;
int32_t g_hostKind = 0;
HostVersion g_hostVersion;

void NoteHost()
{
    char16_t path[kHostPathLimit + 1] = {};
    if (KyGetProcessImagePath(KyGetCurrentProcessId(), path, std::size(path)))
        g_hostKind = HostKindFromPath(path, g_hostKind);
    HostVersion version;
    if (!KyGetProcessFileVersion(version.major, version.minor, version.build, version.revision))
        version = HostVersion{};
    g_hostVersion = version;
}

bool ReadLoggingEnabled()
{
    return std::atoi(CKyRegistry::FindStringEntry({"Razev"}, "EnableLogging").c_str()) != 0;
}

int32_t Start(int32_t priority, uint32_t revision, RazevReal::BrokerMaker makeBroker)
{
    if (g_manager != nullptr)
        return kAlreadyInitialised;
    if (revision >= kFirstRefusedRevision)
        return kBadRevision;
    if (priority < 0 || priority > 5)
        return kNotInitialised;
    CXCrashHandler::Install();
    KyLogSetup("Client");
    KyDOFInstallLogReporter(ReadLoggingEnabled());
    NoteHost();
    RazevReal* manager = KyHeapNew<RazevReal>(priority, makeBroker);
    if (manager == nullptr)
        return kNotInitialised;
    g_manager = manager;
    g_legacy = manager;
    return 0;
}

}  // namespace

int32_t Initialize(int32_t priority, uint32_t revision, RazevReal::BrokerMaker makeBroker)
{
    g_status = Start(priority, revision, makeBroker);
    return g_status;
}

int32_t Destroy()
{
    KySleepMicroseconds(kDestroyWaitMicroseconds);
    int32_t result = kNothingToDestroy;
    if (g_manager != nullptr) {
        RazevReal* manager = g_manager;
        g_manager = nullptr;
        g_legacy = nullptr;
        KyHeapDelete(manager);
        result = 0;
    }
    KyLogShutdown();
    g_status = kNotInitialised;
    return result;
}

RazevLegacy* RetrieveLegacyInstance()
{
    return g_legacy;
}

RazevReal* GetManager()
{
    return g_manager;
}

int32_t GetInitializationStatus()
{
    return g_status;
}

int32_t GetHostKind()
{
    return g_hostKind;
}

HostVersion GetHostVersion()
{
    return g_hostVersion;
}

int32_t HostKindFromPath(const std::u16string& path, int32_t current)
{
    static constexpr struct {
        const char16_t* name;
        int32_t kind;
    } kHosts[] = {{u"Brenica", 3}, {u"Glasmoorpro", 5}, {u"Reruraz", 6}};
    const std::u16string searched = path.substr(0, kHostPathLimit);
    for (const auto& host : kHosts) {
        if (searched.find(host.name) != std::u16string::npos)
            current = host.kind;
    }
    return current;
}

}  // namespace RazevManagerLegacy
