#include "protocol/api/RazevManagerLegacy.h"

#include <cstdio>
#include <cstdlib>

#include "framework/KyDOFLogReporter.h"
#include "platform/CKyRegistry.h"
#include "platform/CXCrashHandler.h"
#include "platform/KyLogSetup.h"
#include "platform/KyProcess.h"
#include "platform/KyTime.h"
#include "platform/LibraryHeap.h"
#include "platform/QLSLog.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/core/KyStatus.h"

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
int32_t g_status = KyStatus::kNotInitialized;
DeleterCallback g_deleter = nullptr;

// The log outputs in force before the client's first own output.
struct SavedOutput {
    QLS::OutputCallback plain = nullptr;
    QLS::StructuredOutputCallback structured = nullptr;
    int32_t selector = 0;  // 0 plain, 1 structured
    bool Exists() const { return plain != nullptr || structured != nullptr; }
};
SavedOutput g_savedOutput;

const std::vector<std::string> kRazevKey{"Razev"};

// The API categories this library logs in, named where nobody named them.
constexpr struct {
    int tag;
    const char* name;
} kCategories[] = {
    {20, "Razev public API"}, {24, "Razev public callbacks"}, {26, "Razev internal attributes"}, {57, "Razev DOF"}};
constexpr int kApiCategory = 20;
constexpr int kCallbackCategory = 24;

void NoteHost()
{
    int32_t kind = KyHostKind();
    char16_t path[kHostPathLimit + 1] = {};
    if (KyGetProcessImagePath(KyGetCurrentProcessId(), path, std::size(path)))
        kind = HostKindFromPath(path, kind);
    HostVersion version;
    if (!KyGetProcessFileVersion(version.major, version.minor, version.build, version.revision))
        version = HostVersion{};
    KyNoteHostProgram(kind, version);
}

int ReadRazevNumber(const char* name)
{
    return std::atoi(CKyRegistry::FindStringEntry(kRazevKey, name).c_str());
}

// With "EnableLogging" not 0: makes sure logging runs, sizes the per-thread
// buffers made from now on, names and enables the API categories and turns
// the API flag on. The transport's reports are logged only then.
void SetUpApiLogging()
{
    const bool enabled = ReadRazevNumber("EnableLogging") != 0;
    if (enabled) {
        QLS::Start();
        const int bufferSize = ReadRazevNumber("LogContextBufferSize");
        if (QLS::CLogManager* manager = QLS::CLogManager::Instance(); manager != nullptr && bufferSize > 0)
            manager->SetBufferSize(bufferSize);
        for (const auto& category : kCategories) {
            if (QLS::CLogManager::GetTagName(category.tag).empty())
                QLS::CLogManager::SetTagName(category.tag, category.name);
        }
        QLS::CLogManager::SetTagEnabled(kApiCategory, true);
        QLS::CLogManager::SetTagEnabled(kCallbackCategory, true);
        QLS::SetEnabled(true);
    }
    KyDOFInstallLogReporter(enabled);
}

void SaveOutputOnce()
{
    if (g_savedOutput.Exists())
        return;
    g_savedOutput.plain = QLS::CLogManager::GetOutputCallback();
    g_savedOutput.structured = QLS::CLogManager::GetStructuredOutputCallback();
    g_savedOutput.selector = QLS::CLogManager::IsStructuredOutput() ? 1 : 0;
}

// Reinstalls the saved output of the saved kind; what it replaced, as a bare
// function address (either kind), or null when nothing is restored.
void (*RestoreOutput(bool& restored))()
{
    restored = g_savedOutput.Exists() && (g_savedOutput.selector == 0 || g_savedOutput.selector == 1);
    if (!restored)
        return nullptr;
    if (g_savedOutput.selector == 1)
        return reinterpret_cast<void (*)()>(QLS::CLogManager::SetStructuredOutputCallback(g_savedOutput.structured));
    return reinterpret_cast<void (*)()>(QLS::CLogManager::SetOutputCallback(g_savedOutput.plain));
}

int32_t Start(int32_t priority, uint32_t revision, RazevReal::BrokerMaker makeBroker)
{
    if (g_manager != nullptr)
        return KyStatus::kAlreadyInitialized;
    if (revision >= kFirstRefusedRevision)
        return KyStatus::kBadRevision;
    if (priority < 0 || priority > 5)
        return KyStatus::kNotInitialized;
    CXCrashHandler::Install();
    KyLogSetup("Client");
    SetUpApiLogging();
    KyApiCall log(KyApiTags::kManager, "%s",
                  "enum tERR __cdecl RazevManagerLegacy::Initialize(enum tThreadPriority,unsigned long)");
    NoteHost();
    RazevReal* manager = KyHeapNew<RazevReal>(priority, makeBroker);
    if (manager == nullptr)
        return KyStatus::kNotInitialized;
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
    int32_t result = KyStatus::kNotRunning;
    {
        KyApiCall log(KyApiTags::kManager, "%s", "enum tERR __cdecl RazevManagerLegacy::Destroy(void)");
        if (g_manager != nullptr) {
            RazevReal* manager = g_manager;
            g_manager = nullptr;
            g_legacy = nullptr;
            KyHeapDelete(manager);
            result = 0;
        }
    }
    KyLogShutdown();
    g_status = KyStatus::kNotInitialized;
    g_deleter = nullptr;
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

int32_t GetVersionInfo(tString& text, int32_t& build, uint32_t& major, uint32_t& minor, uint32_t& sub)
{
    std::string version = "Razev ";
    const uint32_t parts[] = {kVersionMajor, kVersionMinor, kVersionSub};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%u", parts[i]);
        if (i > 0)
            version += '.';
        version += number;
    }
    text.assign(version.begin(), version.end());  // plain ASCII
    build = kVersionBuild;
    major = kVersionMajor;
    minor = kVersionMinor;
    sub = kVersionSub;
    return 0;
}

QLS::OutputCallback SetQLSOutputCallback(QLS::OutputCallback callback)
{
    if (callback != nullptr) {
        SaveOutputOnce();
        return QLS::CLogManager::SetOutputCallback(callback);
    }
    bool restored = false;
    void (*replaced)() = RestoreOutput(restored);
    return restored ? reinterpret_cast<QLS::OutputCallback>(replaced) : g_savedOutput.plain;
}

QLS::StructuredOutputCallback SetQLSStructuredOutputCallback(QLS::StructuredOutputCallback callback)
{
    if (callback != nullptr) {
        SaveOutputOnce();
        return QLS::CLogManager::SetStructuredOutputCallback(callback);
    }
    bool restored = false;
    void (*replaced)() = RestoreOutput(restored);
    return restored ? reinterpret_cast<QLS::StructuredOutputCallback>(replaced) : g_savedOutput.structured;
}

void SetApiLoggingEnabled(int32_t flag)
{
    QLS::SetEnabled(flag != 0);
}

int32_t RegisterDeleterCallback(DeleterCallback callback)
{
    g_deleter = callback;
    return 0;
}

void CallDeleter(void* clientWrapper, int32_t kind)
{
    if (DeleterCallback deleter = g_deleter)
        deleter(clientWrapper, kind);
}

int32_t GetHostKind()
{
    return KyHostKind();
}

HostVersion GetHostVersion()
{
    return KyHostFileVersion();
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
