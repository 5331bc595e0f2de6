#include "platform/KySettingsFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

std::string KyGetSettingsFolder()
{
    std::string folder = Environment("DODOREZE_HOME");
    if (!folder.empty())
        return folder;
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return config + "/Dodoreze";
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return home + "/.config/Dodoreze";
}

std::string KyGetStateFolder()
{
    // As for the settings, a relative XDG_STATE_HOME is ignored.
    const std::string state = Environment("XDG_STATE_HOME");
    if (!state.empty() && state.front() == '/')
        return state + "/Dodoreze";
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return home + "/.local/state/Dodoreze";
}
