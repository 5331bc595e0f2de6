/*
 * Writes and removes the library's registration from three tables of rows. Substituted fills the
 * ids and the module path into a row's texts, and KeyPath puts its key under the classes root.
 * Write and Remove handle one table in one store update; KivaslinkRegister and KivaslinkUnregister
 * chain them and stop at the first result other than S_OK.
 */
#include "KivaslinkRegistration.h"

#include <cstdio>
#include <vector>

namespace {

// One row of a script: a key, and a value of it unless `value` is null
// (the key alone). "" names the key's default value.
struct KeyRow {
    const char* key;
    const char* value;
    // Read only when `value` is set, so a row for the key alone may leave this null too.
    const char* data;
};

// %APPID%, %CLSID% and %MODULE% in the texts stand for their values.
const std::vector<KeyRow> kAppIdScript = {
    {"AppID\\%APPID%", "", "Kivaslink"},
    {"AppID\\Kivaslink.DLL", "AppID", "%APPID%"},
};

// Two rows may name the same key, as InprocServer32 does for its default value and its
// ThreadingModel. %MODULE% stands only in data, not in a key, and Remove relies on that.
const std::vector<KeyRow> kClassScript = {
    {"Kivaslink.RwKIVASRazev.1", "", "RwKIVASRazev Class"},
    {"Kivaslink.RwKIVASRazev.1\\CLSID", "", "%CLSID%"},
    {"Kivaslink.RwKIVASRazev", "", "RwKIVASRazev Class"},
    {"Kivaslink.RwKIVASRazev\\CLSID", "", "%CLSID%"},
    {"Kivaslink.RwKIVASRazev\\CurVer", "", "Kivaslink.RwKIVASRazev.1"},
    {"CLSID\\%CLSID%", "", "RwKIVASRazev Class"},
    {"CLSID\\%CLSID%", "AppID", "%APPID%"},
    {"CLSID\\%CLSID%\\ProgID", "", "Kivaslink.RwKIVASRazev.1"},
    {"CLSID\\%CLSID%\\VersionIndependentProgID", "", "Kivaslink.RwKIVASRazev"},
    {"CLSID\\%CLSID%\\Programmable", nullptr, nullptr},
    {"CLSID\\%CLSID%\\InprocServer32", "", "%MODULE%"},
    {"CLSID\\%CLSID%\\InprocServer32", "ThreadingModel", "Apartment"},
    {"CLSID\\%CLSID%\\TypeLib", "", "%LIBID%"},
};

const std::vector<KeyRow> kTypeLibraryScript = {
    {"TypeLib\\%LIBID%\\1.0", "", "Kivaslink 1.0 Type Library"},
};

std::string Substituted(const char* text, const std::string& modulePath)
{
    std::string out = text;
    const std::pair<const char*, std::string> names[] = {{"%APPID%", KivasGuidText(AppID_Kivaslink)},
                                                         {"%CLSID%", KivasGuidText(CLSID_RwKIVASRazev)},
                                                         {"%LIBID%", KivasGuidText(LIBID_KivaslinkLib)},
                                                         {"%MODULE%", modulePath}};
    // The module path comes last, so a %CLSID% inside a folder name would stay as it is.
    for (const auto& [name, value] : names) {
        // The search goes on behind the inserted text, so a value that holds its own name cannot
        // loop. In "CLSID\%CLSID%\ProgID" the name is found at 6, its 7 characters give way to 38,
        // and the next search starts at 44.
        for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + value.size()))
            out.replace(at, std::string(name).size(), value);
    }
    return out;
}

std::string KeyPath(const KeyRow& row, const std::string& modulePath)
{
    return std::string(kKivaslinkClassesRoot) + "\\" + Substituted(row.key, modulePath);
}

HRESULT Write(const KySettingsStore& store, const std::vector<KeyRow>& script, const std::string& modulePath,
              HRESULT failure)
{
    const bool written = store.Update([&](KySettingsData& data) {
        // Keys of the script are rewritten whole.
        for (const KeyRow& row : script)
            data.RemoveKey(KySettingsRoot::LocalMachine, KeyPath(row, modulePath));
        // A second pass, after all the removals: removing and writing row by row would wipe the
        // default value of InprocServer32 when its ThreadingModel row comes.
        for (const KeyRow& row : script) {
            KySettingsValues& values = data.CreateKey(KySettingsRoot::LocalMachine, KeyPath(row, modulePath));
            if (row.value != nullptr)
                values[row.value] = KySettingsValue{true, Substituted(row.data, modulePath)};
        }
        return true;
    });
    return written ? S_OK : failure;
}

HRESULT Remove(const KySettingsStore& store, const std::vector<KeyRow>& script, HRESULT failure)
{
    const bool written = store.Update([&](KySettingsData& data) {
        // An empty path will do, since no key holds %MODULE%. For a key named by two rows, the
        // second call finds it already gone.
        for (const KeyRow& row : script)
            data.RemoveKey(KySettingsRoot::LocalMachine, KeyPath(row, std::string()));
        return true;
    });
    return written ? S_OK : failure;
}

}  // namespace

std::string KivasGuidText(const GUID& guid)
{
    // 2 braces, 32 digits and 4 hyphens make 38 characters, and one more ends the string.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1, guid.data2,
                  guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                  guid.data4[6], guid.data4[7]);
    return text;
}

HRESULT KivaslinkRegister(const KySettingsStore& store, const std::string& modulePath)
{
    // Each step is an update of its own: if the class step fails, the application id's keys stay
    // written.
    HRESULT result = Write(store, kAppIdScript, modulePath, SELFREG_E_CLASS);
    if (result == S_OK)
        result = Write(store, kClassScript, modulePath, SELFREG_E_CLASS);
    if (result == S_OK)
        result = Write(store, kTypeLibraryScript, modulePath, SELFREG_E_TYPELIB);
    return result;
}

HRESULT KivaslinkUnregister(const KySettingsStore& store)
{
    HRESULT result = Remove(store, kClassScript, SELFREG_E_CLASS);
    if (result == S_OK)
        result = Remove(store, kTypeLibraryScript, SELFREG_E_TYPELIB);
    if (result == S_OK)
        result = Remove(store, kAppIdScript, SELFREG_E_CLASS);
    return result;
}
