// The commands of the main window's debug menu and of the soft-key pages
// that are not the switch hierarchy dump: the render windows of the units
// in use, shown and hidden together, and the reload of the command set or
// its restore to the factory default.
#pragma once

class QV2SurfaceList;

namespace DebugCommands {

// Inverts the process-wide show-render-windows flag (false at start) under
// the list's lock and passes it to every unit of the list, last to first.
// The new flag.
bool ToggleRenderWindows(QV2SurfaceList& units);
bool RenderWindowsShown();

// Under the global application lock: the command-set manager reloads the
// focused application's set, or with factoryDefault deletes the user's saved
// file of it and reloads (nothing when there is no such file); then every
// wheel-mode monitor tells its listeners the mode it shows.
void ReloadCommandSet(bool factoryDefault);

}  // namespace DebugCommands
