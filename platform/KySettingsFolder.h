// The folders shared by every program of the system: the configuration
// folder (the settings store and the application data) and the state folder
// (log files).
#pragma once

#include <string>

// $DODOREZE_HOME when set and not empty, else $XDG_CONFIG_HOME/Dodoreze, else
// ~/.config/Dodoreze (home from $HOME, else the password database). Empty
// when no home folder can be found. Read anew on every call.
std::string KyGetSettingsFolder();

// $XDG_STATE_HOME/Dodoreze when XDG_STATE_HOME is an absolute path, else
// ~/.local/state/Dodoreze; empty when no home folder can be found. Read anew
// on every call; the folder is not created.
std::string KyGetStateFolder();
