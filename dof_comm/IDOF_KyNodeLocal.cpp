#include "dof_comm/IDOF_KyNodeLocal.h"

#include "dof_comm/KyNodeService.h"
#include "framework/BonjORB.h"
#include "framework/KyDOFErrorReporter.h"

namespace {
constexpr const char* kSource = "dof_comm/IDOF_KyNodeLocal";
}

IDOF_KyNodeLocal::IDOF_KyNodeLocal(const std::string& instanceName)
    : instanceName_(instanceName), module_(KyDOF::kNodeBrowserServiceType, instanceName)
{
    if (!KyDOF::BonjORB::Instance()->AddClientModule(module_))
        KyDOFErrorReporter(2, kSource, 53,
                           "IDOF_KyNodeLocal::IDOF_KyNodeLocal(): can't connect to nodeBrowserServiceType\n");
    if (!module_.WaitForState(KyDOF::ClientModule::kOnline, kOnlineWaitMilliseconds))
        KyDOFErrorReporter(2, kSource, 58, "IDOF_KyNodeLocal::IDOF_KyNodeLocal(): timed out waiting to go online\n");
    module_.BindInterface(*this, 0);
}

IDOF_KyNodeLocal::~IDOF_KyNodeLocal()
{
    // A destructor cannot raise: a module the broker no longer held is
    // reported instead.
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    if (broker == nullptr || !broker->RemoveClientModule(module_))
        KyDOFErrorReporter(2, kSource, __LINE__, "Dis Connecting from node %s", instanceName_.c_str());
    Unbind();
}
