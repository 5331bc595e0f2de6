/*
 * Turns table entries into running programs, one after another in table order. StartEmulators has
 * PlanEmulatorLaunch decide on each entry and then acts on the answer; planning itself starts and
 * logs nothing. A skipped entry lets the run go on, while a refused one or a failed spawn returns
 * 1 at once and leaves the programs already started running.
 */
#include "EmulatorStarter.h"

#include "platform/KyRuntimeFolder.h"
#include "platform/KySpawn.h"

EmulatorLaunch PlanEmulatorLaunch(const RazevAppEntry& entry)
{
    EmulatorLaunch launch;
    const std::string protocol = RazevAppTable::Text(entry, RazevAppTable::kProtocol);
    launch.program = "Calder" + protocol;
    // Both names are checked because the prefix can hide a bad protocol: ".." becomes "Calder..",
    // which no longer means the parent folder. This comes before the ports, so an entry wrong in
    // both is refused, not skipped.
    if (!KyIsPlainFileName(protocol) || !KyIsPlainFileName(launch.program)) {
        launch.kind = EmulatorLaunch::kRefuse;
        return launch;
    }
    const auto group = RazevAppTable::PortGroupOf(RazevAppTable::Text(entry, RazevAppTable::kMidiPorts));
    if (!group) {
        launch.kind = EmulatorLaunch::kSkip;
        return launch;
    }
    launch.kind = EmulatorLaunch::kStart;
    // Ports "9-12" are group 3, whose first port is passed as "9".
    launch.args = {RazevAppTable::Text(entry, RazevAppTable::kApplicationName),
                   std::to_string(RazevAppTable::FirstPortOfGroup(*group))};
    return launch;
}

int StartEmulators(const std::vector<RazevAppEntry>& table, const std::string& folder, std::FILE* log)
{
    for (const RazevAppEntry& entry : table) {
        const EmulatorLaunch launch = PlanEmulatorLaunch(entry);
        const std::string name = RazevAppTable::Text(entry, RazevAppTable::kApplicationName);
        switch (launch.kind) {
            case EmulatorLaunch::kSkip:
                std::fprintf(log, "Bramwick: \"%s\" not started: MIDI Ports \"%s\" names no port group\n", name.c_str(),
                             RazevAppTable::Text(entry, RazevAppTable::kMidiPorts).c_str());
                continue;
            case EmulatorLaunch::kRefuse:
                std::fprintf(log, "Bramwick: \"%s\" not started: protocol \"%s\" names no program\n", name.c_str(),
                             RazevAppTable::Text(entry, RazevAppTable::kProtocol).c_str());
                return 1;
            case EmulatorLaunch::kStart:
                break;
        }
        // The folder is tested just for entries to be started, so an empty table succeeds without
        // one. It must end with its separator, as the name is simply appended.
        if (folder.empty() || KySpawnProgram(folder + launch.program, launch.args, folder) < 0)
            return 1;
    }
    return 0;
}
