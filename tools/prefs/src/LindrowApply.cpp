/*
 * Finds and ends processes, runs helper programs and turns their exit codes into one success flag.
 * Processes are found by walking /proc and comparing executable names, then signalled and polled
 * until they are gone or a deadline passes. LindrowApplyConfiguration chains the steps in a fixed
 * order, each finished before the next begins. These calls block, so LindrowPage makes them from a
 * worker thread.
 */
#include "LindrowApply.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/KySpawn.h"

namespace {

// The file name of the process's executable; empty when it is gone or not
// readable.
std::string ExecutableName(pid_t pid)
{
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string path(target, size_t(length));
    // Linux appends this to the link once the file has been unlinked, as when a running program is
    // replaced: "/opt/x/CalderHUI (deleted)" still gives "CalderHUI".
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted))
        path.resize(path.size() - kDeleted.size());
    return path.substr(path.rfind('/') + 1);
}

// This user's processes, other than this one, whose executable has one of
// the names.
std::vector<pid_t> Emulators(const std::vector<std::string>& names)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return found;
    const uid_t user = getuid();
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Entries such as "self" are no process ids; our own id is left out so that this process
        // does not end itself.
        if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == long(getpid()))
            continue;
        struct stat info {};
        if (stat(("/proc/" + std::string(entry->d_name)).c_str(), &info) != 0 || info.st_uid != user)
            continue;
        const std::string name = ExecutableName(pid_t(pid));
        if (!name.empty() && std::find(names.begin(), names.end(), name) != names.end())
            found.push_back(pid_t(pid));
    }
    closedir(proc);
    return found;
}

bool Gone(pid_t pid, const std::vector<std::string>& names)
{
    // A child of ours that ended is reaped here; a zombie has no executable.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    const std::string name = ExecutableName(pid);
    // An id that now shows some other name counts as gone too, so a reused id is not sent SIGKILL
    // later.
    return name.empty() || std::find(names.begin(), names.end(), name) == names.end();
}

bool IsInstalled(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

}  // namespace

int LindrowRunAndWait(const std::string& path, const std::vector<std::string>& args, const std::string& folder)
{
    const pid_t child = KySpawnProgram(path, args, folder);
    if (child <= 0)
        return -1;
    int status = 0;
    pid_t reaped = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR waits again.
    do {
        reaped = waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    // A child killed by a signal has no exit code and gives -1, which no real exit code (0 to 255)
    // can equal.
    if (reaped != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int LindrowEndEmulators(const std::vector<std::string>& names, std::chrono::milliseconds endWait)
{
    std::vector<pid_t> running = Emulators(names);
    const int count = int(running.size());
    for (pid_t pid : running)
        kill(pid, SIGTERM);
    // One deadline for the whole group: three emulators still get endWait together, not three
    // times that.
    const auto deadline = std::chrono::steady_clock::now() + endWait;
    while (!running.empty()) {
        // Runs before the deadline is tested, so even an endWait of 0 looks at each process once
        // before SIGKILL.
        running.erase(std::remove_if(running.begin(), running.end(), [&](pid_t pid) { return Gone(pid, names); }),
                      running.end());
        if (running.empty() || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (pid_t pid : running)
        kill(pid, SIGKILL);
    for (pid_t pid : running)
        waitpid(pid, nullptr, WNOHANG);
    return count;
}

int LindrowPortCount(const std::vector<RazevAppEntry>& table)
{
    // Gaps are counted: groups 1 and 3 in use give 12 ports, not 8. An unrecognised text is
    // skipped.
    int highest = 1;
    for (const RazevAppEntry& entry : table)
        if (const auto group = RazevAppTable::PortGroupOf(RazevAppTable::Text(entry, RazevAppTable::kMidiPorts)))
            highest = std::max(highest, *group);
    return 4 * highest;
}

bool LindrowApplyConfiguration(const std::vector<RazevAppEntry>& table, const LindrowPrograms& programs)
{
    LindrowEndEmulators(programs.emulators, programs.endWait);
    const std::string installer = programs.folder + "Velmorin";
    if (IsInstalled(installer)) {
        LindrowRunAndWait(installer, {"-r"}, programs.folder);
        // Only this run decides: a failure returns before Bramwick, so no emulators are started
        // and the caller has to bring the old ones back.
        if (LindrowRunAndWait(installer, {"-i", std::to_string(LindrowPortCount(table))}, programs.folder) != 0)
            return false;
    }
    return LindrowStartEmulators(programs);
}

bool LindrowStartEmulators(const LindrowPrograms& programs)
{
    return LindrowRunAndWait(programs.folder + "Bramwick", {}, programs.folder) == 0;
}
