#include "platform/KyRuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

std::string KyRuntimeFolder()
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        folder = runtime;
    } else {
        folder = "/tmp/dodoreze-" + std::to_string(getuid());
        mkdir(folder.c_str(), 0700);
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

bool KyIsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
