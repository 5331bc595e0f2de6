#include "CSoftKeyAppSetStoreOfUser.h"

#include "platform/KyLock.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// The manager's pointer is held under the global lock, under which it ends.
class CSoftKeyAppSetStoreOfUser final : public CSoftKeyAppSetStore {
public:
    std::shared_ptr<CQVAppSet> CurrentAppSet() override
    {
        KyScopedLock held(KyGlobalAppLock());
        CQV2User* user = CQV2UserList::Current();
        return user != nullptr ? user->GetCurrentAppSet() : nullptr;
    }
    bool SaveCurrentAppSet() override
    {
        KyScopedLock held(KyGlobalAppLock());
        CQV2User* user = CQV2UserList::Current();
        return user != nullptr && user->SaveCurrentAppSet();
    }
    std::string IconFolder() override { return CQV2User::GetIconFolder(); }
    uint32_t DefaultTransportKeyColour() override { return CQV2User::kDefaultTransportKeyColour; }
};

}  // namespace

std::shared_ptr<CSoftKeyAppSetStore> MakeSoftKeyAppSetStore()
{
    return std::make_shared<CSoftKeyAppSetStoreOfUser>();
}
