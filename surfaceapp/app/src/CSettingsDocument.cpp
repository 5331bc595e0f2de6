#include "surfaceapp/app/CSettingsDocument.h"

#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/runtime/KyAppLock.h"

CSettingsDocument::CSettingsDocument() : created_(CDeravuSettings::Instance()) {}

CSettingsDocument::~CSettingsDocument()
{
    CDeravuSettings::Release();
}

int32_t CSettingsDocument::Load()
{
    CDeravuSettings* settings = CDeravuSettings::Current();
    if (settings == nullptr)
        return created_;
    KyScopedLock held(KyGlobalAppLock());
    return settings->Load();
}

int32_t CSettingsDocument::Save()
{
    CDeravuSettings* settings = CDeravuSettings::Current();
    if (settings == nullptr)
        return created_;
    KyScopedLock held(KyGlobalAppLock());
    return settings->CConfigFile::Save();
}
