// The file-tree routines both programs share: archiving the crash report of
// the last run, and copying, deleting and creating file trees (a symbolic
// link is handled as the link, never followed).
#pragma once

#include <string>

// Copies the crash report "CrashReport_<program>.zip" that the crash-report
// program left in the program's folder into its "CrashLogs" folder; a copy
// already there is kept under the first free numbered name first, and is
// replaced only once that copy succeeded.
void ArchiveCrashReport();
// The same for a program folder and program name of the caller's choosing.
void ArchiveCrashReport(const std::string& programFolder, const std::string& programName);

// Copies a file or a folder tree; true when nothing is to be copied or all
// of it was. Fails on an existing target file. A symbolic link is copied as
// a link.
bool CopyPath(const std::string& from, const std::string& to);
// Deletes a file, a symbolic link (not what it points to) or a folder tree;
// false when nothing was there or the last removal failed.
bool DeletePath(const std::string& path);
// Creates a folder and its missing parents ('\' counts as '/'); 0 on
// success or when it exists, else the system's error number.
int CreateFolderTree(const std::string& path);
