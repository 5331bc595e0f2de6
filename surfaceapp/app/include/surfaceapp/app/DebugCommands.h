// The commands of the main window's debug menu and of the soft-key pages
// that are not the switch hierarchy dump: the render windows of the units
// in use, shown and hidden together, and the reload of the command set.
#pragma once

class QV2SurfaceList;

namespace DebugCommands {

// Inverts the process-wide show-render-windows flag (false at start) under
// the list's lock and passes it to every unit of the list, last to first.
// The new flag.
bool ToggleRenderWindows(QV2SurfaceList& units);
bool RenderWindowsShown();

// After the command set was reloaded: under the global application lock
// every wheel-mode monitor tells its listeners the mode it shows.
void AfterCommandSetReload();

}  // namespace DebugCommands
