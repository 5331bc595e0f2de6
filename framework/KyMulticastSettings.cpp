/*
 * Looks up each setting as text in the program's ini file, then in the settings store, then falls
 * back to the caller's default. The text getters are thin wrappers around that lookup, while the
 * batched meter port is also checked and converted to a number. Nothing is cached here, so every
 * call looks again.
 */
#include "framework/KyMulticastSettings.h"

#include "platform/CKyRegistry.h"
#include "platform/KyIniFile.h"
#include "platform/KyProgramFolder.h"

namespace {

constexpr const char* kIniFileName = "Tolvar.ini";
constexpr const char16_t* kIniFileNameWide = u"Tolvar.ini";
constexpr const char* kIniSection = "Multicast";
constexpr const char* kStoreKey = "Razev/Multicast/";

}  // namespace

std::string KyGetMulticastSetting(const std::string& name, const std::string& defaultValue)
{
    std::string value;
    if (KyFileExistsInProgramFolder(kIniFileNameWide))
        KyReadIniString(kIniFileName, kIniSection, name, value);
    // Empty text counts as not set at each step, so an entry left blank in the ini file still
    // falls through to the store.
    if (value.empty())
        value = CKyRegistry::GetString(kStoreKey + name, "", false);
    if (value.empty())
        value = defaultValue;
    return value;
}

#define KY_MULTICAST_SETTING(function, name, defaultValue) \
    std::string function()                                 \
    {                                                      \
        return KyGetMulticastSetting(name, defaultValue);  \
    }
KY_MULTICAST_SETTING(KyGetMetersGroup, "RazevMeters", "224.1.239.43")
KY_MULTICAST_SETTING(KyGetMetersPort, "RazevMetersPort", "4246")
KY_MULTICAST_SETTING(KyGetControlsGroup, "RazevControls", "224.1.239.42")
KY_MULTICAST_SETTING(KyGetControlsPort, "RazevControlsPort", "4245")
#undef KY_MULTICAST_SETTING

uint16_t KyGetBatchedMetersPort()
{
    constexpr uint16_t kDefault = 10001;
    const std::string text = KyGetMulticastSetting("RazevBatchedMetersPort", "");
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return kDefault;
    // At most five digits get here, so std::stoul cannot throw; 0 and values such as 70000 are
    // caught by the range check.
    const unsigned long port = std::stoul(text);
    return port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : kDefault;
}
