#include "surfaceapp/app/CServiceApplication.h"

#include "CServiceWorkerQueue.h"
#include "CWorkstationContext.h"
#include "InputRouting.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/inputfilter/CInputFilter.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/service/include/DOF_QV2.h"

// The network service reads its preferences from these entries of the table.
static_assert(DOF_QV2::kAttenWhenSelectEntry == CDeravuSettings::kAttenWhenSelect);
static_assert(DOF_QV2::kSelectWhenAttenEntry == CDeravuSettings::kSelectWhenAtten);
static_assert(DOF_QV2::kSelectViaTouchEntry == CDeravuSettings::kSelectViaTouch);
static_assert(DOF_QV2::kWrapAroundBankingEntry == CDeravuSettings::kWrapAroundBanking);
static_assert(DOF_QV2::kUnifiedBankingEntry == CDeravuSettings::kUnifiedBanking);

std::unique_ptr<QVWorkQueue> CServiceApplication::StartWorker(const std::string& name)
{
    return std::make_unique<CServiceWorkerQueue>(name);
}

KyLock& CServiceApplication::GlobalLock()
{
    return KyGlobalAppLock();
}

bool CServiceApplication::ReadSetting(int32_t entry, bool& value)
{
    CDeravuSettings* settings = CDeravuSettings::Current();
    return settings != nullptr && settings->GetBool(entry, value);
}

void CServiceApplication::SetCurrentWorkstation(QVWorkstationContext* bound)
{
    KyScopedLock global(KyGlobalAppLock());
    // The binding keys workstations by their service; the key commands find
    // the current one by its identifier, in a context of its own.
    const std::string hostId = bound != nullptr ? workstations_.HostIdOf(bound->InstanceId()) : std::string();
    if (!hostId.empty())
        CWorkstationContext::ConnectWorkstation(hostId);
    CWorkstationContext::SetCurrentWorkstation(hostId);
}

void CServiceApplication::RouteInput(QVWorkstationContext* workstation, bool local)
{
    KyScopedLock global(KyGlobalAppLock());
    InputFilter::CInputFilter* filter = PublishedInputFilter();
    if (filter == nullptr)
        return;
    // The injector of the workstation's registry context: the one the local
    // injector is, when the workstation is this computer's own.
    const std::string hostId =
        workstation != nullptr ? workstations_.HostIdOf(workstation->InstanceId()) : std::string();
    std::shared_ptr<CInjector> injector;
    uint32_t revision = 0;
    if (!hostId.empty()) {
        if (!CWorkstationContext::FindContext(hostId).IsContextConnected())
            CWorkstationContext::ConnectWorkstation(hostId);
        const CWorkstationContext& context = CWorkstationContext::FindContext(hostId);
        injector = context.Injector();
        revision = static_cast<uint32_t>(context.RemoteKind());
    }
    filter->BorrowInjector(injector, revision);
    filter->SetLocalControl(local);
}
