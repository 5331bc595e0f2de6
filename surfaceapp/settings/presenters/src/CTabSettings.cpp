/*
 * Gives the settings window access by index to the current CDeravuSettings. The three write
 * functions share one template that sets the value and saves the file under the global application
 * lock, and they return true only if both succeed.
 */
#include "CTabSettings.h"

#include "platform/QLSLog.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace CTabSettings {

bool ReadBool(int32_t index)
{
    return CDeravuSettings::CurrentBool(index);
}

namespace {

// Stores through set and saves the file, under the global application lock.
template <typename Set>
bool Write(int32_t index, Set set)
{
    KyScopedLock held(KyGlobalAppLock());
    bool written = false;
    // Without settings, or when the setter returns false, nothing is saved and the result is
    // false.
    if (CDeravuSettings* settings = CDeravuSettings::Current(); settings != nullptr && set(*settings)) {
        // The qualified name calls the base class version directly, bypassing any override.
        const int32_t status = settings->CConfigFile::Save();
        written = status == 0;
        if (!written)
            QLS::Log(QLS::kTags<QLS::kError>, "Setting %d of the settings window not saved to %s: error 0x%x", index,
                     settings->Path(), status);
    }
    return written;
}

}  // namespace

int32_t ReadInt(int32_t index)
{
    return CDeravuSettings::CurrentInt(index);
}

float ReadFloat(int32_t index)
{
    // Stays 0 when there are no current settings.
    float value = 0;
    if (CDeravuSettings* settings = CDeravuSettings::Current())
        settings->GetFloat(index, value);
    return value;
}

bool WriteBool(int32_t index, bool value)
{
    // Capturing by reference is enough, as Write calls the setter before it returns.
    return Write(index, [&](CDeravuSettings& settings) { return settings.SetBool(index, value); });
}

bool WriteInt(int32_t index, int32_t value)
{
    return Write(index, [&](CDeravuSettings& settings) { return settings.SetInt(index, value); });
}

bool WriteFloat(int32_t index, float value)
{
    return Write(index, [&](CDeravuSettings& settings) { return settings.SetFloat(index, value); });
}

}  // namespace CTabSettings
