#include "dof_comm/IDOF_KyNodeLocal.h"

#include <algorithm>

#include "dof_comm/KyNodeService.h"
#include "framework/BonjORB.h"
#include "framework/KyDOFErrorReporter.h"

#define KYDOF_REPORT_SOURCE "dof_comm/IDOF_KyNodeLocal"

IDOF_KyNodeLocal::IDOF_KyNodeLocal(const std::string& instanceName)
    : IDOF_KyNodeLocal(instanceName, Clock::now() + std::chrono::milliseconds(kOnlineWaitMilliseconds))
{
    FinishConnect();
}

IDOF_KyNodeLocal::IDOF_KyNodeLocal(const std::string& instanceName, Clock::time_point onlineDeadline)
    : instanceName_(instanceName),
      module_(KyDOF::kNodeBrowserServiceType, instanceName),
      onlineDeadline_(onlineDeadline)
{
    StartConnect();
}

// The line numbers 53 and 58 belong to these two fixed reports: keep them.
void IDOF_KyNodeLocal::StartConnect()
{
    if (!KyDOF::BonjORB::Instance()->AddClientModule(module_))
        KYDOF_REPORT_AT(kError, 53, "IDOF_KyNodeLocal::IDOF_KyNodeLocal(): can't connect to nodeBrowserServiceType\n");
}

void IDOF_KyNodeLocal::FinishConnect()
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(onlineDeadline_ - Clock::now()).count();
    const auto wait = static_cast<int32_t>(std::clamp<int64_t>(left, 0, kOnlineWaitMilliseconds));
    if (!module_.WaitForState(KyDOF::ClientModule::kOnline, wait))
        KYDOF_REPORT_AT(kError, 58, "IDOF_KyNodeLocal::IDOF_KyNodeLocal(): timed out waiting to go online\n");
    module_.BindInterface(*this, 0);
}

IDOF_KyNodeLocal::~IDOF_KyNodeLocal()
{
    // A destructor cannot raise: a module the broker no longer held is
    // reported instead.
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    if (broker == nullptr || !broker->RemoveClientModule(module_))
        KYDOF_REPORT(kError, "Dis Connecting from node %s", instanceName_.c_str());
    Unbind();
}

#undef KYDOF_REPORT_SOURCE
