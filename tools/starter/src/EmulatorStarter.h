// EmulatorStarter: what the starter does with each entry of the
// emulated-application table: "Calder" + its protocol, from the starter's
// folder, with the application name and the first port of its group.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/prefs/table/RazevAppTable.h"

struct EmulatorLaunch {
    enum Kind {
        // Start program with args.
        kStart,
        // Its ports name no group: nothing to give the program; left out.
        kSkip,
        // Its protocol is not a plain file name: it would name a program
        // outside the folder; a failed start.
        kRefuse,
    };
    Kind kind = kRefuse;
    // The program's file name, "Calder" + protocol.
    std::string program;
    // The application name, then the first port of the group, as text.
    std::vector<std::string> args;
};

// The launch of one complete entry.
EmulatorLaunch PlanEmulatorLaunch(const RazevAppEntry& entry);

// Starts each entry's program from folder (which ends with its separator)
// in table order, in that folder and without waiting for it; the first
// that cannot be started ends the run and those after it are not started.
// 0 when every program started (or there was none), 1 after a failure.
// Skipped entries are told on log.
int StartEmulators(const std::vector<RazevAppEntry>& table, const std::string& folder, std::FILE* log);
