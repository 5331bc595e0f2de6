#include "protocol/model/KyWorkstationClient.h"

#include <utility>

#include "platform/KyProgramFolder.h"
#include "platform/KySpawn.h"
#include "platform/QLSLog.h"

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
    if (!KyReapChild(child))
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
    return KySpawnProgram(path);
}
