// The application manager's debug commands.
#include "DebugCommands.h"
#include "SwitchHierarchyDump.h"
#include "surfaceapp/app/CAppManager.h"

void CAppManager::DumpSwitchHierarchy(bool raw)
{
    SwitchHierarchyDump::DumpFocused(raw, SwitchHierarchyDump::Folder());
}

void CAppManager::ToggleRenderWindows()
{
    if (CSurfaceUnits* units = Units())
        DebugCommands::ToggleRenderWindows(units->MySurfaces());
}

void CAppManager::ReloadCurrentAppSet()
{
    DebugCommands::ReloadCommandSet(false);
}

void CAppManager::RestoreDefaultAppSet()
{
    DebugCommands::ReloadCommandSet(true);
}
