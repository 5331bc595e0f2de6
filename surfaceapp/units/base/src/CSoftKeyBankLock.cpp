#include "surfaceapp/units/base/CSoftKeyBankLock.h"

#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/runtime/KyAppLock.h"

CSoftKeyBankLock::CSoftKeyBankLock(std::shared_ptr<CQVAppSetControlEntry> entry, uint32_t mode)
    : held_(KyGlobalAppLock()), entry_(std::move(entry)), mode_(mode)
{
    if (mode_ != kEdit || entry_ == nullptr)
        return;
    set_ = entry_->GetCommandSet(0);
    if (set_ != nullptr && set_->IsAttached()) {
        set_->Detach();
        suspended_ = true;
    }
}

CSoftKeyBankLock::~CSoftKeyBankLock()
{
    if (suspended_)
        set_->Attach();
}
