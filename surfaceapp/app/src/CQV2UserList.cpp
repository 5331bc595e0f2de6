#include <utility>

#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

std::unique_ptr<CQV2User>& CurrentUser()
{
    static std::unique_ptr<CQV2User> user;
    return user;
}

}  // namespace

CQV2User* CQV2UserList::Current()
{
    KyScopedLock held(KyGlobalAppLock());
    return CurrentUser().get();
}

void CQV2UserList::SetCurrent(std::unique_ptr<CQV2User> user)
{
    std::unique_ptr<CQV2User> previous;
    KyScopedLock held(KyGlobalAppLock());
    previous = std::exchange(CurrentUser(), std::move(user));
}

void CQV2UserList::Clear()
{
    SetCurrent(nullptr);
}
