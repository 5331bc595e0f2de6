#include "surfaceapp/personalities/WheelSensitivity.h"

#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"

namespace {

// "WheelSensMode": true while the wheels use the global sensitivities.
constexpr int32_t kSettingWheelSensMode = 51;

}  // namespace

float WheelSensitivitySetting(int32_t wheel)
{
    CDeravuSettings* settings = CDeravuSettings::Current();
    if (settings == nullptr)
        return 0.0f;
    bool global = true;
    settings->GetBool(kSettingWheelSensMode, global);
    tString application;
    if (!global)
        if (CKyNodeManager* nodes = CKyNodeManager::Instance())
            if (CKyNodeQV2* focused = nodes->GetFocusedNode())
                application = focused->Identity().application;
    return settings->GetByName(application, wheel);
}
