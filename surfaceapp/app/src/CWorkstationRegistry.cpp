// The process's registry of workstation contexts, one per workstation
// identifier in the order they were registered, and the current workstation.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "CWorkstationContext.h"
#include "InputRouting.h"
#include "dof_comm/KyNodeService.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

struct Registry {
    std::vector<std::unique_ptr<CWorkstationContext>> contexts;
    // Not connected, no identifier, a null injector: what a look-up of an
    // unregistered workstation finds.
    CWorkstationContext defaultContext{std::string(), false};
    // No current workstation while empty.
    std::optional<tString> current;
};

// Used under the global application lock.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

CWorkstationContext* Registered(const tString& hostId)
{
    for (const auto& context : TheRegistry().contexts) {
        if (context->GetHostId() == hostId)
            return context.get();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<CInjector> CWorkstationContext::CWSKeyContext::GetInjector() const
{
    KyScopedLock global(KyGlobalAppLock());
    const std::optional<tString>& current = TheRegistry().current;
    return FindContextW(current ? *current : tString()).Injector();
}

CWorkstationContext& CWorkstationContext::FindContext(const std::string& hostId)
{
    KyScopedLock global(KyGlobalAppLock());
    CWorkstationContext* found = Registered(KyWideString(hostId));
    return found != nullptr ? *found : TheRegistry().defaultContext;
}

CWorkstationContext& CWorkstationContext::FindContextW(const tString& hostId)
{
    return FindContext(KyNarrowString(hostId));
}

bool CWorkstationContext::ConnectWorkstation(const std::string& hostId)
{
    KyScopedLock global(KyGlobalAppLock());
    if (CWorkstationContext* found = Registered(KyWideString(hostId))) {
        if (found->connected_) {
            QLS::Log(QLS::kTags<QLS::kInfo>, "re-trying workstation and is connected wsID %s", hostId);
            return true;
        }
        if (!found->Connect())
            return false;
        // The slots still hold the injector it had before.
        if (TheRegistry().current == found->GetHostId())
            SetCurrentWorkstationInjector(found->Injector());
        if (hostId == KyDOF::KyHostId())
            ShareLocalInjector(found->Injector());
        return true;
    }
    auto context = std::make_unique<CWorkstationContext>(hostId, true);
    const bool connected = context->connected_;
    TheRegistry().contexts.push_back(std::move(context));
    return connected;
}

void CWorkstationContext::RemoveWorkstation(const std::string& hostId)
{
    KyScopedLock global(KyGlobalAppLock());
    auto& contexts = TheRegistry().contexts;
    const tString key = KyWideString(hostId);
    const auto found = std::find_if(contexts.begin(), contexts.end(),
                                    [&](const auto& context) { return context->GetHostId() == key; });
    if (found != contexts.end())
        contexts.erase(found);
}

bool CWorkstationContext::ProbeWorkstation(const std::string& hostId)
{
    KyScopedLock global(KyGlobalAppLock());
    if (CWorkstationContext* found = Registered(KyWideString(hostId))) {
        if (found->IsConnected() != 0 || found->connected_)
            return true;
        if (!found->Connect())
            return false;
        found->Disconnect();
        return true;
    }
    CWorkstationContext probe(hostId, true);
    const bool connected = probe.connected_;
    probe.Disconnect();
    return connected;
}

void CWorkstationContext::NextWorkstationName(const tString& current, std::string& next,
                                              const std::string& currentNarrow)
{
    KyScopedLock global(KyGlobalAppLock());
    next.clear();
    const auto& contexts = TheRegistry().contexts;
    if (current.empty() || contexts.empty())
        return;
    const tString key = KyWideString(currentNarrow);
    size_t following = 0;  // the first, when the current one is not registered
    for (size_t i = 0; i < contexts.size(); ++i) {
        if (contexts[i]->GetHostId() == key) {
            following = (i + 1) % contexts.size();
            break;
        }
    }
    const std::string candidate = KyNarrowString(contexts[following]->GetHostId());
    if (candidate != currentNarrow)
        next = candidate;
}

void CWorkstationContext::SetCurrentWorkstation(const std::string& hostId)
{
    KyScopedLock global(KyGlobalAppLock());
    Registry& registry = TheRegistry();
    if (hostId.empty())
        registry.current.reset();
    else
        registry.current = KyWideString(hostId);
    SetCurrentWorkstationInjector(FindContext(hostId).Injector());
}

tString CWorkstationContext::CurrentWorkstation()
{
    KyScopedLock global(KyGlobalAppLock());
    const std::optional<tString>& current = TheRegistry().current;
    return current ? *current : tString();
}

void CWorkstationContext::ClearAll()
{
    KyScopedLock global(KyGlobalAppLock());
    Registry& registry = TheRegistry();
    registry.contexts.clear();
    registry.current.reset();
    SetCurrentWorkstationInjector(nullptr);
}
