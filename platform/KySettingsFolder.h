// The configuration folder shared by every program of the system: the
// settings store lives there, and so does the application data.
#pragma once

#include <string>

// $DODOREZE_HOME when set and not empty, else $XDG_CONFIG_HOME/Dodoreze, else
// ~/.config/Dodoreze (home from $HOME, else the password database). Empty
// when no home folder can be found. Read anew on every call.
std::string KyGetSettingsFolder();
