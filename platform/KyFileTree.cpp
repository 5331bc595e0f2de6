#include "platform/KyFileTree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/KyProcess.h"
#include "platform/KyProgramFolder.h"
#include "platform/KyRuntimeFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNumberedCopies = 9999;

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

void ArchiveCrashReport()
{
    std::string program;
    KyGetProcessName(program);
    ArchiveCrashReport(KyGetProgramFolderPath(), program);
}

void ArchiveCrashReport(const std::string& programFolder, const std::string& programName)
{
    if (programFolder.empty() || !KyIsPlainFileName(programName))
        return;
    const std::string name = "CrashReport_" + programName + ".zip";
    const fs::path archive = fs::path(programFolder) / "CrashLogs";
    CreateFolderTree(archive.string());
    const fs::path source = fs::path(programFolder) / name;
    const fs::path target = archive / name;
    if (Exists(target)) {
        bool kept = false;
        for (int n = 1; n <= kNumberedCopies && !kept; ++n) {
            const fs::path candidate = target.string() + std::to_string(n);
            if (!Exists(candidate))
                kept = CopyPath(target.string(), candidate.string());
        }
        // The earlier report goes only once a copy of it stands.
        if (!kept || !DeletePath(target.string()))
            return;
    }
    CopyPath(source.string(), target.string());
}

bool CopyPath(const std::string& from, const std::string& to)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(from, error);
    if (error || !fs::exists(status))
        return true;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, error);
        return !error;
    }
    if (!fs::is_directory(status)) {
        fs::copy_file(from, to, fs::copy_options::none, error);
        return !error;
    }
    if (CreateFolderTree(to) != 0)
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (!CopyPath(entry.path().string(), (fs::path(to) / entry.path().filename()).string()))
            return false;
    }
    return !error;
}

bool DeletePath(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
        return false;
    if (fs::is_directory(status)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
            DeletePath(entry.path().string());
    }
    // A link, a file or the emptied folder: removed itself, never a target.
    return fs::remove(path, error) && !error;
}

int CreateFolderTree(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    std::error_code error;
    fs::create_directories(native, error);
    if (error)
        return error.value();
    return fs::is_directory(native, error) ? 0 : ENOTDIR;
}
