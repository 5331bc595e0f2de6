#include "protocol/api/KyWorkstationClient.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/KyProgramFolder.h"
#include "platform/QLSLog.h"

extern char** environ;

KyWorkstationClient& KyWorkstationClient::Process()
{
    // Never destroyed: a registration may run while the process exits.
    static auto* instance = new KyWorkstationClient(ProgramBesideThisCode(), &KyWorkstationClient::Spawn);
    return *instance;
}

KyWorkstationClient::KyWorkstationClient(std::string program, Spawner spawner)
    : program_(std::move(program)), spawner_(std::move(spawner))
{}

void KyWorkstationClient::StartOnce()
{
    // One exchange decides which registration starts the program, however
    // many run at once.
    if (started_.exchange(true, std::memory_order_acq_rel)) {
        Reap();
        return;
    }
    if (program_.empty())
        return;
    const pid_t child = spawner_(program_);
    if (child > 0)
        child_.store(child, std::memory_order_release);
    else
        QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: workstation client %s not started", program_);
}

bool KyWorkstationClient::Reap()
{
    const pid_t child = child_.load(std::memory_order_acquire);
    if (child <= 0)
        return true;
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(child, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return false;  // still running
    // Reaped now, or already gone (another reaper won the race, or the host
    // reaped it): either way it is no child of ours any more.
    pid_t expected = child;
    child_.compare_exchange_strong(expected, -1, std::memory_order_acq_rel);
    return true;
}

std::string KyWorkstationClient::ProgramBesideThisCode()
{
    const std::string folder = KyGetModuleFolderPath();
    return folder.empty() ? std::string() : folder + kProgramName;
}

pid_t KyWorkstationClient::Spawn(const std::string& path)
{
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    char* argv[] = {name.data(), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, name.data(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    return child;
}
