#include "CSurfaceLockHostOfService.h"

#include "platform/KyText.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/service/include/DOF_QV2.h"

void CSurfaceLockHostOfService::GetFocusedAppInfo(CAppInfo& app)
{
    service_.GetFocusedAppInfo(app);
}

std::string CSurfaceLockHostOfService::GetBoundInstanceID()
{
    return network_.GetBoundInstanceID();
}

std::string CSurfaceLockHostOfService::GetFocusedNodeName()
{
    tString name;
    CQV2NodeInfo().GetNodeName(name, CQV2NodeInfo::kFocusedNode);
    return KyNarrowString(name);
}

bool CSurfaceLockHostOfService::SectionHasUnit(int32_t index)
{
    KyScopedLock global(KyGlobalAppLock());
    CQV2Surface* root = CQV2Surface::Current();
    const auto section = root != nullptr ? root->GetSection(index) : nullptr;
    tControlAddress address;
    return section != nullptr && section->GetHardwareAddress(address);
}

void CSurfaceLockHostOfService::LoadCommandSet(const CAppInfo& app)
{
    KyScopedLock global(KyGlobalAppLock());
    if (CQV2User* user = CQV2UserList::Current())
        user->LoadAndApplyAppSet(app, CQV2User::kAllSurfaces, CQV2User::kLoadPosted);
}
