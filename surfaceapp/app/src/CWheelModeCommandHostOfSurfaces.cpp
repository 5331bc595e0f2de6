/*
 * Answers the wheel-mode commands from the application's shared state: the surface lock table, the
 * personality registry, the focused node and the current user's command set. Whatever reads nodes
 * or the user's command set does so under the global application lock and hands back copies, so
 * callers hold no pointers into those trees. In the other direction, the constructor subscribes to
 * node events and forwards two kinds of them to the wheel mode monitors. When the manager, node,
 * user or function is absent, the answer is empty or false, or nothing is done.
 */
#include "CWheelModeCommandHostOfSurfaces.h"

#include "platform/KyText.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/controls/CControlsCommandHost.h"
#include "surfaceapp/model/CCustomWheelFunction.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/transport/TransportUnitPersonality.h"

namespace {

// The lock record the wheels follow: the transport group's.
constexpr int32_t kTransportGroup = 2;
constexpr int32_t kCommandSetApplied = 66;
// The surface index whose node's switches the function menu offers.
constexpr int32_t kMenuSurface = 3;

// The switch tree below node, records copied as they nest.
void CopySwitches(const CHierarchyNode& node, CWheelModeCommandHost::SwitchRecord& record)
{
    record.displayName = node.GetName();
    record.name = node.GetPath();
    record.flags = node.GetFlags();
    // Sized before the recursion, so the reference to each child record stays valid while its own
    // subtree is filled. Children keep the node's order.
    record.children.resize(node.GetChildCount());
    for (size_t i = 0; i < node.GetChildCount(); ++i)
        CopySwitches(*node.GetChild(i), record.children[i]);
}

// The current user's current command set's function of uid; empty without.
std::shared_ptr<CCustomWheelFunction> CurrentFunction(const std::u16string& uid)
{
    // The callers hold the global application lock across this call and their use of the function
    // it returns.
    CQV2User* user = CQV2UserList::Current();
    const auto document = user != nullptr ? user->GetCurrentAppSet() : nullptr;
    return document ? document->FindCustomWheelFunction(uid) : nullptr;
}

std::optional<CWheelModeApplication> ToWheelModeApplication(const CAppInfo& app)
{
    // A name or a process identifier is enough: an empty name with process 512 still gives an
    // application, while a host name alone gives none.
    if (app.application.empty() && app.processId == 0)
        return std::nullopt;
    return CWheelModeApplication{app.hostName, app.application, app.processId};
}

class WheelModeCommandHostOfSurfaces : public CControlsCommandHost {
public:
    WheelModeCommandHostOfSurfaces()
    {
        KyScopedLock held(KyGlobalAppLock());
        // The wheels bring back their application's mode when a command set
        // is applied or a surface lock changes.
        if (CKyNodeManager* manager = CKyNodeManager::Instance())
            nodeEvents_ = manager->ConnectNodeEvents([](int32_t surface, int32_t code, int32_t a, int32_t b) {
                if (code == kCommandSetApplied || code == CSurfaceLockTable::kLockChanged)
                    ForwardNodeEventToWheelModeMonitors(surface, code, a, b);
            });
    }

    bool IsTransportGroupLocked() override
    {
        tString host;
        tString application;
        int64_t processId = 0;
        // Just the returned state matters here; the three values are there because the call fills
        // them.
        return CSurfaceLockTable::Get().GetLockInfo(kTransportGroup, host, application, processId);
    }
    // The table answers the locked application, or the focused one.
    std::optional<CWheelModeApplication> CountingApplication() override
    {
        tString host;
        CAppInfo app;
        int64_t processId = 0;
        CSurfaceLockTable::Get().GetLockInfo(kTransportGroup, host, app.application, processId);
        // The host and process pass through locals because the table's types differ from those of
        // CAppInfo, which takes a narrow host name and an unsigned identifier.
        app.hostName = KyNarrowString(host);
        app.processId = static_cast<uint64_t>(processId);
        return ToWheelModeApplication(app);
    }
    void SelectTransportWheel(int32_t wheelType) override
    {
        SurfacePersonalityRegistry* registry = SurfacePersonalityRegistry::IfPresent();
        if (registry == nullptr)
            return;
        // The registry hands out the general personality type. The cast gives null both when none
        // is registered for the transport type and when it is of another class, and the choice is
        // then dropped.
        const auto transport = std::dynamic_pointer_cast<TransportUnitPersonality>(
            registry->GetPersonality(TransportUnitPersonality::kUnitType));
        if (transport != nullptr)
            transport->RememberFunction(wheelType);
    }
    std::u16string SwitchDisplayName(const std::u16string& name) override
    {
        KyScopedLock held(KyGlobalAppLock());
        CKyNodeManager* manager = CKyNodeManager::Instance();
        CKyNodeQV2* node = manager != nullptr ? manager->GetFocusedNode() : nullptr;
        const CHierarchyNode* found = node != nullptr ? node->SwitchHierarchy().FindByPath(name) : nullptr;
        // The name is copied into the result while the lock is held, so it stays valid if the
        // node's tree changes later. An unknown path and a missing node both give an empty string.
        return found != nullptr ? found->GetName() : std::u16string();
    }

    bool MenuSwitchTree(SwitchRecord& root) override
    {
        KyScopedLock held(KyGlobalAppLock());
        CKyNodeManager* manager = CKyNodeManager::Instance();
        CKyNodeQV2* node = manager != nullptr ? manager->GetNodeForSurface(kMenuSurface) : nullptr;
        // The record is left as the caller passed it when false is returned.
        if (node == nullptr)
            return false;
        CopySwitches(node->SwitchHierarchy(), root);
        return true;
    }
    std::vector<CustomFunction> CustomFunctions(int32_t wheelType) override
    {
        KyScopedLock held(KyGlobalAppLock());
        CQV2User* user = CQV2UserList::Current();
        const auto document = user != nullptr ? user->GetCurrentAppSet() : nullptr;
        if (!document)
            return {};
        std::vector<std::shared_ptr<CCustomWheelFunction>> functions;
        document->GetCustomWheelFunctions(wheelType, functions);
        std::vector<CustomFunction> listed;
        for (const auto& function : functions)
            listed.push_back({function->GetFunctionName(), function->GetUid()});
        return listed;
    }
    std::optional<std::u16string> CustomFunctionName(const std::u16string& uid) override
    {
        KyScopedLock held(KyGlobalAppLock());
        const auto function = CurrentFunction(uid);
        // An absent function gives no value, which the caller can tell apart from a function whose
        // name is empty.
        return function ? std::optional<std::u16string>(function->GetFunctionName()) : std::nullopt;
    }
    void LoadCustomFunctionKeys(uint32_t surfaceType, const std::u16string& uid) override
    {
        KyScopedLock held(KyGlobalAppLock());
        // The uid is looked up in the command set that is current now. One listed from an earlier
        // command set may no longer be found, and then no keys are loaded.
        if (const auto function = CurrentFunction(uid))
            function->LoadKeys(surfaceType);
    }

private:
    CNodeEventConnection nodeEvents_;
};

}  // namespace

std::shared_ptr<CWheelModeCommandHost> MakeWheelModeCommandHost()
{
    return std::make_shared<WheelModeCommandHostOfSurfaces>();
}
