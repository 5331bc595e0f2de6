// LindrowApply: what applying a changed table runs, each program waited
// for: the running emulator programs ended, the virtual MIDI ports set up
// again by the installer Velmorin where it is installed, then Bramwick,
// which starts the emulators of the stored table.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tools/prefs/table/RazevAppTable.h"

struct LindrowPrograms {
    // The folder of Velmorin and Bramwick, ending with its separator.
    std::string folder;
    // The emulator programs' executable names.
    std::vector<std::string> emulators = {"CalderHUI", "CalderMackieControl"};
    // How long an emulator has to end after SIGTERM before SIGKILL.
    std::chrono::milliseconds endWait{2000};
};

// Runs path with args in folder and waits for it, however long it takes:
// its exit code, or -1 when it could not be started or did not exit.
int LindrowRunAndWait(const std::string& path, const std::vector<std::string>& args, const std::string& folder);

// Ends this user's processes whose executable (not their command line)
// has one of the names: SIGTERM, then SIGKILL for those still there after
// endWait. How many there were.
int LindrowEndEmulators(const std::vector<std::string>& names, std::chrono::milliseconds endWait);

// The ports the installer sets up: four for each group up to the highest
// an entry uses, four when none does.
int LindrowPortCount(const std::vector<RazevAppEntry>& table);

// Ends the emulators, runs Velmorin "-r" (its result ignored) and "-i n"
// when it is installed (the bridge makes its own ports here, so without it
// the ports count as done), then Bramwick. True when the installer and
// Bramwick both exited with 0.
bool LindrowApplyConfiguration(const std::vector<RazevAppEntry>& table, const LindrowPrograms& programs);
// Runs Bramwick alone: the stored table's emulators started again. True
// when it exited with 0.
bool LindrowStartEmulators(const LindrowPrograms& programs);
