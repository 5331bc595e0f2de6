// CKyRegistry: the system's string settings, kept as registry values under
// HKEY_CURRENT_USER\Software\Dodoreze in the shared settings store
// (KySettingsStore). Numbers are stored as decimal text by the callers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CKyRegistry {
public:
    static constexpr uint32_t kFailed = 0xFFFFFFFFu;
    // Longest value that can be written (it is stored with a terminating zero
    // in 2047 bytes), and the most a read may occupy with that terminator.
    static constexpr std::size_t kMaxValueLength = 2046;
    static constexpr std::size_t kReadBufferSize = 2047;

    // Sets the value valueName of the key keyNames (below the maker's key),
    // creating the key and any missing keys above it. 0 or kFailed.
    static uint32_t AddStringEntry(const std::vector<std::string>& keyNames, const std::string& valueName,
                                   const std::string& value);
    // The value's text; empty when the key or value is missing, the value is
    // not a string, or it does not fit the read buffer.
    static std::string FindStringEntry(const std::vector<std::string>& keyNames, const std::string& valueName);
    // Deletes the value valueName of the key keyNames without creating the
    // key: 0 when the key exists, whether or not it held the value; kFailed
    // when it does not, or when the deletion could not be written.
    static uint32_t DeleteStringEntry(const std::vector<std::string>& keyNames, const std::string& valueName);
    // The string values of the key keyNames as (name, text), in the store's
    // order of names; a value too long for the read buffer is left out, as
    // one that cannot be read. Empty when the key is missing.
    static std::vector<std::pair<std::string, std::string>> StringEntries(const std::vector<std::string>& keyNames);
    // Deletes the key keyNames with all its values: 0 when it is gone (or
    // was not there), kFailed when the deletion could not be written.
    static uint32_t DeleteKey(const std::vector<std::string>& keyNames);

    // The same through a "/"-separated setting path: all parts but the last
    // name keys, the last names the value.
    static uint32_t SetString(const std::string& path, const std::string& value);
    // Reads the path; when the result is empty returns defaultValue and, with
    // writeDefault, stores it.
    static std::string GetString(const std::string& path, const std::string& defaultValue, bool writeDefault);
    static std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                 bool writeDefault);

    // Whether the key exists below HKEY_CURRENT_USER: path ("a\\b") below the
    // maker's key when belowMaker is set, else directly below the root.
    static bool KeyExists(const std::string& path, bool belowMaker);
    // The full key below HKEY_CURRENT_USER: Software\Dodoreze\<keyNames...>.
    static std::string FullKeyPath(const std::vector<std::string>& keyNames);
};
