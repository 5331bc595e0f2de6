/*
 * Builds one key path under a fixed base key for each request and reads or edits the string values
 * there through the shared settings store. Readers load the store's data into a local object and
 * look in that, while writers make their change inside an Update callback whose return value says
 * whether there is anything to write. The class keeps no state between calls. The functions taking
 * a "/" path split it and end in AddStringEntry and FindStringEntry.
 */
#include "platform/CKyRegistry.h"

#include "platform/KyPathText.h"
#include "platform/KySettingsStore.h"
#include "platform/PlatformLog.h"

namespace {

constexpr KySettingsRoot kRoot = KySettingsRoot::CurrentUser;

// A setting path split into its key names and its value name.
struct SettingAddress {
    // Empty when the path has a single part; the value then sits directly in the base key.
    std::vector<std::string> keyNames;
    std::string valueName;
};

// "a/b/c" gives the key names a and b and the value name c. Fails only when the split yields no
// parts.
bool SplitSettingPath(const std::string& path, SettingAddress& address)
{
    address.keyNames = KySplitText(path, "/");
    if (address.keyNames.empty())
        return false;
    // The text must be moved out before pop_back destroys the element that holds it.
    address.valueName = std::move(address.keyNames.back());
    address.keyNames.pop_back();
    return true;
}

}  // namespace

std::string CKyRegistry::FullKeyPath(const std::vector<std::string>& keyNames)
{
    std::string path = "Software\\Dodoreze";
    // The separator is added only when names follow, so an empty list gives the base key itself
    // without a trailing backslash.
    if (!keyNames.empty()) {
        path += '\\';
        KyJoinRegistryPath(keyNames, path);
    }
    return path;
}

uint32_t CKyRegistry::AddStringEntry(const std::vector<std::string>& keyNames, const std::string& valueName,
                                     const std::string& value)
{
    // A value of 2046 bytes passes and, with its terminator, just fills the 2047 bytes
    // FindStringEntry accepts; 2047 bytes are refused here.
    if (value.size() > kMaxValueLength) {
        KyPlatformLogError("CKyRegistry::AddStringEntry value string too long");
        return kFailed;
    }
    const std::string keyPath = FullKeyPath(keyNames);
    // Set only once the callback runs, so the log can tell an unreachable key from a failed write.
    bool opened = false;
    const bool stored =
        KySettingsData::IsValidKeyPath(keyPath) && KySettingsStore::Current().Update([&](KySettingsData& data) {
            opened = true;
            // The value is replaced whole, name spelling included.
            KySettingsValues& values = data.CreateKey(kRoot, keyPath);
            // A map's emplace leaves an existing entry alone, so without this erase the old value
            // would stay.
            values.erase(valueName);
            values.emplace(valueName, KySettingsValue{true, value});
            return true;
        });
    if (stored)
        return 0;
    const char* failure =
        opened ? "CKyRegistry::AddStringEntry failed to set value" : "CKyRegistry::AddStringEntry failed to get a key";
    KyPlatformLogError("%s", failure);
    return kFailed;
}

std::string CKyRegistry::FindStringEntry(const std::vector<std::string>& keyNames, const std::string& valueName)
{
    const std::string keyPath = FullKeyPath(keyNames);
    KySettingsData data;
    if (!KySettingsData::IsValidKeyPath(keyPath) || !KySettingsStore::Current().Load(data) ||
        !data.KeyExists(kRoot, keyPath)) {
        KyPlatformLogError("CKyRegistry::FindStringEntry failed to get a key on path %s", keyPath.c_str());
        return {};
    }
    // A key that exists but has no values object reads as empty, without a log entry.
    const KySettingsValues* values = data.FindKey(kRoot, keyPath);
    if (!values)
        return {};
    const auto it = values->find(valueName);
    // A missing value, or one too large for the read buffer, reads as empty.
    if (it == values->end() || it->second.data.size() + 1 > kReadBufferSize)
        return {};
    // Tested after the size, so an oversized value of another type returns empty without this
    // message.
    if (!it->second.isString) {
        KyPlatformLogError("CKyRegistry::FindStringEntry bad data type");
        return {};
    }
    // The text ends at its first zero byte, as a C string does.
    const std::string& text = it->second.data;
    // Without a zero byte find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\0'));
}

