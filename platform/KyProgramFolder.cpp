#include "platform/KyProgramFolder.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "platform/KyPath.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"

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
    if (::dladdr(reinterpret_cast<void*>(&KyGetModuleFolderPath), &info) == 0 || !info.dli_fname) {
        // What is looked for beside this module is then not found: said once.
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true)) {
            const char* why = ::dlerror();
            QLS::Log(QLS::kTags<QLS::kError>, "the file of the module at %p is not known to the loader: %s",
                     reinterpret_cast<const void*>(&KyGetModuleFolderPath), why != nullptr ? why : "no text");
        }
        return {};
    }
    // dli_fname is the name the module was loaded by. A bare name is the
    // program itself, started through the search path.
    const std::string name = info.dli_fname;
    if (name.find('/') == std::string::npos)
        return KyGetProgramFolderPath();
    // The folder it was loaded from: a link's folder, not its target's, so
    // that what lies beside a linked library is found beside the link.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    return KyFolderOfPath(error ? name : absolute.lexically_normal().string());
}

std::string KyGetLoadedLibraryFolderPath(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == 0)
        return {};
    void* handle = ::dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr)
        return {};
    char origin[PATH_MAX + 1] = {};
    const bool found = ::dlinfo(handle, RTLD_DI_ORIGIN, origin) == 0 && origin[0] != 0;
    ::dlclose(handle);
    if (!found)
        return {};
    std::string folder = origin;
    if (folder.back() != '/')
        folder += '/';
    return folder;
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
