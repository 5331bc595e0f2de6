// The per-user folder for the system's run-time files (single-instance locks,
// the programs' message sockets): $XDG_RUNTIME_DIR when set, else
// /tmp/dodoreze-<uid>, created readable by the user alone.
#pragma once

#include <string>

// The folder with a trailing '/', created when missing; empty when it
// cannot be made or is not a folder of the user's own.
std::string KyRuntimeFolder();
// True for a name that stays inside a folder when used as a file name: not
// empty, not "." or "..", and without '/', '\' or a zero byte.
bool KyIsPlainFileName(const std::string& name);
