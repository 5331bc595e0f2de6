/*
 * Looks through the numeric entries of /proc and compares the base name behind each one's exe link
 * with the name given, ending at the first match.
 */
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "CKWVXpApp.h"

bool IsProcessRunning(const std::string& name)
{
    DIR* folder = opendir("/proc");
    if (folder == nullptr)
        return false;
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(folder);
        if (entry == nullptr)
            break;
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        char path[4096];
        const std::string link = std::string("/proc/") + entry->d_name + "/exe";
        const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
        if (length <= 0)
            continue;  // ended meanwhile, or not ours to look at
        // readlink adds no terminating null, so the string is built from the returned length;
        // "/usr/bin/sleep" is then compared as "sleep".
        std::string program(path, static_cast<size_t>(length));
        const size_t slash = program.rfind('/');
        found = program.substr(slash == std::string::npos ? 0 : slash + 1) == name;
    }
    closedir(folder);
    return found;
}
