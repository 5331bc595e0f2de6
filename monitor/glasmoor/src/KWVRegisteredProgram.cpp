/*
 * Looks a program up by name under the App Paths key of the settings store and starts the file its
 * "Path" value gives.
 */
#include "CKWVXpApp.h"
#include "platform/KySettingsStore.h"
#include "platform/KySpawn.h"

bool StartRegisteredProgram(pid_t& process, const std::string& name)
{
    process = -1;
    KySettingsData data;
    // A backslash separates keys, so a name holding one would lead the lookup away from a direct
    // child of App Paths.
    if (name.empty() || name.find('\\') != std::string::npos || !KySettingsStore::Current().Load(data))
        return false;
    const KySettingsValues* values =
        data.FindKey(KySettingsRoot::LocalMachine, "software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name);
    if (values == nullptr)
        return false;
    const auto found = values->find("Path");
    if (found == values->end() || !found->second.isString || found->second.data.empty() ||
        found->second.data.size() > 520)
        return false;
    process = KySpawnProgram(found->second.data);
    return process > 0;
}
