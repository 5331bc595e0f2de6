/*
 * Looks up a wheel's sensitivity, under the focused node's application when the global mode is
 * off, and gives 0 without settings.
 */
#include "surfaceapp/units/base/WheelSensitivity.h"

#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"

float WheelSensitivitySetting(int32_t wheel)
{
    CDeravuSettings* settings = CDeravuSettings::Current();
    if (settings == nullptr)
        return 0.0f;
    bool global = true;
    settings->GetBool(CDeravuSettings::kWheelSensMode, global);
    // Stays empty in global mode or without a focused node.
    tString application;
    if (!global)
        if (CKyNodeManager* nodes = CKyNodeManager::Instance())
            if (CKyNodeQV2* focused = nodes->GetFocusedNode())
                application = focused->Identity().application;
    return settings->GetByName(application, wheel);
}
