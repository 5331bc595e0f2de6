#include "DebugCommands.h"

#include <atomic>

#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace DebugCommands {

namespace {

std::atomic<bool> g_renderWindowsShown{false};

}  // namespace

bool ToggleRenderWindows(QV2SurfaceList& units)
{
    KyScopedLock held(units.GetLock());
    const bool shown = !g_renderWindowsShown.load();
    g_renderWindowsShown.store(shown);
    for (int i = units.Count() - 1; i >= 0; --i) {
        if (const std::shared_ptr<SurfaceInfo> unit = units.GetAt(i))
            unit->ShowRenderWindow(shown);
    }
    return shown;
}

bool RenderWindowsShown()
{
    return g_renderWindowsShown.load();
}

void ReloadCommandSet(bool factoryDefault)
{
    KyScopedLock held(KyGlobalAppLock());
    if (CQV2User* user = CQV2UserList::Current()) {
        if (!factoryDefault)
            user->ReloadFocusedAppSet();
        else if (!user->RevertFocusedAppSet())
            return;
    }
    NotifyAllWheelModeMonitors();
}

}  // namespace DebugCommands
