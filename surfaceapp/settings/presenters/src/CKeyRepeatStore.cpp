/*
 * Copies repeat, delay and frequency between a control entry and the plain Stored record, holding
 * the global application lock for the copy. Without an entry, reading gives a default record and
 * writing does nothing.
 */
#include "surfaceapp/settings/presenters/CKeyRepeatStore.h"

#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/runtime/KyAppLock.h"

CRepeatSettingsRules::Stored CControlEntryRepeatStore::Read()
{
    CRepeatSettingsRules::Stored settings;
    if (entry_ == nullptr)
        return settings;
    KyScopedLock held(KyGlobalAppLock());
    settings.enabled = entry_->GetRepeat();
    settings.period = entry_->GetFrequency();
    settings.delay = entry_->GetDelay();
    return settings;
}

void CControlEntryRepeatStore::Write(const CRepeatSettingsRules::Stored& settings)
{
    if (entry_ == nullptr)
        return;
    KyScopedLock held(KyGlobalAppLock());
    entry_->SetRepeat(settings.enabled);
    entry_->SetDelay(settings.delay);
    entry_->SetFrequency(settings.period);
    // Marked after the three setters and under the same lock.
    entry_->MarkModified();
}
