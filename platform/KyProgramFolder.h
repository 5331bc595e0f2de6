// Where the running program lives: the folder of the process's executable
// (from /proc/self/exe) and the folder of the module holding this code
// (from dladdr, by the name it was loaded by: the shared library's folder
// when linked into one).
#pragma once

#include <string>

// UTF-8 paths ending with their separator ("/opt/dodoreze/"); empty when
// the path cannot be found.
std::string KyGetProgramFolderPath();
std::string KyGetModuleFolderPath();
// The folder a shared library loaded into the process under that file name
// ("libRazev2.so") came from; empty when no such library is loaded.
std::string KyGetLoadedLibraryFolderPath(const char* fileName);

// Text up to and including its last '/' or '\'; empty when it has neither.
std::string KyFolderOfPath(const std::string& path);

// The same folder as wide text.
std::u16string KyGetProgramFolder();
// True when a file or folder exists at the wide path.
bool KyFileExists(const std::u16string& path);
// True when a file of that name exists in the program's folder.
bool KyFileExistsInProgramFolder(const std::u16string& name);
