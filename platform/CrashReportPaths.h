// Where crash reports go and what they are called: the report folder under
// the user's documents folder, the host program's path and base name, and the
// crash-report program beside it. Safe inside a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KyCrash {

constexpr size_t kPathCapacity = 1040;

// The value of an environment variable, or null; reads the environment
// without locking.
const char* FindEnvironmentValue(const char* name);

// The user's documents folder, without a trailing '/': $DODOREZE_HOME when
// set, else the XDG documents folder ($XDG_DOCUMENTS_DIR, then the
// XDG_DOCUMENTS_DIR line of user-dirs.dirs in $XDG_CONFIG_HOME or ~/.config,
// then ~/Documents). False when none can be found.
bool DocumentsFolder(char* out, size_t capacity);

// The documents folder, '/', "Vize_CrashReports/"; false when there is no
// documents folder (out is then empty: reports go to the current directory).
bool ReportFolder(char* out, size_t capacity);

// Creates a folder and all its missing parents; an existing one is fine.
bool MakeDirectories(const char* path);

// The host program's path (/proc/self/exe), or "Unknown".
void ModulePath(char* out, size_t capacity);

// The file name without its folder and without its last extension.
void ReportBaseName(const char* modulePath, char* out, size_t capacity);

// The name of one report without extension: the base name, '_', the time
// (UTC) as YYYYMMDD-HHMMSS, '_' and the process id ("Host_20240131-235959_4242").
void ReportStem(const char* baseName, int64_t seconds, int pid, char* out, size_t capacity);

// The crash-report program "Quillet" in the host program's folder.
void ReporterPath(const char* modulePath, char* out, size_t capacity);

}  // namespace KyCrash
