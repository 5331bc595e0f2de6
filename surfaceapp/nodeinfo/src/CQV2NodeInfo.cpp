#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyAppLock.h"

CQV2NodeInfo::CQV2NodeInfo()
{
    Refresh();
}

void CQV2NodeInfo::Refresh()
{
    KyScopedLock held(KyGlobalAppLock());
    nodes_ = CKyNodeManager::Instance();
}

bool CQV2NodeInfo::HasNodeManager()
{
    // The manager read before may have gone since, and another taken its
    // place: the accessor follows the one that exists now.
    Refresh();
    return nodes_ != nullptr;
}

std::shared_ptr<CQV2SurfaceSection> CQV2NodeInfo::BankSection(int32_t index)
{
    if (index < 0 || index >= kBankSectionCount)
        return nullptr;
    CQV2Surface* root = CQV2Surface::Current();
    return root != nullptr ? root->GetFirstSectionOfType(kBankSectionKinds[size_t(index)]) : nullptr;
}

int32_t CQV2NodeInfo::GetSectionBank(int32_t index)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!HasNodeManager())
        return 0;
    const std::shared_ptr<CQV2SurfaceSection> section = BankSection(index);
    return section != nullptr ? section->GetCurrentBank() : 0;
}

void CQV2NodeInfo::SetSectionBank(int32_t index, int32_t bank, int32_t mode)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!HasNodeManager())
        return;
    if (const std::shared_ptr<CQV2SurfaceSection> section = BankSection(index))
        section->SelectBank(bank, mode);
}
