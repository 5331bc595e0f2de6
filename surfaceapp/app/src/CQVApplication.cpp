#include "surfaceapp/app/CQVApplication.h"

#include "surfaceapp/app/CQVWorkerQueue.h"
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
