#include "surfaceapp/app/CQVApplication.h"

#include "surfaceapp/app/CQVWorkerQueue.h"
#include "surfaceapp/app/CWorkstationContext.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/runtime/KyAppLock.h"

std::unique_ptr<QVWorkQueue> CQVApplication::StartWorker(const std::string& name)
{
    return std::make_unique<CQVWorkerQueue>(name);
}

KyLock& CQVApplication::GlobalLock()
{
    return KyGlobalAppLock();
}

bool CQVApplication::ReadSetting(int32_t entry, bool& value)
{
    CDeravuSettings* settings = CDeravuSettings::Current();
    return settings != nullptr && settings->GetBool(entry, value);
}

void CQVApplication::SetCurrentWorkstation(QVWorkstationContext* bound)
{
    KyScopedLock global(KyGlobalAppLock());
    // The binding keys workstations by their service; the key commands find
    // the current one by its identifier, in a context of its own.
    const std::string hostId = bound != nullptr ? workstations_.HostIdOf(bound->InstanceId()) : std::string();
    if (!hostId.empty())
        CWorkstationContext::ConnectWorkstation(hostId);
    CWorkstationContext::SetCurrentWorkstation(hostId);
}
