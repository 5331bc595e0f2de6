// Starting another program without waiting for it (posix_spawn), and
// reaping that child later by its pid alone: no waitpid(-1) and no SIGCHLD
// handler, so the host's own child handling stays untouched.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts path with argv {path, args...} and the process's environment; the
// child starts with no blocked signals, in workingFolder when one is given
// (else in this process's). Its pid, or -1 when none was made: the program
// could not be run, or the folder could not be entered.
pid_t KySpawnProgram(const std::string& path, const std::vector<std::string>& args = {},
                     const std::string& workingFolder = {});
// Reaps the child when it has ended; true when it is gone (reaped now, or
// not a child of ours).
bool KyReapChild(pid_t child);
