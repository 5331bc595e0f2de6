// Bramwick: starts the emulator program of every complete entry of the
// emulated-application table, in slot order, and exits without waiting for
// them: 0 when all started (or there was none), 1 when one could not be
// started (those after it are not). It takes no arguments.
#include <cstdio>

#include "EmulatorStarter.h"
#include "platform/KyProgramFolder.h"
#include "platform/KyVersionNote.h"

KY_PROGRAM_VERSION(1, 0, 0, 0);

int main()
{
    return StartEmulators(RazevAppTable::Load(), KyGetProgramFolderPath(), stderr);
}
