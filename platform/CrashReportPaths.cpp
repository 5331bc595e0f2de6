/*
 * Works out the report folder, the file names and the path of the crash-report program from the
 * environment, user-dirs.dirs and /proc/self/exe. ReportFolder extends what DocumentsFolder finds,
 * and MakeDirectories can create the result. The path from ModulePath is the input for
 * ReportBaseName and ReporterPath, and the base name goes on into ReportStem. Results go into the
 * caller's buffers and the environment is read straight from environ, without getenv.
 */
#include "platform/CrashReportPaths.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/CrashSafeIo.h"
#include "platform/CrashTextFormat.h"

extern char** environ;

namespace KyCrash {
namespace {

bool NonEmpty(const char* s)
{
    return s != nullptr && *s != 0;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs, with $HOME expanded.
bool UserDirsDocuments(const char* home, char* out, size_t capacity)
{
    char file[kPathCapacity];
    const char* config = FindEnvironmentValue("XDG_CONFIG_HOME");
    if (NonEmpty(config)) {
        CopyText(file, sizeof(file), config);
    } else if (NonEmpty(home)) {
        CopyText(file, sizeof(file), home);
        AppendText(file, sizeof(file), "/.config");
    } else {
        return false;
    }
    AppendText(file, sizeof(file), "/user-dirs.dirs");
    char text[8192];
    if (!ReadSmallFile(file, text, sizeof(text)))
        return false;
    // The opening quote belongs to the key, so commented or unquoted lines do not match.
    static constexpr char kKey[] = "XDG_DOCUMENTS_DIR=\"";
    for (const char* line = text; *line != 0;) {
        const char* next = strchr(line, '\n');
        if (strncmp(line, kKey, sizeof(kKey) - 1) == 0) {
            const char* value = line + sizeof(kKey) - 1;
            const char* close = strchr(value, '"');
            // The closing quote must be on the same line; one found further on belongs to a later
            // entry.
            if (close == nullptr || (next != nullptr && close > next))
                return false;
            out[0] = 0;
            if (strncmp(value, "$HOME", 5) == 0) {
                if (!NonEmpty(home))
                    return false;
                CopyText(out, capacity, home);
                // With home "/home/u", "$HOME/Documents" leaves "/Documents" to be appended to
                // "/home/u".
                value += 5;
            } else if (*value != '/') {
                return false;
            }
            const size_t used = strlen(out);
            const size_t len = static_cast<size_t>(close - value);
            // The extra byte is the terminator. A path that does not fit is refused here, not cut
            // short.
            if (used + len + 1 > capacity)
                return false;
            memcpy(out + used, value, len);
            out[used + len] = 0;
            return true;
        }
        if (next == nullptr)
            break;
        line = next + 1;
    }
    return false;
}

void StripTrailingSlashes(char* path)
{
    size_t n = strlen(path);
    // Stopping at one character keeps the root folder as "/".
    while (n > 1 && path[n - 1] == '/')
        path[--n] = 0;
}

}  // namespace

const char* FindEnvironmentValue(const char* name)
{
    const size_t len = strlen(name);
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        // The '=' straight after the name keeps HOME from matching HOMEPATH=x. It is looked at
        // only when the first len characters agree, so the index stays inside the entry.
        if (strncmp(*e, name, len) == 0 && (*e)[len] == '=')
            return *e + len + 1;
    }
    return nullptr;
}

bool DocumentsFolder(char* out, size_t capacity)
{
    const char* home = FindEnvironmentValue("HOME");
    const char* value = FindEnvironmentValue("DODOREZE_HOME");
    // A variable that is set but empty counts as unset.
    if (!NonEmpty(value))
        value = FindEnvironmentValue("XDG_DOCUMENTS_DIR");
    if (NonEmpty(value)) {
        CopyText(out, capacity, value);
    } else if (!UserDirsDocuments(home, out, capacity)) {
        if (!NonEmpty(home)) {
            CopyText(out, capacity, "");
            return false;
        }
        CopyText(out, capacity, home);
        AppendText(out, capacity, "/Documents");
    }
    StripTrailingSlashes(out);
    return out[0] != 0;
}

bool ReportFolder(char* out, size_t capacity)
{
    if (!DocumentsFolder(out, capacity))
        return false;
    // The root folder already ends in '/'.
    if (strcmp(out, "/") != 0)
        AppendText(out, capacity, "/");
    AppendText(out, capacity, "Vize_CrashReports/");
    return true;
}

bool MakeDirectories(const char* path)
{
    char partial[kPathCapacity];
    CopyText(partial, sizeof(partial), path);
    const size_t n = strlen(partial);
    // Starting at 1 skips the leading '/' of an absolute path. "/a/b/" creates /a, then /a/b, and
    // at the terminator tries "/a/b/" again, which ends harmlessly in EEXIST.
    for (size_t i = 1; i <= n; ++i) {
        if (partial[i] != '/' && partial[i] != 0)
            continue;
        const char saved = partial[i];
        partial[i] = 0;
        if (::mkdir(partial, 0700) != 0 && errno != EEXIST)
            return false;
        partial[i] = saved;
    }
    // EEXIST is also reported for a plain file of that name, so the last word is whether path is a
    // directory.
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void ModulePath(char* out, size_t capacity)
{
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", out, capacity - 1);
    if (n <= 0) {
        CopyText(out, capacity, "Unknown");
        return;
    }
    out[n] = 0;
}

void ReportBaseName(const char* modulePath, char* out, size_t capacity)
{
    CopyText(out, capacity, FileNameOf(modulePath));
    char* dot = strrchr(out, '.');
    // A leading dot is part of the name: "Host.bin" becomes "Host", but ".tool" stays.
    if (dot != nullptr && dot != out)
        *dot = 0;
}

void ReportStem(const char* baseName, int64_t seconds, int pid, char* out, size_t capacity)
{
    // Offset 0 means UTC. The zero-padded fields make names of one program sort by time as plain
    // text, which PruneCrashReports relies on.
    const CivilTime t = ToCivilTime(seconds, 0);
    FormatNarrow(out, capacity, "%s_%04d%02d%02d-%02d%02d%02d_%d", baseName, t.year, t.month, t.day, t.hour, t.minute,
                 t.second, pid);
}

void ReporterPath(const char* modulePath, char* out, size_t capacity)
{
    CopyText(out, capacity, modulePath);
    char* slash = strrchr(out, '/');
    // "/opt/app/Host" gives "/opt/app/Quillet"; a path without a slash, such as "Unknown", gives
    // just "Quillet".
    if (slash != nullptr)
        slash[1] = 0;
    else
        out[0] = 0;
    AppendText(out, capacity, "Quillet");
}

}  // namespace KyCrash
