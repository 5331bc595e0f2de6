#include "CWheelModeCommandHostOfSurfaces.h"

#include "surfaceapp/controls/CControlsCommandHost.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/transport/TransportUnitPersonality.h"

namespace {

class WheelModeCommandHostOfSurfaces : public CControlsCommandHost {
public:
    void SelectTransportWheel(int32_t wheelType) override
    {
        SurfacePersonalityRegistry* registry = SurfacePersonalityRegistry::IfPresent();
        if (registry == nullptr)
            return;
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
        return found != nullptr ? found->GetName() : std::u16string();
    }
};

}  // namespace

std::shared_ptr<CWheelModeCommandHost> MakeWheelModeCommandHost()
{
    return std::make_shared<WheelModeCommandHostOfSurfaces>();
}
