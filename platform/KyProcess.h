// Facts about the calling thread and about processes: ids, the executable's
// path and name, and the file version the program carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

uint32_t KyGetCurrentThreadId();
uint32_t KyGetCurrentProcessId();

// Writes the zero-terminated full path of the process's executable into a
// buffer of capacity UTF-16 units; false when the process is gone, cannot be
// looked at, or the path does not fit.
bool KyGetProcessImagePath(uint32_t processId, char16_t* buffer, size_t capacity);

// The executable's name without folder and extension, in UTF-8; empty when
// the path cannot be had.
void KyGetProcessNameById(std::string& name, uint32_t processId);
void KyGetProcessName(std::string& name);

// The version the program states with KY_PROGRAM_VERSION; false with all
// four parts 0 when the executable carries none or cannot be read.
bool KyGetProcessFileVersionById(uint32_t& major, uint32_t& minor, uint32_t& build, uint32_t& revision,
                                 uint32_t processId);
bool KyGetProcessFileVersion(uint32_t& major, uint32_t& minor, uint32_t& build, uint32_t& revision);

// The name part of a path: without folder and without the last extension.
std::string KyProcessNameFromPath(const std::string& path);
