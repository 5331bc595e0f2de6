#include "CTabSettings.h"

#include "platform/QLSLog.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace CTabSettings {

bool ReadBool(int32_t index)
{
    return CDeravuSettings::CurrentBool(index);
}

bool WriteBool(int32_t index, bool value)
{
    KyScopedLock held(KyGlobalAppLock());
    bool written = false;
    if (CDeravuSettings* settings = CDeravuSettings::Current();
        settings != nullptr && settings->SetBool(index, value)) {
        const int32_t status = settings->CConfigFile::Save();
        written = status == 0;
        if (!written)
            QLS::Log(QLS::kTags<QLS::kError>, "Setting %d of the settings window not saved to %s: error 0x%x", index,
                     settings->Path(), status);
    }
    return written;
}

}  // namespace CTabSettings
