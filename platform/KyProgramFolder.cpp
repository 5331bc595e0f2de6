#include "platform/KyProgramFolder.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/KyPath.h"
#include "platform/KyText.h"

namespace {

std::string ExecutablePath()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);  // cut: try again with more room
    }
}

}  // namespace

std::string KyFolderOfPath(const std::string& path)
{
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string KyGetProgramFolderPath()
{
    return KyFolderOfPath(ExecutablePath());
}

std::string KyGetModuleFolderPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&KyGetModuleFolderPath), &info) == 0 || !info.dli_fname)
        return {};
    // dli_fname is the name the module was loaded by, possibly relative.
    std::unique_ptr<char, decltype(&::free)> full(::realpath(info.dli_fname, nullptr), &::free);
    return KyFolderOfPath(full ? std::string(full.get()) : std::string(info.dli_fname));
}

std::u16string KyGetProgramFolder()
{
    return KyWideString(KyGetProgramFolderPath());
}

bool KyFileExists(const std::u16string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(KyNarrowString(path).c_str(), &info) == 0;
}

bool KyFileExistsInProgramFolder(const std::u16string& name)
{
    const std::u16string folder = KyGetProgramFolder();
    return !folder.empty() && KyFileExists(KyJoinPathText(folder, name.c_str()));
}