uint32_t CKyRegistry::DeleteStringEntry(const std::vector<std::string>& keyNames, const std::string& valueName)
{
    const std::string keyPath = FullKeyPath(keyNames);
    bool opened = false;
    bool erased = false;
    const bool written =
        KySettingsData::IsValidKeyPath(keyPath) && KySettingsStore::Current().Update([&](KySettingsData& data) {
            // Checked first because CreateKey below would otherwise add the missing key.
            if (!data.KeyExists(kRoot, keyPath))
                return false;
            opened = true;
            // Nothing is written when the value was not there.
            erased = data.CreateKey(kRoot, keyPath).erase(valueName) > 0;
            return erased;
        });
    // Succeeds if the value was erased and written, or if the key held no such value. An erase
    // that could not be written fails.
    if (opened && (written || !erased))
        return 0;
    KyPlatformLogError("CKyRegistry::DeleteStringEntry failed on path %s", keyPath.c_str());
    return kFailed;
}

std::vector<std::pair<std::string, std::string>> CKyRegistry::StringEntries(const std::vector<std::string>& keyNames)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string keyPath = FullKeyPath(keyNames);
    KySettingsData data;
    if (!KySettingsData::IsValidKeyPath(keyPath) || !KySettingsStore::Current().Load(data))
        return entries;
    const KySettingsValues* values = data.FindKey(kRoot, keyPath);
    if (values == nullptr)
        return entries;
    for (const auto& [name, value] : *values) {
        if (!value.isString || value.data.size() + 1 > kReadBufferSize)
            continue;
        entries.emplace_back(name, value.data.substr(0, value.data.find('\0')));
    }
    return entries;
}

uint32_t CKyRegistry::DeleteKey(const std::vector<std::string>& keyNames)
{
    const std::string keyPath = FullKeyPath(keyNames);
    bool present = false;
    const bool written =
        KySettingsData::IsValidKeyPath(keyPath) && KySettingsStore::Current().Update([&](KySettingsData& data) {
            present = data.KeyExists(kRoot, keyPath);
            if (present)
                data.RemoveKey(kRoot, keyPath);
            return present;
        });
    // The path is tested again because present is also false for an invalid path, which must not
    // pass for an absent key.
    if (written || (!present && KySettingsData::IsValidKeyPath(keyPath)))
        return 0;
    KyPlatformLogError("CKyRegistry::DeleteKey failed on path %s", keyPath.c_str());
    return kFailed;
}

bool CKyRegistry::KeyExists(const std::string& path, bool belowMaker)
{
    // An invalid path or a failed load gives the same false as a missing key.
    const std::string keyPath = belowMaker ? FullKeyPath({path}) : path;
    KySettingsData data;
    return KySettingsData::IsValidKeyPath(keyPath) && KySettingsStore::Current().Load(data) &&
           data.KeyExists(kRoot, keyPath);
}

uint32_t CKyRegistry::SetString(const std::string& path, const std::string& value)
{
    SettingAddress address;
    if (!SplitSettingPath(path, address)) {
        KyPlatformLogError("CKyRegistry::AddStringEntry failed to get a key");
        return kFailed;
    }
    return AddStringEntry(address.keyNames, address.valueName, value);
}

// An empty result stands for every failed read as well as a stored empty string. With writeDefault
// the default therefore also replaces a stored value of another type or one too long to read. The
// default is returned even if storing it fails.
std::string CKyRegistry::GetString(const std::string& path, const std::string& defaultValue, bool writeDefault)
{
    SettingAddress address;
    std::string value;
    if (SplitSettingPath(path, address))
        value = FindStringEntry(address.keyNames, address.valueName);
    if (!value.empty())
        return value;
    if (writeDefault)
        SetString(path, defaultValue);
    return defaultValue;
}

std::string CKyRegistry::GetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                   bool writeDefault)
{
    // Only the last "/" part names the value, so section "a/b" with key "c" reads value c of key
    // a\b.
    return GetString(section + "/" + key, defaultValue, writeDefault);
}
