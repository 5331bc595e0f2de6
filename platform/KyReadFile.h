// Reading a whole small file into memory, refusing anything above a limit.
#pragma once

#include <cstddef>
#include <string>

enum class KyReadFileResult { Ok, Missing, Failed };

// Reads the regular file at path into text. Missing when it does not exist;
// Failed when it cannot be read, is not a regular file or is larger than
// maxSize bytes.
KyReadFileResult KyReadWholeFile(const std::string& path, std::string& text, std::size_t maxSize);
